#include "settings/XmlFileStorage.h"

#include "settings/ConfigurationFileError.h"
#include "settings/ValueText.h"
#include "settings/XmlName.h"
#include "settings/XmlParseError.h"
#include "settings/XmlReader.h"
#include "settings/XmlWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

constexpr int maxAsideCopies = 100;

} // namespace

XmlFileStorage::XmlFileStorage(const QString &folder, std::unique_ptr<FileAccess> files,
                               QObject *parent)
    : QObject(parent), m_folder(folder), m_filePath(QDir(folder).filePath(fileName())),
      m_files(std::move(files)), m_document(rootNodeName())
{
    setObjectName(QStringLiteral("JvAppXMLFileStorage1"));
    load();
}

XmlFileStorage::~XmlFileStorage()
{
    flush();
}

void XmlFileStorage::load()
{
    m_files->removeLeftovers(m_filePath);
    using Status = FileAccess::Contents::Status;
    const FileAccess::Contents contents = m_files->read(m_filePath, maxFileSize);
    m_readOnly = contents.noWriteBit;
    switch (contents.status) {
    case Status::Missing:
        return;
    case Status::NotRegular:
        m_readOnly = true;
        noteUnreadable(QStringLiteral("is %1, not a regular file").arg(contents.detail));
        return;
    case Status::Failed:
        noteUnreadable(QStringLiteral("cannot be opened: %1").arg(contents.detail));
        return;
    case Status::TooLarge:
        noteUnreadable(QStringLiteral("is larger than %1 MiB").arg(maxFileSize / (1024 * 1024)));
        return;
    case Status::Read:
        break;
    }
    try {
        m_document = XmlReader::read(contents.bytes);
    } catch (const XmlParseError &error) {
        noteUnreadable(
            QStringLiteral("cannot be read: line %1: %2").arg(error.line()).arg(error.fault()));
    }
}

// The message says what became of the file.
void XmlFileStorage::noteUnreadable(const QString &fault)
{
    QString message = QStringLiteral("The settings file %1 %2. The built-in settings are used")
                          .arg(QDir::toNativeSeparators(m_filePath), fault);
    message += m_readOnly ? QStringLiteral(" and the file is left as it is") : moveAside();
    m_readError = message;
}

// Renames the file aside and says so. Where that fails the file is left as it
// is and never written, since a save would write over it; the text says why.
QString XmlFileStorage::moveAside()
{
    const std::optional<QString> aside = freeAsidePath();
    const std::optional<QString> failure =
        aside ? m_files->rename(m_filePath, *aside)
              : QStringLiteral("%1.broken to %1.broken.%2 are all taken")
                    .arg(fileName())
                    .arg(maxAsideCopies);
    if (!failure)
        return QStringLiteral("; the file is kept as %1").arg(QFileInfo(*aside).fileName());
    m_readOnly = true;
    const QString why = aside ? QStringLiteral("renaming it to %1 failed: %2")
                                    .arg(QFileInfo(*aside).fileName(), *failure)
                              : *failure;
    return QStringLiteral(" and the file is left as it is: ") + why;
}

QString XmlFileStorage::textOf(const QByteArray &bytes) const
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    return utf8.hasError() ? m_files->fromLegacyCodePage(bytes) : text;
}

QList<QByteArray> XmlFileStorage::elementNames(const QString &path) const
{
    QList<QByteArray> names{rootNodeName()};
    for (const QString &part : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        names.append(XmlName::fromPathPart(part));
    // The root's own name is skipped only when it matches exactly; otherwise
    // it is looked for below the root like any other part.
    if (names.first() == m_document.root().name())
        names.removeFirst();
    return names;
}

const XmlElement *XmlFileStorage::findElement(const QString &path) const
{
    const XmlElement *element = &m_document.root();
    for (const QByteArray &name : elementNames(path)) {
        element = element->findChild(name);
        if (!element)
            return nullptr;
    }
    return element;
}

XmlElement &XmlFileStorage::makeElement(const QString &path)
{
    XmlElement *element = &m_document.root();
    for (const QByteArray &name : elementNames(path)) {
        XmlElement *child = element->findChild(name);
        element = child ? child : &element->appendChild(name);
    }
    return *element;
}

std::optional<QByteArray> XmlFileStorage::readText(const QString &path) const
{
    if (m_readError)
        throw ConfigurationFileError(*m_readError);
    const XmlElement *element = findElement(path);
    if (!element)
        return std::nullopt;
    return element->text();
}

int XmlFileStorage::readInteger(const QString &path, int defaultValue)
{
    const std::optional<QByteArray> text = readText(path);
    return text ? ValueText::toInteger(*text) : defaultValue;
}

bool XmlFileStorage::readBoolean(const QString &path, bool defaultValue)
{
    const std::optional<QByteArray> text = readText(path);
    return text ? ValueText::toBoolean(*text) : defaultValue;
}

QString XmlFileStorage::readString(const QString &path, const QString &defaultValue)
{
    const std::optional<QByteArray> text = readText(path);
    return text ? textOf(*text) : defaultValue;
}

void XmlFileStorage::writeInteger(const QString &path, int value)
{
    writeText(path, ValueText::fromInteger(value));
}

void XmlFileStorage::writeBoolean(const QString &path, bool value)
{
    writeText(path, ValueText::fromBoolean(value));
}

// A text read from the file keeps its bytes while its value stays the same.
void XmlFileStorage::writeString(const QString &path, const QString &value)
{
    const XmlElement *element = findElement(path);
    writeText(path, element && textOf(element->text()) == value ? element->text()
                                                                 : bytesOf(value));
}

// The system's narrow form, unless it would read back as another text (a
// letter the code page lacks, or bytes that happen to be UTF-8): then UTF-8,
// which always reads back as written.
QByteArray XmlFileStorage::bytesOf(const QString &value) const
{
    QByteArray narrow = m_files->toNarrow(value);
    return textOf(narrow) == value ? narrow : value.toUtf8();
}

void XmlFileStorage::writeText(const QString &path, QByteArray text)
{
    // A file without write permission, or one that could be neither read
    // nor moved aside, is never written over: the store keeps the value.
    if (m_readOnly)
        return;
    m_readError.reset();
    makeElement(path).setText(std::move(text));
    if (m_updateDepth > 0)
        m_unwritten = true;
    else
        flush();
}

void XmlFileStorage::beginUpdate()
{
    ++m_updateDepth;
}

void XmlFileStorage::endUpdate()
{
    if (--m_updateDepth > 0 || !m_unwritten)
        return;
    m_unwritten = false;
    flush();
}

// Failures are ignored: the document keeps the values and the next write
// tries again.
void XmlFileStorage::flush()
{
    if (m_readOnly)
        return;
    // What the reader would refuse is not written: the file on disk stays
    // one that the next start reads.
    const std::optional<QByteArray> bytes = XmlWriter::write(m_document, maxFileSize);
    if (!bytes)
        return;
    QDir().mkpath(m_folder);
    m_files->save(m_filePath, *bytes);
}

std::optional<QString> XmlFileStorage::freeAsidePath() const
{
    for (int number = 1; number <= maxAsideCopies; ++number) {
        const QString suffix =
            number == 1 ? QStringLiteral(".broken") : QStringLiteral(".broken.%1").arg(number);
        const QFileInfo candidate(m_filePath + suffix);
        if (!candidate.exists() && !candidate.isSymLink())
            return candidate.filePath();
    }
    return std::nullopt;
}
