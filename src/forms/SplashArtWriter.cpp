// kelvo-splash-art OUTPUT.cpp: draws the splash banner at device pixel ratios
// 1 and 2 and writes them as a C++ source of tables of pixel runs, so that the
// program shows its splash without loading the title's font.
#include "forms/MainFormArt.h"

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
    // The lists grow together, one entry a run, and are not reset between rows, so a run may go on
    // from the end of one row into the next.
    QList<uchar> lengths;
    QList<quint32> pixels;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A length is one byte, so a run closes at 255 and the same colour starts another: 600
            // equal pixels become 255, 255 and 90.
            if (!pixels.isEmpty() && pixels.constLast() == row[x] && lengths.constLast() < 255) {
                ++lengths.last();
            } else {
                lengths.append(1);
                pixels.append(row[x]);
            }
        }
    }
    out << "const uchar " << name << "Lengths[] = {";
    // A uchar promotes to int in this stream, so each length comes out as a number and not as a
    // character.
    for (qsizetype i = 0; i < lengths.size(); ++i)
        out << (i % 24 == 0 ? "\n    " : " ") << lengths[i] << ',';
    out << "\n};\nconst quint32 " << name << "Pixels[] = {";
    // The stream keeps its number base, so decimal is put back for the sizes and run counts that
    // main writes later.
    for (qsizetype i = 0; i < pixels.size(); ++i)
        out << (i % 8 == 0 ? "\n    " : " ") << Qt::hex << Qt::showbase << pixels[i]
            << Qt::dec << Qt::noshowbase << "u,";
    out << "\n};\n";
    return int(pixels.size());
}

} // namespace

int main(int argc, char **argv)
{
    // QPixmap needs a QGuiApplication, so this stays ahead of the drawing.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvo-splash-art OUTPUT.cpp\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "kelvo-splash-art: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    out << "// Written by kelvo-splash-art at build time: the splash banner as drawn then.\n"
           "#include \"forms/PrerenderedSplash.h\"\n\nnamespace {\n\n";
    // writeRuns reads four bytes a pixel, and the reader fills an image of this same format, so
    // both pictures are converted to it.
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    const QImage one = MainFormArt::drawnSplashBanner(1).toImage().convertToFormat(format);
    const QImage two = MainFormArt::drawnSplashBanner(2).toImage().convertToFormat(format);
    const int oneRuns = writeRuns(out, QStringLiteral("oneX"), one);
    const int twoRuns = writeRuns(out, QStringLiteral("twoX"), two);
    // The ratio is compared exactly: 1.5 gets the empty PixelRuns, whose count of 0 means no
    // picture.
    out << "\n} // namespace\n\n"
           "PixelRuns prerenderedSplashRuns(qreal devicePixelRatio)\n{\n"
        << "    if (devicePixelRatio == 1)\n        return {" << one.width() << ", " << one.height()
        << ", " << oneRuns << ", oneXLengths, oneXPixels};\n"
        << "    if (devicePixelRatio == 2)\n        return {" << two.width() << ", " << two.height()
        << ", " << twoRuns << ", twoXLengths, twoXPixels};\n"
        << "    return {};\n}\n";
    // The text stream buffers, so without the flush a failed write could still be unseen when the
    // error is read.
    out.flush();
    return file.error() == QFileDevice::NoError ? 0 : 1;
}
