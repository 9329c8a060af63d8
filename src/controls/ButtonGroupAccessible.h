#pragma once

#include <QAccessibleWidget>

// The widget that stands for a group of flat buttons (FlatButton::setGroup):
// a grouping, under its own name, that holds the buttons.
class ButtonGroupAccessible : public QAccessibleWidget {
public:
    explicit ButtonGroupAccessible(QWidget *group);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QList<QWidget *> buttons() const;
};
