#pragma once

#include "settings/AppStorage.h"
#include "platform/FileAccess.h"
#include "settings/XmlDocument.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// The settings store's file layer: VuderAri.xml in a given folder, held in
// memory as one document. The file is read once, here at construction, and
// rewritten whole after every value written outside an update, once at the
// end of an update (a store's save), and once more at destruction.
// Each rewrite replaces the file atomically, so a reader finds the old or the
// new file, never a part of one; where the folder forbids that, a writable
// file is rewritten in place.
//
// A file that has no write permission bit at all is read-only for the whole
// run, whoever runs the program. A file that exists but cannot be read makes
// every read throw until the first write; it is renamed aside at once
// (VuderAri.xml.broken, .broken.2, ...), so nothing the user wrote is lost,
// or, where that fails, left as it is and never written. So is anything in
// its place that is not a regular file.
//
// Texts are kept as the bytes read until the program gives a value another
// text; bytes that are not UTF-8 read as the Windows program's code page.
class XmlFileStorage : public QObject, public AppStorage {
    Q_OBJECT
public:
    XmlFileStorage(const QString &folder, std::unique_ptr<FileAccess> files,
                   QObject *parent = nullptr);
    ~XmlFileStorage() override;

    static QString fileName() { return QStringLiteral("VuderAri.xml"); }
    static QByteArray rootNodeName() { return QByteArrayLiteral("Configuration"); }
    // Larger files are neither read nor written: no settings file comes near
    // this size.
    static constexpr qint64 maxFileSize = 16 * 1024 * 1024;

    QString filePath() const { return m_filePath; }
    bool isReadOnly() const { return m_readOnly; }

    int readInteger(const QString &path, int defaultValue) override;
    bool readBoolean(const QString &path, bool defaultValue) override;
    QString readString(const QString &path, const QString &defaultValue) override;

    void writeInteger(const QString &path, int value) override;
    void writeBoolean(const QString &path, bool value) override;
    void writeString(const QString &path, const QString &value) override;

    void beginUpdate() override;
    void endUpdate() override;

private:
    void load();
    void noteUnreadable(const QString &fault);
    QString moveAside();
    QString textOf(const QByteArray &bytes) const;
    QByteArray bytesOf(const QString &value) const;
    QList<QByteArray> elementNames(const QString &path) const;
    const XmlElement *findElement(const QString &path) const;
    XmlElement &makeElement(const QString &path);
    std::optional<QByteArray> readText(const QString &path) const;
    void writeText(const QString &path, QByteArray text);
    void flush();
    std::optional<QString> freeAsidePath() const;

    QString m_folder;
    QString m_filePath;
    std::unique_ptr<FileAccess> m_files;
    XmlDocument m_document;
    bool m_readOnly = false;
    int m_updateDepth = 0;
    // A write was held for the end of the update.
    bool m_unwritten = false;
    // Why the file could not be read, until the first write.
    std::optional<QString> m_readError;
};
