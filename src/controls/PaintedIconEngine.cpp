#include "controls/PaintedIconEngine.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <utility>

namespace {

// Disabled pictures: grey and half transparent, the way a disabled menu item looks.
void greyOut(QImage &image)
{
    image.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
}

} // namespace

PaintedIconEngine::PaintedIconEngine(PaintFunction paintFunction, ReadyFunction ready)
    : m_paint(std::move(paintFunction)), m_ready(std::move(ready))
{
}

QIcon PaintedIconEngine::icon(PaintFunction paintFunction, ReadyFunction ready)
{
    return QIcon(new PaintedIconEngine(std::move(paintFunction), std::move(ready)));
}

void PaintedIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                              QIcon::State state)
{
    // Drawn through a pixmap of the device's own pixels, so that paint() and pixmap() give
    // the same pixel-aligned picture.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture = pixmap(rect.size() * ratio, mode, state);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect.topLeft(), picture);
}

QPixmap PaintedIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(state);
    QImage image = picture(size);
    if (mode == QIcon::Disabled)
        greyOut(image);
    return QPixmap::fromImage(std::move(image));
}

// Drawing a picture pages in the toolkit's whole stroking and curve code, so
// the sizes the build drew are taken from there.
QImage PaintedIconEngine::picture(const QSize &size)
{
    if (m_ready) {
        QImage ready = m_ready(size);
        if (!ready.isNull() && ready.size() == size &&
            ready.format() == QImage::Format_ARGB32_Premultiplied)
            return ready;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int side = std::min(size.width(), size.height());
    if (m_paint && side > 0) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate((size.width() - side) / 2, (size.height() - side) / 2);
        m_paint(painter, side);
    }
    return image;
}

QList<QSize> PaintedIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    // Without a list the toolkit draws 16 to 128 pixels for every window icon
    // it sends; menus, trays and window lists show 16 to 48.
    return {{16, 16}, {24, 24}, {32, 32}, {48, 48}};
}

QIconEngine *PaintedIconEngine::clone() const
{
    return new PaintedIconEngine(*this);
}

QString PaintedIconEngine::key() const
{
    return QStringLiteral("PaintedIconEngine");
}

bool PaintedIconEngine::isNull()
{
    return !m_paint;
}
