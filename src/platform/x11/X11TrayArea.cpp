#include "platform/x11/X11TrayArea.h"

#include "platform/QtTrayIcon.h"
#include "platform/x11/X11Native.h"
#include "platform/x11/X11Properties.h"
#include "platform/xdg/SniTrayIcon.h"

#include <QByteArray>

#include <X11/Xlib.h>

namespace {

// Whether a tray manager owns the selection XEmbed icons dock by.
bool xembedTrayManaged()
{
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(x11Display()));
    return X11Properties::selectionOwner(X11Properties::atom(selection.constData())) != 0;
}

} // namespace

std::unique_ptr<TrayIconBackend> X11TrayArea::createIcon()
{
    if (!xembedTrayManaged() && SniTrayIcon::hostRegistered())
        return std::make_unique<SniTrayIcon>();
    return std::make_unique<QtTrayIcon>();
}
