#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// What the settings file layer needs from the operating system: reading the
// file without ever blocking on something that is no file, replacing it
// without a moment in which it is cut short, renaming it aside without
// replacing anything, removing what killed saves left
// behind, and the code pages of texts in the file.
class FileAccess {
public:
    struct Contents {
        enum class Status { Missing, Read, NotRegular, TooLarge, Failed };
        Status status = Status::Missing;
        QByteArray bytes;   // when Read
        QString detail;     // why it Failed, or what it is when NotRegular ("a named pipe")
        bool noWriteBit = false; // the file's mode has no write permission bit at all
    };

    virtual ~FileAccess() = default;

    // A regular file (through symbolic links) of at most maxSize bytes.
    // Anything else is reported as it is and never opened.
    virtual Contents read(const QString &path, qint64 maxSize) = 0;

    // Makes `bytes` the contents of the file at `path` (of the file a
    // symbolic link there points to). Normally a new file beside it, synced
    // to disk, is renamed over it; where that is impossible but the file may
    // be written, it is rewritten in place so that, but for the moment of
    // the write itself, it holds the old document or the new one, either
    // followed by nothing but blanks or zero bytes. Failures are not reported.
    virtual void save(const QString &path, QByteArrayView bytes) = 0;

    // Gives `path` the name `newPath`, which must be free; nothing on
    // success, else why it failed.
    virtual std::optional<QString> rename(const QString &path, const QString &newPath) = 0;

    // Removes the temporary files beside `path` that saves of this program
    // left when they were killed; never one that a running save holds.
    virtual void removeLeftovers(const QString &path) = 0;

    // Bytes that are not UTF-8, read as the Windows program writes its text:
    // in code page 949 (Korean).
    virtual QString fromLegacyCodePage(QByteArrayView bytes) const = 0;

    // A text in the narrow encoding this system's programs write: UTF-8 on
    // Linux, the ANSI code page on Windows. A letter the encoding lacks may
    // come out as another one.
    virtual QByteArray toNarrow(const QString &text) const = 0;
};
