/*
 * Supplies Qt's accessibility layer with a factory that picks an interface by a widget's role or
 * class name. Qt keeps the interface it first makes for an object, so the factory has to be
 * installed before that. A null result leaves the object to other factories or the toolkit's
 * defaults.
 */
#include "controls/AccessibleFactory.h"

#include "controls/ButtonGroupAccessible.h"
#include "controls/FlatButton.h"
#include "controls/GroupBoxAccessible.h"
#include "controls/LinkAccessible.h"
#include "controls/ListAccessible.h"
#include "controls/ToggleButtonAccessible.h"

#include <QAccessible>
#include <QGroupBox>

namespace {

// Asked for each class of an object, the most derived first.
QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // Tested before the class names, so a group widget gets this interface whatever its class.
    if (FlatButton::isGroup(widget))
        return new ButtonGroupAccessible(widget);
    if (className == QLatin1String("ColorList") || className == QLatin1String("FontList"))
        return new ListAccessible(widget);
    if (className == QLatin1String("FlatButton"))
        return new ToggleButtonAccessible(widget);
    if (className == QLatin1String("TSURLLabel") || className == QLatin1String("TSURLImage"))
        return new LinkAccessible(widget);
    // The name is checked first, which makes the static_cast valid.
    if (className == QLatin1String("QGroupBox") && !static_cast<QGroupBox *>(widget)->isCheckable())
        return new GroupBoxAccessible(widget);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    QAccessible::installFactory(interfaceFor);
}
