#pragma once

#include <QAccessibleWidget>

// A flat toggle button: a button that stays pressed, checked while it is,
// inside the group its owner gave it.
class ToggleButtonAccessible : public QAccessibleWidget {
public:
    explicit ToggleButtonAccessible(QWidget *button);

    QAccessible::State state() const override;
    QAccessibleInterface *parent() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};
