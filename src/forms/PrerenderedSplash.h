#pragma once

#include <QImage>

// The splash banner as the build drew it, for device pixel ratios 1 and 2; a
// null image for any other ratio. The source is written by kelvo-splash-art.
QImage prerenderedSplashBanner(qreal devicePixelRatio);
