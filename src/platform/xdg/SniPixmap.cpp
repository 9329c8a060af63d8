/*
 * Renders an icon into raw pictures for a tray host and streams them, and the tooltip, through
 * D-Bus messages. Pixels get their wire order once, in of(), so the operators pass plain bytes.
 * Writer and reader must keep the same field order, which is also the D-Bus signature.
 */
#include "platform/xdg/SniPixmap.h"

#include <QDBusArgument>
#include <QIcon>
#include <QImage>
#include <QtEndian>

QList<SniPixmap> SniPixmap::of(const QIcon &icon)
{
    QList<QSize> sizes = icon.availableSizes();
    // A null icon also ends up here; its images are null and skipped below, so the list comes back
    // empty.
    if (sizes.isEmpty())
        sizes = {{16, 16}, {24, 24}, {32, 32}, {48, 48}};
    QList<SniPixmap> pixmaps;
    for (const QSize &size : sizes) {
        const QImage image = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        // Sized by the image, since an icon may give a smaller picture than asked for. Rows have
        // no padding: 24x24 takes 2304 bytes.
        SniPixmap pixmap{image.width(), image.height(), QByteArray(qsizetype(image.width()) * image.height() * 4, 0)};
        auto *out = reinterpret_cast<quint32 *>(pixmap.pixels.data());
        for (int y = 0; y < image.height(); ++y) {
            // The pixel 0x80FF0000 becomes the bytes 80 FF 00 00 on any host.
            qToBigEndian<quint32>(image.constScanLine(y), image.width(), out);
            out += image.width();
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

QDBusArgument &operator<<(QDBusArgument &argument, const SniPixmap &pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniPixmap &pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &toolTip)
{
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pictures << toolTip.title << toolTip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pictures >> toolTip.title >> toolTip.text;
    argument.endStructure();
    return argument;
}
