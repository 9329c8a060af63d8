#pragma once

#include <QAccessibleWidget>

// A drop-down list without typing that says its own name, with the chosen
// entry as its value. The toolkit's own combo box, on Linux, says the chosen
// entry as its name, so the colour lists would all read "Lime".
class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(QWidget *list);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};
