// Reads an INI file as the program's language-file reader does, so it can be
// compared with another reader:
//   ini-query FILE SECTION       the section's key names, one a line
//   ini-query FILE SECTION KEY   the key's value
// Output in UTF-8; a missing file, section or key prints nothing.
#include "lang/IniFile.h"
#include "platform/Backend.h"

#include <QFile>
#include <QString>

#include <cstdio>

namespace {

void printLine(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: ini-query FILE SECTION [KEY]\n");
        return 2;
    }
    const IniFile file =
        IniFile::read(QFile::decodeName(argv[1]), chooseBackend()->createCp949Decoder());
    const QString section = QString::fromLocal8Bit(argv[2]);
    if (argc == 3) {
        for (const QString &name : file.keyNames(section))
            printLine(name);
    } else {
        const QString value = file.value(section, QString::fromLocal8Bit(argv[3]));
        if (!value.isEmpty())
            printLine(value);
    }
    return 0;
}
