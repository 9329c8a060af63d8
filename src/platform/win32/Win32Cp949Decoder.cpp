#include "platform/win32/Win32Cp949Decoder.h"

#include <QChar>

#include <windows.h>

#include <optional>

namespace {

constexpr UINT korean = 949;

// The text of `bytes`, or nothing when they hold an invalid sequence.
std::optional<QString> strictly(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    const int length =
        ::MultiByteToWideChar(korean, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                              reinterpret_cast<wchar_t *>(text.data()), int(text.size()));
    if (length <= 0)
        return std::nullopt;
    text.truncate(length);
    return text;
}

} // namespace

QString Win32Cp949Decoder::decode(QByteArrayView bytes) const
{
    if (bytes.isEmpty())
        return {};
    if (!::IsValidCodePage(korean))
        return QString::fromLatin1(bytes);
    if (const auto whole = strictly(bytes))
        return *whole;
    // Character by character: an invalid byte is one replacement character
    // and decoding goes on after it.
    QString text;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype end = characterEnd(bytes, at);
        if (const auto one = strictly(bytes.sliced(at, end - at))) {
            text += *one;
            at = end;
        } else {
            text += QChar(QChar::ReplacementCharacter);
            ++at;
        }
    }
    return text;
}
