// What the language-file reader costs per kilobyte: reading a file and
// everything a translation asks of it (the key list, then each key's value),
// on an ordinary language file and on hostile ones, each at two sizes so
// that a cost growing faster than the file shows.
//   bench_ini_reader [MEGABYTES]   (default 4: the large size; the small is a quarter)
#include "lang/IniFile.h"
#include "platform/Backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

struct Shape {
    const char *name;
    std::function<QByteArray(qsizetype bytes)> make;
    QString section;
};

QByteArray repeatedTo(const QByteArray &unit, qsizetype bytes)
{
    return unit.repeated(std::max<qsizetype>(1, bytes / unit.size()));
}

QByteArray shippedFile()
{
    QFile file(QStringLiteral(KELVO_LANGUAGE_FOLDER "/English.dat"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the file as a translation does; gives the time in nanoseconds.
qint64 translateOnce(const QByteArray &bytes, const QString &section, qsizetype &values)
{
    static const std::shared_ptr<const Cp949Decoder> cp949 = chooseBackend()->createCp949Decoder();
    QElapsedTimer timer;
    timer.start();
    const IniFile file(bytes, cp949);
    const QStringList keys = file.keyNames(section);
    for (const QString &key : keys)
        values += file.value(section, key).size();
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qsizetype large = std::max(1, app.arguments().value(1, QStringLiteral("4")).toInt()) * 1024 * 1024;
    const QByteArray shipped = shippedFile();
    if (shipped.isEmpty()) {
        QTextStream(stderr) << "English.dat not found in " KELVO_LANGUAGE_FOLDER << Qt::endl;
        return 1;
    }

    const Shape shapes[] = {
        {"shipped English.dat, as it is", [&](qsizetype) { return shipped; }, "MainForm"},
        {"one line of one value", [](qsizetype n) { return "[S]\nk=" + QByteArray(n, 'v') + "\n"; }, "S"},
        {"NUL bytes", [](qsizetype n) { return "[S]\nk=" + QByteArray(n, '\0') + "\n"; }, "S"},
        {"invalid UTF-8 (code page 949)", [](qsizetype n) { return "[S]\n" + repeatedTo("k\xC7\xD1=\xFF\xC7\n", n); }, "S"},
        {"ten thousand sections and more", [](qsizetype n) {
             QByteArray file;
             for (int i = 0; file.size() < n; ++i)
                 file += "[S" + QByteArray::number(i) + "]\nk=v\n";
             return file;
         }, "S9999"},
        {"one section of many keys", [](qsizetype n) {
             QByteArray file("[S]\n");
             for (int i = 0; file.size() < n; ++i)
                 file += "key" + QByteArray::number(i) + "=value\n";
             return file;
         }, "S"},
    };

    QTextStream out(stdout);
    out << "Language-file reader: read, key list, every listed value\n";
    for (const Shape &shape : shapes) {
        for (const qsizetype size : {large / 4, large}) {
            const QByteArray bytes = shape.make(size);
            qsizetype values = 0;
            qint64 best = std::numeric_limits<qint64>::max();
            const int runs = bytes.size() < 100000 ? 200 : 5;
            for (int run = 0; run < runs; ++run)
                best = std::min(best, translateOnce(bytes, shape.section, values));
            const double kilobytes = double(bytes.size()) / 1024.0;
            out << QStringLiteral("  %1: %2 kB in %3 ms, %4 us per kB\n")
                       .arg(QString::fromLatin1(shape.name))
                       .arg(kilobytes, 0, 'f', 1)
                       .arg(double(best) / 1e6, 0, 'f', 3)
                       .arg(double(best) / 1e3 / kilobytes, 0, 'f', 2);
            if (bytes == shipped)
                break;
        }
    }
    return 0;
}
