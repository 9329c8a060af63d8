#include "controls/ToggleButtonAccessible.h"

#include "controls/FlatButton.h"

namespace {

FlatButton *buttonOf(QObject *object)
{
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
    state.pressed = state.checked || buttonOf(object())->isDown();
    return state;
}

QAccessibleInterface *ToggleButtonAccessible::parent() const
{
    if (QWidget *group = buttonOf(object())->group())
        return QAccessible::queryAccessibleInterface(group);
    return QAccessibleWidget::parent();
}

QStringList ToggleButtonAccessible::actionNames() const
{
    return {pressAction(), setFocusAction()};
}

void ToggleButtonAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction())
        buttonOf(object())->click();
    else
        QAccessibleWidget::doAction(actionName);
}
