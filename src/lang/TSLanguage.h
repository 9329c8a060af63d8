#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The translator: puts the texts of one language file onto a window, each
// component addressed by its name in the section that bears the window's
// name. It only reads the file.
class TSLanguage : public QObject {
    Q_OBJECT
public:
    // Language files are looked for in `dataFolder`/Language: beside the
    // program, or in the installed data folder.
    explicit TSLanguage(const QString &dataFolder, QObject *parent = nullptr);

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
    QString m_languageFolder;
    QString m_fileName;
};
