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
#include <QSaveFile>

namespace {

constexpr int maxAsideCopies = 100;

bool hasNoWriteBit(const QFileInfo &file)
{
    return !(file.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

} // namespace

XmlFileStorage::XmlFileStorage(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_filePath(QDir(folder).filePath(fileName())),
      m_document(rootNodeName())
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
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return;
    m_readOnly = hasNoWriteBit(info);
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        noteUnreadable(QStringLiteral("cannot be opened: %1").arg(file.errorString()));
        return;
    }
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        noteUnreadable(QStringLiteral("cannot be read: %1").arg(file.errorString()));
        return;
    }
    if (bytes.size() > maxFileSize) {
        noteUnreadable(QStringLiteral("is larger than %1 MiB").arg(maxFileSize / (1024 * 1024)));
        return;
    }
    try {
        m_document = XmlReader::read(bytes);
    } catch (const XmlParseError &error) {
        noteUnreadable(
            QStringLiteral("cannot be read: line %1: %2").arg(error.line()).arg(error.fault()));
    }
}

void XmlFileStorage::noteUnreadable(const QString &fault)
{
    QString message = QStringLiteral("The settings file %1 %2. The built-in settings are used")
                          .arg(QDir::toNativeSeparators(m_filePath), fault);
    const std::optional<QString> aside = m_readOnly ? std::nullopt : freeAsidePath();
    if (aside)
        message += QStringLiteral("; the file is kept as %1").arg(QFileInfo(*aside).fileName());
    else
        message += QStringLiteral(" and the file is left as it is");
    m_readError = message;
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
    return text ? QString::fromUtf8(*text) : defaultValue;
}

void XmlFileStorage::writeInteger(const QString &path, int value)
{
    writeText(path, ValueText::fromInteger(value));
}

void XmlFileStorage::writeBoolean(const QString &path, bool value)
{
    writeText(path, ValueText::fromBoolean(value));
}

void XmlFileStorage::writeString(const QString &path, const QString &value)
{
    writeText(path, value.toUtf8());
}

void XmlFileStorage::writeText(const QString &path, QByteArray text)
{
    if (m_readOnly)
        return;
    makeElement(path).setText(std::move(text));
    flush();
}

// Failures are ignored: the document keeps the values and the next write
// tries again. QSaveFile writes a temporary file beside the target, syncs it
// to disk, gives it the target's permissions and renames it over the target.
void XmlFileStorage::flush()
{
    if (m_readOnly)
        return;
    if (m_readError && !moveUnreadableFileAside())
        return;
    // What the reader would refuse is not written: the file on disk stays
    // one that the next start reads.
    const std::optional<QByteArray> bytes = XmlWriter::write(m_document, maxFileSize);
    if (!bytes)
        return;
    QDir().mkpath(m_folder);
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(*bytes);
    file.commit();
}

bool XmlFileStorage::moveUnreadableFileAside()
{
    if (QFileInfo::exists(m_filePath)) {
        const std::optional<QString> aside = freeAsidePath();
        if (!aside || !QFile::rename(m_filePath, *aside))
            return false;
    }
    m_readError.reset();
    return true;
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
