// kelvo-splash-art OUTPUT.cpp: draws the splash banner at device pixel ratios
// 1 and 2 and writes them as a C++ source of pixel tables, so that the
// program shows its splash without loading the title's font.
#include "forms/MainFormArt.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace {

void writeTable(QTextStream &out, const QString &name, const QImage &image)
{
    out << "alignas(4) const uchar " << name << "[] = {";
    const auto *bytes = image.constBits();
    for (qsizetype i = 0; i < image.sizeInBytes(); ++i)
        out << (i % 24 == 0 ? "\n    " : " ") << bytes[i] << ',';
    out << "\n};\n";
}

} // namespace

int main(int argc, char **argv)
{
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
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    const QImage one = MainFormArt::drawnSplashBanner(1).toImage().convertToFormat(format);
    const QImage two = MainFormArt::drawnSplashBanner(2).toImage().convertToFormat(format);
    writeTable(out, QStringLiteral("oneX"), one);
    writeTable(out, QStringLiteral("twoX"), two);
    out << "\n} // namespace\n\n"
           "QImage prerenderedSplashBanner(qreal devicePixelRatio)\n{\n"
           "    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;\n"
        << "    if (devicePixelRatio == 1)\n        return QImage(oneX, " << one.width() << ", "
        << one.height() << ", " << one.bytesPerLine() << ", format);\n"
        << "    if (devicePixelRatio == 2)\n        return QImage(twoX, " << two.width() << ", "
        << two.height() << ", " << two.bytesPerLine() << ", format);\n"
        << "    return {};\n}\n";
    out.flush();
    return file.error() == QFileDevice::NoError ? 0 : 1;
}
