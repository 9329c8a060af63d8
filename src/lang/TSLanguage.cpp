/*
 * Applies one section of a language file to a window: first the title and font, then the texts of
 * the components its keys name. Each translation asks for the current file's parsed texts, which
 * are cached by path and read again when the file's size or times change. The cache owns the
 * parsed texts, so the pointer handed out lasts only until that entry is read again or erased.
 */
#include "lang/TSLanguage.h"

#include "controls/FontSize.h"
#include "lang/ComponentIndex.h"
#include "lang/ComponentTexts.h"
#include "lang/IniFile.h"
#include "lang/LanguageValue.h"
#include "lang/WholeNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

TSLanguage::TSLanguage(const QString &dataFolder, std::unique_ptr<FileAccess> files,
                       std::shared_ptr<const Cp949Decoder> cp949, QObject *parent)
    : QObject(parent), m_languageFolder(QDir(dataFolder).filePath(QStringLiteral("Language"))),
      m_files(std::move(files)), m_cp949(std::move(cp949))
{
    setObjectName(QStringLiteral("SLanguage"));
}

// Defined here because the cache's destructor needs the complete IniFile, which the header only
// declares.
TSLanguage::~TSLanguage() = default;

void TSLanguage::setErrorHandler(std::function<void(const QString &)> handler)
{
    m_errorHandler = std::move(handler);
}

void TSLanguage::setFileName(const QString &value)
{
    if (value.isEmpty()) {
        m_fileName.clear();
        return;
    }
    // The last separator of any kind wins: in "..\a/English.ini" cut is 4 and "English.ini"
    // remains. Without a separator cut stays -1 and the whole value is kept.
    qsizetype cut = -1;
    for (const QChar separator : {u'/', u'\\', u':'})
        cut = std::max(cut, value.lastIndexOf(separator));
    m_fileName = m_languageFolder + u'/' + value.mid(cut + 1);
}

void TSLanguage::TranslateForm(QWidget &window) const
{
    TranslateSection(window, window.objectName());
}

const IniFile *TSLanguage::currentTexts() const
{
    const QFileInfo info(m_fileName);
    // A named pipe would never end; a folder holds no texts.
    if (m_fileName.isEmpty() || !info.isFile()) {
        m_read.erase(m_fileName);
        return nullptr;
    }
    const FileState state{info.size(), info.lastModified(), info.metadataChangeTime()};
    ReadFile &file = m_read[m_fileName];
    // A match also returns the null texts of a failed or oversized read, so such a file is not
    // tried again until it changes. A new entry has size -1, which no existing file matches.
    if (file.state == state)
        return file.texts.get();
    // Stored before reading, so a change made during the read differs from this state and causes
    // another read next time.
    file.state = state;
    const bool tooLarge = read(file) == FileAccess::Contents::Status::TooLarge;
    const IniFile *texts = file.texts.get();
    // Last, and with nothing of the file used after it: the box may run
    // another translation meanwhile.
    if (tooLarge && m_errorHandler)
        m_errorHandler(QStringLiteral("The language file %1 is larger than %2 MiB. It is not "
                                      "read, and the windows keep the texts they show")
                           .arg(QDir::toNativeSeparators(m_fileName))
                           .arg(maxFileSize / (1024 * 1024)));
    return texts;
}

// Anything but a file that could be read leaves no texts, as a missing file
// does (something swapped in for it, a file that cannot be opened).
FileAccess::Contents::Status TSLanguage::read(ReadFile &file) const
{
    FileAccess::Contents contents = m_files->read(m_fileName, maxFileSize);
    file.texts.reset();
    if (contents.status == FileAccess::Contents::Status::Read)
        file.texts = std::make_unique<IniFile>(std::move(contents.bytes), m_cp949);
    return contents.status;
}

void TSLanguage::TranslateSection(QWidget &window, const QString &section) const
{
    const IniFile *texts = currentTexts();
    if (!texts)
        return;
    const IniFile &file = *texts;
    const QStringList keys = file.keyNames(section);

    if (const QString caption = file.value(section, u"Caption"); !caption.isEmpty())
        window.setWindowTitle(caption);
    if (const QString face = file.value(section, u"FontName"); !face.isEmpty()) {
        QFont font = window.font();
        font.setFamily(face);
        window.setFont(font);
    }
    if (const QString size = file.value(section, u"FontSize"); !size.isEmpty()) {
        // Fetched again from the window so that the size is added to the face set above. A
        // conversion error leaves the function here, before any component is changed.
        QFont font = window.font();
        setFontSize(font, toWholeNumber(size));
        window.setFont(font);
    }

    const ComponentIndex components(window);
    for (const QString &key : keys) {
        QObject *component = components.find(key);
        const LanguageValue texts = LanguageValue::parse(file.value(section, key));
        // A value with an empty caption part, such as "|Hint", is skipped along with its hint.
        if (texts.caption.isEmpty() || !component)
            continue;
        applyTexts(*component, texts);
    }
}
