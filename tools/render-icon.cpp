// render-icon FOLDER SIZE...: writes the program icon as FOLDER/SIZExSIZE/apps/kelvo-led.png
// for each size, the hicolor theme's layout, at build time.
// render-icon --ico FILE SIZE...: writes it as one Windows icon file with all
// the sizes, for the Windows program's resources.
#include "forms/MainFormArt.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

namespace {

QImage iconImage(int side)
{
    return MainFormArt::programIcon()
        .pixmap(QSize(side, side), 1.0)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// One picture of an icon file: below 256 pixels the classic bitmap (32-bit
// colour with alpha, bottom row first, then the 1-bit mask that old readers
// use), at 256 a PNG, as the system's own icons are kept.
QByteArray iconEntry(const QImage &image)
{
    QByteArray data;
    if (image.width() >= 256) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    }
    const int side = image.width();
    const int maskStride = ((side + 31) / 32) * 4;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
    out << quint32(40) << qint32(side) << qint32(2 * side) << quint16(1) << quint16(32)
        << quint32(0) << quint32(side * side * 4 + maskStride * side) << qint32(0) << qint32(0)
        << quint32(0) << quint32(0);
    for (int y = side - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < side; ++x)
            out << quint8(qBlue(row[x])) << quint8(qGreen(row[x])) << quint8(qRed(row[x]))
                << quint8(qAlpha(row[x]));
    }
    for (int y = side - 1; y >= 0; --y) {
        QByteArray mask(maskStride, '\0');
        for (int x = 0; x < side; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        out.writeRawData(mask.constData(), int(mask.size()));
    }
    return data;
}

bool writeIconFile(const QString &path, const QList<int> &sides)
{
    QList<QByteArray> entries;
    for (const int side : sides)
        entries.append(iconEntry(iconImage(side)));
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(entries.size()); // ICONDIR
    quint32 offset = 6 + 16 * quint32(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int side = sides.at(i);
        // ICONDIRENTRY: 0 stands for 256.
        out << quint8(side % 256) << quint8(side % 256) << quint8(0) << quint8(0) << quint16(1)
            << quint16(32) << quint32(entries.at(i).size()) << offset;
        offset += quint32(entries.at(i).size());
    }
    for (const QByteArray &entry : entries)
        out.writeRawData(entry.constData(), int(entry.size()));
    QFile output(path);
    return output.open(QIODevice::WriteOnly | QIODevice::Truncate) && output.write(file) == file.size();
}

bool writeThemeIcon(const QString &root, int side)
{
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(side);
    return QDir().mkpath(folder) && iconImage(side).save(folder + QStringLiteral("/kelvo-led.png"));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool iconFile = !arguments.isEmpty() && arguments.first() == QStringLiteral("--ico");
    if (iconFile)
        arguments.removeFirst();
    if (arguments.size() < 2) {
        QTextStream(stderr) << "usage: render-icon FOLDER SIZE... | render-icon --ico FILE SIZE..."
                            << Qt::endl;
        return 2;
    }
    QList<int> sides;
    for (const QString &value : arguments.mid(1)) {
        bool number = false;
        const int side = value.toInt(&number);
        if (!number || side <= 0 || (iconFile && side > 256)) {
            QTextStream(stderr) << "render-icon: not an icon size: " << value << Qt::endl;
            return 2;
        }
        sides.append(side);
    }
    if (iconFile) {
        if (writeIconFile(arguments.first(), sides))
            return 0;
        QTextStream(stderr) << "render-icon: cannot write " << arguments.first() << Qt::endl;
        return 1;
    }
    for (const int side : sides) {
        if (!writeThemeIcon(arguments.first(), side)) {
            QTextStream(stderr) << "render-icon: cannot write the " << side << " pixel icon"
                                << Qt::endl;
            return 1;
        }
    }
    return 0;
}
