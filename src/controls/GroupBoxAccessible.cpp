/*
 * Presents a group box to assistive tools with a child list rebuilt at each query. Count, lookup
 * by index and the reverse lookup all go through that one list, so they agree while the box's
 * children stay the same.
 */
#include "controls/GroupBoxAccessible.h"

#include <QGroupBox>

GroupBoxAccessible::GroupBoxAccessible(QWidget *box) : QAccessibleWidget(box, QAccessible::Grouping) {}

QString GroupBoxAccessible::text(QAccessible::Text t) const
{
    QString text = QAccessibleWidget::text(t);
    // A name the base class finds wins; the caption is the fallback, without its mnemonic markers.
    // The cast requires the wrapped widget to be a QGroupBox.
    if (t == QAccessible::Name && text.isEmpty())
        text = static_cast<QGroupBox *>(widget())->title().remove(QLatin1Char('&'));
    return text;
}

// Its child controls whose own parent, to a screen reader, is this box.
QList<QAccessibleInterface *> GroupBoxAccessible::members() const
{
    QList<QAccessibleInterface *> members;
    for (QObject *child : widget()->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        // Skips children that are not widgets, such as layouts, and windows that merely have the
        // box as parent.
        if (!control || control->isWindow())
            continue;
        QAccessibleInterface *member = QAccessible::queryAccessibleInterface(control);
        // Comparing pointers works because the toolkit keeps one interface for each object.
        if (member && member->parent() == this)
            members.append(member);
    }
    return members;
}

int GroupBoxAccessible::childCount() const
{
    return int(members().size());
}

QAccessibleInterface *GroupBoxAccessible::child(int index) const
{
    const QList<QAccessibleInterface *> all = members();
    return index >= 0 && index < all.size() ? all[index] : nullptr;
}

int GroupBoxAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // The cast only matches the list's element type; an interface that is not a member gives -1.
    return int(members().indexOf(const_cast<QAccessibleInterface *>(child)));
}
