#pragma once

#include "controls/SImage.h"

#include <QPixmap>

// A picture that shows another picture while the mouse is over it and
// another while the left button is pressed on it; a disabled one keeps its
// picture. Empty pictures leave the shown one as it is.
class TSSpeedImage : public TSImage {
    Q_OBJECT
public:
    explicit TSSpeedImage(QWidget *parent = nullptr);

    QPixmap MouseDownPicture() const { return m_mouseDownPicture; }
    void setMouseDownPicture(const QPixmap &picture) { m_mouseDownPicture = picture; }
    QPixmap MouseEnterPicture() const { return m_mouseEnterPicture; }
    void setMouseEnterPicture(const QPixmap &picture) { m_mouseEnterPicture = picture; }

    // Its window has finished building it: the picture shown now is the one
    // that leaving and releasing bring back. Taken only here.
    void Loaded();

protected:
    void DoMouseEnter() override;
    void DoMouseLeave() override;
    void MouseDown(Qt::MouseButton button) override;
    void MouseUp(Qt::MouseButton button) override;

private:
    bool m_pressed = false;
    QPixmap m_normalPicture;
    QPixmap m_mouseDownPicture;
    QPixmap m_mouseEnterPicture;
};
