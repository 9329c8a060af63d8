#pragma once

#include "platform/Cp949Decoder.h"
#include "platform/FileAccess.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class IniFile;
class QWidget;

// The translator: puts the texts of one language file onto a window, each
// component addressed by its name in the section that bears the window's
// name. It only reads the file.
class TSLanguage : public QObject {
    Q_OBJECT
public:
    // Language files are looked for in `dataFolder`/Language: beside the
    // program, or in the installed data folder. They are read through
    // `files`, their code page 949 through `cp949`.
    TSLanguage(const QString &dataFolder, std::unique_ptr<FileAccess> files,
               std::shared_ptr<const Cp949Decoder> cp949, QObject *parent = nullptr);
    ~TSLanguage() override;

    // A real language file is a few kB; a larger file than this is reported
    // and then treated as missing.
    static constexpr qint64 maxFileSize = 1024 * 1024;
    // Where a language file that is too large is reported: once for each
    // state of the file.
    void setErrorHandler(std::function<void(const QString &)> handler);

    // The full path of the language file, or empty.
    QString FileName() const { return m_fileName; }
    // Keeps only the value's file-name part, so no value reaches a file
    // outside the Language folder; an empty value clears it.
    void setFileName(const QString &value);

    void TranslateForm(QWidget &window) const;
    // Throws ConversionError for a "FontSize" that is not a whole number,
    // after the caption and the font face are set.
    void TranslateSection(QWidget &window, const QString &section) const;

private:
    // What tells a file's versions apart without reading it.
    struct FileState {
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        bool operator==(const FileState &) const = default;
    };
    // A file as read at its last change; no texts when it was not used.
    struct ReadFile {
        FileState state;
        std::unique_ptr<IniFile> texts;
    };

    // The texts of FileName, read again only when the file changed; null
    // when it is missing, no regular file, unreadable or too large.
    const IniFile *currentTexts() const;
    FileAccess::Contents::Status read(ReadFile &file) const;

    QString m_languageFolder;
    QString m_fileName;
    std::unique_ptr<FileAccess> m_files;
    std::shared_ptr<const Cp949Decoder> m_cp949;
    std::function<void(const QString &)> m_errorHandler;
    mutable std::map<QString, ReadFile> m_read;
};
