#pragma once

#include "platform/FileAccess.h"
#include "platform/win32/Win32Cp949Decoder.h"

// The settings file on Windows. A save writes "<file>.saving-XXXXXX" beside
// the file, opened for nobody else, and renames it over the file through the
// same handle; such a file that can be opened is what a killed save left.
class Win32FileAccess : public FileAccess {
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
    Win32Cp949Decoder m_cp949;
};
