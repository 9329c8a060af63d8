#include "platform/posix/IconvCp949Decoder.h"

#include <QChar>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

iconv_t handle(void *raw)
{
    return static_cast<iconv_t>(raw);
}

const iconv_t failed = reinterpret_cast<iconv_t>(-1);

} // namespace

IconvCp949Decoder::IconvCp949Decoder() = default;

IconvCp949Decoder::~IconvCp949Decoder()
{
    if (m_converter && handle(*m_converter) != failed)
        iconv_close(handle(*m_converter));
}

// The converter keeps no state from one call to the next: it is reset first.
QString IconvCp949Decoder::decode(QByteArrayView bytes) const
{
    if (bytes.isEmpty())
        return {};
    if (!m_converter)
        m_converter = iconv_open("UTF-16LE", "CP949");
    const iconv_t converter = handle(*m_converter);
    if (converter == failed)
        return QString::fromLatin1(bytes);
    // Every byte gives at most one UTF-16 unit.
    QString text(bytes.size(), Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char *out = reinterpret_cast<char *>(text.data());
    size_t outLeft = size_t(text.size()) * sizeof(QChar);
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG || outLeft < sizeof(QChar))
            break;
        // An invalid or incomplete sequence: one replacement character, on.
        const char16_t replacement = QChar::ReplacementCharacter;
        std::memcpy(out, &replacement, sizeof replacement);
        out += sizeof replacement;
        outLeft -= sizeof replacement;
        ++in;
        --inLeft;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    text.truncate(qsizetype(out - reinterpret_cast<char *>(text.data())) / qsizetype(sizeof(QChar)));
    return text;
}
