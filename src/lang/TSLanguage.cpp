/*
 * Applies one section of a language file to a window: title and font first, then the texts of the
 * components its keys name. setFileName must have chosen a file before; otherwise the window keeps
 * its texts.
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

TSLanguage::TSLanguage(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_languageFolder(QDir(dataFolder).filePath(QStringLiteral("Language")))
{
    setObjectName(QStringLiteral("SLanguage"));
}

void TSLanguage::setFileName(const QString &value)
{
    if (value.isEmpty()) {
        m_fileName.clear();
        return;
    }
    // Only the part after the last separator counts: "C:\x\Korea.ini" becomes "Korea.ini" in the
    // language folder. With no separator, -1 + 1 = 0 keeps the whole value.
    qsizetype cut = -1;
    for (const QChar separator : {u'/', u'\\', u':'})
        cut = std::max(cut, value.lastIndexOf(separator));
    m_fileName = m_languageFolder + u'/' + value.mid(cut + 1);
}

void TSLanguage::TranslateForm(QWidget &window) const
{
    TranslateSection(window, window.objectName());
}

void TSLanguage::TranslateSection(QWidget &window, const QString &section) const
{
    if (m_fileName.isEmpty() || !QFileInfo(m_fileName).isFile())
        return;
    const IniFile file = IniFile::read(m_fileName);
    const QStringList keys = file.keyNames(section);

    if (const QString caption = file.value(section, u"Caption"); !caption.isEmpty())
        window.setWindowTitle(caption);
    if (const QString face = file.value(section, u"FontName"); !face.isEmpty()) {
        // Starts from the window's current font, so changing the family keeps the size.
        QFont font = window.font();
        font.setFamily(face);
        window.setFont(font);
    }
    if (const QString size = file.value(section, u"FontSize"); !size.isEmpty()) {
        QFont font = window.font();
        setFontSize(font, toWholeNumber(size));
        window.setFont(font);
    }

    const ComponentIndex components(window);
    for (const QString &key : keys) {
        QObject *component = components.find(key);
        const LanguageValue texts = LanguageValue::parse(file.value(section, key));
        // Keys such as FontSize normally match no component and drop out here. An empty caption
        // skips the component even if a hint follows the bar.
        if (texts.caption.isEmpty() || !component)
            continue;
        applyTexts(*component, texts);
    }
}
