#include "forms/MainFormArt.h"
#include "forms/PrerenderedSplash.h"

#include <QImage>

namespace MainFormArt {

QPixmap splashBanner(qreal devicePixelRatio)
{
    const QImage prerendered = prerenderedSplashBanner(devicePixelRatio);
    if (prerendered.isNull())
        return drawnSplashBanner(devicePixelRatio);
    QPixmap banner = QPixmap::fromImage(prerendered);
    banner.setDevicePixelRatio(devicePixelRatio);
    return banner;
}

} // namespace MainFormArt
