#pragma once

#include "controls/ClickableLabel.h"

// A picture that reports the mouse entering and leaving it, once per entry
// and once per exit, and knows whether the mouse is over it. The picture is
// drawn at the top left as it is, also while the control is disabled.
class TSImage : public ClickableLabel {
    Q_OBJECT
public:
    explicit TSImage(QWidget *parent = nullptr);

signals:
    void OnMouseEnter(QObject *sender);
    void OnMouseLeave(QObject *sender);

protected:
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    bool inside() const { return m_inside; }

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_inside = false;
};
