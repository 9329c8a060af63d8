// libFuzzer entry point: any bytes as a language file. Every section probed
// gives names and values within their byte limits, without NUL characters,
// found alike in any ASCII letter case; the value rules and the number
// conversion take every value.
#include "lang/AsciiCase.h"
#include "lang/IniFile.h"
#include "platform/posix/IconvCp949Decoder.h"
#include "lang/LanguageValue.h"
#include "lang/WholeNumber.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// The first header's name as UTF-8 text, if there is one.
QString firstHeader(QByteArrayView bytes)
{
    const qsizetype open = bytes.indexOf('[');
    if (open < 0)
        return QString();
    const qsizetype close = bytes.sliced(open).indexOf(']');
    return close < 0 ? QString() : QString::fromUtf8(bytes.sliced(open + 1, close - 1));
}

QString asciiUpper(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}

void probe(const IniFile &file, const QString &section)
{
    const QStringList names = file.keyNames(section);
    qsizetype listBytes = 1;
    for (const QString &name : names) {
        // One UTF-16 unit never stands for less than one byte of the file.
        listBytes += name.size() + 1;
        check(!name.contains(QChar(0)));
        const QString value = file.value(section, name);
        check(value.size() <= IniFile::valueLimit);
        check(!value.contains(QChar(0)));
        check(file.value(asciiUpper(section), asciiFolded(name)) == value);
        LanguageValue::parse(value);
        try {
            toWholeNumber(value);
        } catch (const ConversionError &) {
        }
    }
    check(listBytes <= IniFile::keyListLimit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    static const auto cp949 = std::make_shared<const IconvCp949Decoder>();
    const IniFile file{bytes.toByteArray(), cp949};
    for (const QString &section : {QString(), QStringLiteral("MainForm"), QStringLiteral("S"), firstHeader(bytes)})
        probe(file, section);
    return 0;
}
