/*
 * Indexes the bytes of an INI file once, at construction, and answers lookups from that index.
 * Names and values are kept as offsets and lengths into the byte array, so they stay valid when
 * the object is moved. The encoding is settled for the whole file before the first line is parsed,
 * because names are decoded to be indexed in folded form. Section and key lookups go through
 * hashes that hold the position of the first occurrence.
 */
#include "lang/IniFile.h"

#include "lang/AsciiCase.h"
#include "platform/Cp949Decoder.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// As the reference reader: white space, and the old end-of-file mark.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

QString foldedLookup(QStringView name)
{
    return asciiFolded(name.trimmed());
}

bool isValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder call returns a proxy that decodes only when it is converted to a QString, so
    // this variable must exist before hasError can tell anything.
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

bool isUtf8Continuation(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

} // namespace

IniFile::IniFile() = default;
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile &&) noexcept = default;
IniFile &IniFile::operator=(IniFile &&) noexcept = default;

IniFile::IniFile(QByteArray bytes, std::shared_ptr<const Cp949Decoder> cp949)
    : m_bytes(std::move(bytes)), m_cp949(std::move(cp949))
{
    parse();
}

// When the file cannot be opened, the result lacks even the nameless section, so lookups come back
// empty without needing the decoder.
IniFile IniFile::read(const QString &path, std::shared_ptr<const Cp949Decoder> cp949)
{
    QFile file(path);
    // Read whole in one go: a buffered read would page in the toolkit's
    // ring buffer for nothing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return IniFile();
    return IniFile(file.readAll(), std::move(cp949));
}

void IniFile::parse()
{
    qsizetype at = 0;
    const qsizetype end = m_bytes.size();
    if (m_bytes.startsWith("\xEF\xBB\xBF"))
        at = 3;
    m_utf8 = isValidUtf8(QByteArrayView(m_bytes).sliced(at));

    // Keys before the first header belong to a section without a name.
    m_firstSection.insert(QString(), 0);
    Section *current = &m_sections.emplace_back();
    while (at < end) {
        while (at < end && isLineEnd(m_bytes[at]))
            ++at;
        qsizetype lineEnd = at;
        while (lineEnd < end && !isLineEnd(m_bytes[lineEnd]))
            ++lineEnd;
        if (lineEnd > at)
            parseLine({at, lineEnd - at}, current);
        at = lineEnd;
    }
}

void IniFile::parseLine(Span line, Section *&current)
{
    line = trimmed(line);
    if (line.length == 0 || m_bytes[line.start] == ';')
        return;
    const QByteArrayView text = QByteArrayView(m_bytes).sliced(line.start, line.length);
    if (text.front() == '[') {
        // The last bracket closes the name and what follows it is ignored: in "[a]b]" close is 4,
        // so the name is the 3 bytes "a]b".
        const qsizetype close = text.lastIndexOf(']');
        if (close > 0) {
            const Span name = upToNul(trimmed({line.start + 1, close - 1}));
            const QString folded = foldedName(name);
            if (m_firstSection.contains(folded)) {
                current = nullptr; // later occurrences are not read
            } else {
                // The size before the append is the new section's index. Appending may move the
                // vector's elements, so current is set again from the new one.
                m_firstSection.insert(folded, qsizetype(m_sections.size()));
                current = &m_sections.emplace_back();
            }
            return;
        }
        // A header without "]" is read as a key line.
    }
    const qsizetype equals = text.indexOf('=');
    // After a repeated header current is null, and key lines are dropped until a header with a new
    // name.
    if (!current || equals < 0)
        return;
    const Span name = upToNul(trimmed({line.start, equals}));
    if (name.length == 0)
        return;
    const Span value = trimmed({line.start + equals + 1, line.length - equals - 1});
    const QString folded = foldedName(name);
    // A repeated key still goes into keys, so keyNames lists it twice, while firstKey keeps the
    // first index, which value uses.
    if (!current->firstKey.contains(folded))
        current->firstKey.insert(folded, qsizetype(current->keys.size()));
    current->keys.push_back({name, value});
}

IniFile::Span IniFile::trimmed(Span span) const
{
    while (span.length > 0 && isBlank(m_bytes[span.start])) {
        ++span.start;
        --span.length;
    }
    while (span.length > 0 && isBlank(m_bytes[span.start + span.length - 1]))
        --span.length;
    return span;
}

// Names and values end at a NUL byte, as the C strings of the reference do.
IniFile::Span IniFile::upToNul(Span span) const
{
    const qsizetype nul = QByteArrayView(m_bytes).sliced(span.start, span.length).indexOf('\0');
    if (nul >= 0)
        span.length = nul;
    return span;
}

// At most `limit` bytes, never ending inside a character.
IniFile::Span IniFile::cutToCharacters(Span span, qsizetype limit) const
{
    if (span.length <= limit)
        return span;
    if (m_utf8) {
        qsizetype length = limit;
        // The byte just past the cut shows whether a character is split: with limit 4 and
        // three-byte characters, byte 4 is a continuation and byte 3 is not, so 3 bytes stay. The
        // span is longer than the limit, which keeps the index in range.
        while (length > 0 && isUtf8Continuation(m_bytes[span.start + length]))
            --length;
        return {span.start, length};
    }
    const QByteArrayView bytes = QByteArrayView(m_bytes).sliced(span.start, span.length);
    qsizetype length = 0;
    // A trail byte can look like a lead byte or a letter, so characters are walked from the start:
    // with limit 3 and two-byte characters the ends are 2 and 4, and 2 is kept.
    for (qsizetype next = 0; (next = Cp949Decoder::characterEnd(bytes, length)) <= limit;)
        length = next;
    return {span.start, length};
}

QString IniFile::decode(Span span) const
{
    const QByteArrayView bytes = QByteArrayView(m_bytes).sliced(span.start, span.length);
    return m_utf8 ? QString::fromUtf8(bytes) : m_cp949->decode(bytes);
}

QString IniFile::foldedName(Span span) const
{
    return asciiFolded(decode(span));
}

const IniFile::Section *IniFile::findSection(QStringView name) const
{
    const auto found = m_firstSection.constFind(foldedLookup(name));
    return found == m_firstSection.cend() ? nullptr : &m_sections[size_t(*found)];
}

QStringList IniFile::keyNames(QStringView section) const
{
    QStringList names;
    const Section *found = findSection(section);
    if (!found)
        return names;
    // The list's own closing byte, then each name with its terminator.
    qsizetype room = keyListLimit - 1;
    for (const Key &key : found->keys) {
        if (key.name.length + 1 <= room) {
            names.append(decode(key.name));
            room -= key.name.length + 1;
            continue;
        }
        // The last name that fits only in part is cut.
        if (room > 1)
            names.append(decode(cutToCharacters(key.name, room - 1)));
        break;
    }
    return names;
}

QString IniFile::value(QStringView section, QStringView key) const
{
    const Section *found = findSection(section);
    if (!found)
        return QString();
    const auto index = found->firstKey.constFind(foldedLookup(key));
    if (index == found->firstKey.cend())
        return QString();
    // The NUL cut comes before the quote check, so a closing quote counts only as the last byte
    // before the NUL. The length limit comes last and applies to the bytes without their quotes.
    Span value = upToNul(found->keys[size_t(*index)].value);
    if (value.length >= 2) {
        const char first = m_bytes[value.start];
        if ((first == '"' || first == '\'') && m_bytes[value.start + value.length - 1] == first) {
            ++value.start;
            value.length -= 2;
        }
    }
    return decode(cutToCharacters(value, valueLimit));
}
