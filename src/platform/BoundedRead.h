#pragma once

#include "platform/FileAccess.h"

#include <algorithm>
#include <optional>

// Reads an open file of about `sizeHint` bytes into `contents`, never more
// than maxSize + 1 bytes, so a larger file is known as too large without
// reading it all. `readSome(buffer, room, why)` returns the count read (0 at the
// end) or, when the read fails, nothing, with the reason in `why`.
template <typename ReadSome>
void readBounded(FileAccess::Contents &contents, qint64 sizeHint, qint64 maxSize, ReadSome readSome)
{
    using Status = FileAccess::Contents::Status;
    QByteArray &bytes = contents.bytes;
    bytes.resize(qsizetype(std::clamp<qint64>(sizeHint, 0, maxSize) + 1));
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > maxSize)
                break;
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, maxSize + 1));
        }
        const std::optional<qsizetype> n =
            readSome(bytes.data() + got, bytes.size() - got, contents.detail);
        if (!n) {
            contents.status = Status::Failed;
            bytes.clear();
            return;
        }
        if (*n == 0)
            break;
        got += *n;
    }
    bytes.truncate(got);
    contents.status = got > maxSize ? Status::TooLarge : Status::Read;
    if (contents.status == Status::TooLarge)
        bytes.clear();
}
