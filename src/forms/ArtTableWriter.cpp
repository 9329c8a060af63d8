// kelvo-art-tables OUTPUT.cpp [PNG-FOLDER]: draws the splash banner at device
// pixel ratios 1 and 2 and the prepared pictures at their sides, and writes
// them as a C++ source of tables of pixel runs, so that the program shows its
// splash without loading the title's font and its icons without stroking a
// path; the about box's two pictures too, at ratios 1 and 2. With a folder,
// the two banners also go there as splash-1x.png and splash-2x.png, the
// pictures other builds' tables are checked against.
#include "forms/AboutFormArt.h"
#include "forms/MainFormArt.h"
#include "forms/PrerenderedArt.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QTextStream>

#include <cstdio>

namespace {

// The picture's runs of equal pixels as two tables, NAMELengths and NAMEPixels;
// returns the number of runs.
int writeRuns(QTextStream &out, const QString &name, const QImage &image)
{
    QList<uchar> lengths;
    QList<quint32> pixels;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!pixels.isEmpty() && pixels.constLast() == row[x] && lengths.constLast() < 255) {
                ++lengths.last();
            } else {
                lengths.append(1);
                pixels.append(row[x]);
            }
        }
    }
    out << "const uchar " << name << "Lengths[] = {";
    for (qsizetype i = 0; i < lengths.size(); ++i)
        out << (i % 24 == 0 ? "\n    " : " ") << lengths[i] << ',';
    out << "\n};\nconst quint32 " << name << "Pixels[] = {";
    for (qsizetype i = 0; i < pixels.size(); ++i)
        out << (i % 8 == 0 ? "\n    " : " ") << Qt::hex << Qt::showbase << pixels[i]
            << Qt::dec << Qt::noshowbase << "u,";
    out << "\n};\n";
    return int(pixels.size());
}

} // namespace

// This tool draws what the build keeps: it has nothing drawn ahead itself.
PixelRuns prerenderedSplashRuns(qreal)
{
    return {};
}

PixelRuns prerenderedPictureRuns(int, int)
{
    return {};
}

PixelRuns prerenderedAboutRuns(int, qreal)
{
    return {};
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: kelvo-art-tables OUTPUT.cpp [PNG-FOLDER]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "kelvo-art-tables: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    out << "// Written by kelvo-art-tables at build time: the pictures as drawn then.\n"
           "#include \"forms/PrerenderedArt.h\"\n\nnamespace {\n\n";
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    const QImage one = MainFormArt::drawnSplashBanner(1).toImage().convertToFormat(format);
    const QImage two = MainFormArt::drawnSplashBanner(2).toImage().convertToFormat(format);
    if (argc == 3) {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        if (!one.save(folder + QStringLiteral("/splash-1x.png")) ||
            !two.save(folder + QStringLiteral("/splash-2x.png"))) {
            std::fprintf(stderr, "kelvo-art-tables: cannot write the banners in %s\n", argv[2]);
            return 1;
        }
    }
    const int oneRuns = writeRuns(out, QStringLiteral("oneX"), one);
    const int twoRuns = writeRuns(out, QStringLiteral("twoX"), two);
    QString pictures;
    QTextStream lookup(&pictures);
    for (int picture = 0; picture < MainFormArt::PreparedPictureCount; ++picture) {
        for (const int side : MainFormArt::PreparedSides) {
            const QString name = QStringLiteral("picture%1side%2").arg(picture).arg(side);
            const QImage image =
                MainFormArt::drawnPreparedPicture(picture, side).convertToFormat(format);
            const int runs = writeRuns(out, name, image);
            lookup << "    if (picture == " << picture << " && side == " << side
                   << ")\n        return {" << side << ", " << side << ", " << runs << ", "
                   << name << "Lengths, " << name << "Pixels};\n";
        }
    }
    QString aboutPictures;
    QTextStream aboutLookup(&aboutPictures);
    for (int picture = 0; picture < AboutFormArt::PictureCount; ++picture) {
        for (const qreal ratio : AboutFormArt::PreparedRatios) {
            const QString name = QStringLiteral("about%1ratio%2").arg(picture).arg(ratio);
            const QImage image =
                AboutFormArt::drawnPicture(AboutFormArt::Picture(picture), ratio).toImage()
                    .convertToFormat(format);
            const int runs = writeRuns(out, name, image);
            aboutLookup << "    if (picture == " << picture << " && devicePixelRatio == " << ratio
                        << ")\n        return {" << image.width() << ", " << image.height() << ", "
                        << runs << ", " << name << "Lengths, " << name << "Pixels};\n";
        }
    }
    out << "\n} // namespace\n\n"
           "PixelRuns prerenderedSplashRuns(qreal devicePixelRatio)\n{\n"
        << "    if (devicePixelRatio == 1)\n        return {" << one.width() << ", " << one.height()
        << ", " << oneRuns << ", oneXLengths, oneXPixels};\n"
        << "    if (devicePixelRatio == 2)\n        return {" << two.width() << ", " << two.height()
        << ", " << twoRuns << ", twoXLengths, twoXPixels};\n"
        << "    return {};\n}\n\n"
        << "PixelRuns prerenderedPictureRuns(int picture, int side)\n{\n"
        << pictures << "    return {};\n}\n\n"
        << "PixelRuns prerenderedAboutRuns(int picture, qreal devicePixelRatio)\n{\n"
        << aboutPictures << "    return {};\n}\n";
    out.flush();
    return file.error() == QFileDevice::NoError ? 0 : 1;
}
