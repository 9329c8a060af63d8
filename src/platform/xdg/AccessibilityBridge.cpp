#include "platform/xdg/AccessibilityBridge.h"

#include <QMetaObject>
#include <QObject>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// Read in the toolkit's source (6.4): given the address in the environment,
// its bridge connects to the accessibility bus while it is being made and
// announces itself switched on from inside that making, before the bridge
// listens to the announcement. It stays connected and off: the registry never
// hears of the program and no object of it is served. Its only other way on
// goes through its default session-bus connection, which we keep off the bus.
// So the announcement is given again, once the bridge exists; a bridge that is
// already on (a toolkit that mends this) takes it as a no-op.
void AccessibilityBridge::switchOnWhereGivenTheBus()
{
    if (qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS"))
        return;
    QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    // Made on first asking, connected to the bus from the environment.
    QPlatformAccessibility *bridge = integration ? integration->accessibility() : nullptr;
    auto *announced = dynamic_cast<QObject *>(bridge);
    if (!announced || bridge->isActive())
        return;
    QMetaObject::invokeMethod(announced, "enabledChanged", Qt::DirectConnection, Q_ARG(bool, true));
}
