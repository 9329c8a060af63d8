/*
 * Presents a flat toggle button to assistive tools, reading its state live from the button on each
 * query and sending press and toggle back as a click.
 */
#include "controls/ToggleButtonAccessible.h"

#include "controls/FlatButton.h"

namespace {

FlatButton *buttonOf(QObject *object)
{
    // The cast is unchecked: the constructor takes any QWidget, but it must be a FlatButton.
    return static_cast<FlatButton *>(object);
}

} // namespace

ToggleButtonAccessible::ToggleButtonAccessible(QWidget *button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

QAccessible::State ToggleButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = buttonOf(object())->isChecked();
    // A checked button counts as pressed even when no mouse button holds it down.
    state.pressed = state.checked || buttonOf(object())->isDown();
    return state;
}

QAccessibleInterface *ToggleButtonAccessible::parent() const
{
    // Without a group, the ordinary widget parent is reported.
    if (QWidget *group = buttonOf(object())->group())
        return QAccessible::queryAccessibleInterface(group);
    return QAccessibleWidget::parent();
}

// Toggling is pressing (UI Automation's toggle pattern asks for it): a
// pressed button stays pressed.
QStringList ToggleButtonAccessible::actionNames() const
{
    return {pressAction(), toggleAction(), setFocusAction()};
}

void ToggleButtonAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction() || actionName == toggleAction())
        buttonOf(object())->click();
    else
        QAccessibleWidget::doAction(actionName);
}
