#pragma once

#include "controls/SLabel.h"

#include <QColor>

// A label whose text colour follows the mouse: its hover colour while the
// mouse is over it, its press colour from a left press until the release.
class TSSpeedLabel : public TSLabel {
    Q_OBJECT
public:
    explicit TSSpeedLabel(QWidget *parent = nullptr);

    QColor NormalColor() const { return m_normalColor; }
    // Shows at once.
    void setNormalColor(const QColor &color);
    QColor MouseDownColor() const { return m_mouseDownColor; }
    // Shows at the next press.
    void setMouseDownColor(const QColor &color) { m_mouseDownColor = color; }
    QColor MouseEnterColor() const { return m_mouseEnterColor; }
    // Shows at the next hover.
    void setMouseEnterColor(const QColor &color) { m_mouseEnterColor = color; }

    // The colour the text is drawn in while the label is enabled.
    QColor fontColor() const;

protected:
    void DoMouseEnter() override;
    void DoMouseLeave() override;
    void MouseDown(Qt::MouseButton button) override;
    void MouseUp(Qt::MouseButton button) override;

private:
    void setFontColor(const QColor &color);

    bool m_pressed = false;
    bool m_inside = false;
    QColor m_normalColor;
    QColor m_mouseDownColor = Qt::red;
    QColor m_mouseEnterColor = Qt::blue;
};
