#include "platform/ScreenSignals.h"

#include <QGuiApplication>
#include <QScreen>

namespace
{

void watchScreen(QScreen *screen, const std::function<void()> &onChange)
{
    if (!screen)
        return;
    QObject::connect(screen, &QScreen::geometryChanged, qApp, [onChange] { onChange(); });
    QObject::connect(screen, &QScreen::availableGeometryChanged, qApp, [onChange] { onChange(); });
}

} // namespace

void onToolkitScreenChanges(std::function<void()> onChange)
{
    // Every screen is watched, as any of them may become the primary one.
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen, onChange);
    QObject::connect(qApp, &QGuiApplication::screenAdded, qApp, [onChange](QScreen *screen) {
        watchScreen(screen, onChange);
        onChange();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, qApp, [onChange] { onChange(); });
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, qApp,
                     [onChange] { onChange(); });
}
