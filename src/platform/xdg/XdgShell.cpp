#include "platform/xdg/XdgShell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

// The toolkit's desktop services start xdg-open (or, without it, the browser
// named by $BROWSER) detached, so no child is left to reap. The desktop
// places and shows the browser's window itself: no owner or show command
// applies here.
void XdgShell::open(QWindow *, const QString &address, ShowCommand)
{
    QUrl url(address);
    // A bare host name, as the Windows shell takes it, is a web address.
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + address);
    QDesktopServices::openUrl(url);
}
