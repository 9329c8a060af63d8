/*
 * Presents a widget to assistive tools as a grouping whose children are the buttons that name it
 * as their group, although in the widget tree they are its siblings. Count, lookup and index each
 * rebuild the same list, so they agree on the order and follow buttons added or removed later.
 */
#include "controls/ButtonGroupAccessible.h"

#include "controls/FlatButton.h"

ButtonGroupAccessible::ButtonGroupAccessible(QWidget *group)
    : QAccessibleWidget(group, QAccessible::Grouping)
{
}

// The buttons beside it that name it as their group, in their parent's order.
QList<QWidget *> ButtonGroupAccessible::buttons() const
{
    QList<QWidget *> members;
    if (QWidget *parent = widget()->parentWidget()) {
        for (QObject *sibling : parent->children()) {
            auto *button = qobject_cast<FlatButton *>(sibling);
            if (button && button->group() == widget())
                members.append(button);
        }
    }
    return members;
}

int ButtonGroupAccessible::childCount() const
{
    return int(buttons().size());
}

QAccessibleInterface *ButtonGroupAccessible::child(int index) const
{
    const QList<QWidget *> members = buttons();
    return index >= 0 && index < members.size() ? QAccessible::queryAccessibleInterface(members[index]) : nullptr;
}

int ButtonGroupAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // An object outside the group also gives -1, from indexOf.
    return child ? int(buttons().indexOf(child->object())) : -1;
}
