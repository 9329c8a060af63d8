#pragma once

#include "controls/ClickableLabel.h"

// A text label that reports the mouse entering and leaving it, once per
// entry and once per exit.
class TSLabel : public ClickableLabel {
    Q_OBJECT
public:
    explicit TSLabel(QWidget *parent = nullptr);

signals:
    void OnMouseEnter(QObject *sender);
    void OnMouseLeave(QObject *sender);

protected:
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
