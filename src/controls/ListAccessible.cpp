/*
 * Describes a combo box to assistive tools, reading its current entry and the visibility of its
 * drop-down view at each query, with no state kept here. The view is the single child, and through
 * it the entries are reached.
 */
#include "controls/ListAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace {

// Unchecked, so this interface may be created only for a QComboBox.
QComboBox *listOf(QObject *object)
{
    return static_cast<QComboBox *>(object);
}

} // namespace

ListAccessible::ListAccessible(QWidget *list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

QString ListAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return listOf(object())->currentText();
    return QAccessibleWidget::text(t);
}

QAccessible::State ListAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    // The view is visible only while the list is dropped down, so exactly one of expanded and
    // collapsed is set.
    const bool open = listOf(object())->view()->isVisible();
    state.expanded = open;
    state.collapsed = !open;
    return state;
}

// The entries, as the toolkit's combo box offers them: its drop-down view.
int ListAccessible::childCount() const
{
    return 1;
}

QAccessibleInterface *ListAccessible::child(int index) const
{
    // An index other than 0 gives null, in keeping with the count of one.
    return index == 0 ? QAccessible::queryAccessibleInterface(listOf(object())->view()) : nullptr;
}

int ListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Compares the widgets behind the interfaces, so a null or foreign interface gives -1.
    return child && child->object() == listOf(object())->view() ? 0 : -1;
}

QStringList ListAccessible::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void ListAccessible::doAction(const QString &actionName)
{
    // Both names open the list; neither closes one already open or chooses an entry.
    if (actionName == showMenuAction() || actionName == pressAction())
        listOf(object())->showPopup();
}
