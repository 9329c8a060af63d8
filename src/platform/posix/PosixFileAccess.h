#pragma once

#include "platform/FileAccess.h"
#include "platform/posix/IconvCp949Decoder.h"

// The settings file on POSIX. A save writes "<file>.saving-XXXXXX" beside the
// file, holding an flock() on it until it is renamed over the file; such a
// file that nobody holds is what a killed save left, and nothing else is.
class PosixFileAccess : public FileAccess {
public:
    static constexpr const char *temporaryInfix = ".saving-";
    static constexpr int temporaryTagLength = 6;

    Contents read(const QString &path, qint64 maxSize) override;
    void save(const QString &path, QByteArrayView bytes) override;
    std::optional<QString> rename(const QString &path, const QString &newPath) override;
    void removeLeftovers(const QString &path) override;
    QString fromLegacyCodePage(QByteArrayView bytes) const override;
    QByteArray toNarrow(const QString &text) const override;

private:
    IconvCp949Decoder m_cp949;
};
