#pragma once

#include <QAccessibleWidget>

// A group box, named by its caption, that holds its controls but not those
// that belong to a group of their own within it (the position buttons).
class GroupBoxAccessible : public QAccessibleWidget {
public:
    explicit GroupBoxAccessible(QWidget *box);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QList<QAccessibleInterface *> members() const;
};
