#pragma once

#include "settings/AppStorage.h"
#include "settings/XmlDocument.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

// The settings store's file layer: VuderAri.xml in a given folder, held in
// memory as one document. The file is read once, here at construction, and
// rewritten whole after every value written and once more at destruction.
// Each rewrite replaces the file atomically, so a reader finds the old or the
// new file, never a part of one.
//
// A file that has no write permission bit at all is read-only for the whole
// run, whoever runs the program. A file that exists but cannot be read makes
// every read throw; before the first rewrite it is renamed aside
// (VuderAri.xml.broken, .broken.2, ...), so nothing the user wrote is lost.
class XmlFileStorage : public QObject, public AppStorage {
    Q_OBJECT
public:
    explicit XmlFileStorage(const QString &folder, QObject *parent = nullptr);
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

private:
    void load();
    void noteUnreadable(const QString &fault);
    QList<QByteArray> elementNames(const QString &path) const;
    const XmlElement *findElement(const QString &path) const;
    XmlElement &makeElement(const QString &path);
    std::optional<QByteArray> readText(const QString &path) const;
    void writeText(const QString &path, QByteArray text);
    void flush();
    bool moveUnreadableFileAside();
    std::optional<QString> freeAsidePath() const;

    QString m_folder;
    QString m_filePath;
    XmlDocument m_document;
    bool m_readOnly = false;
    // Why the file could not be read, until it has been moved aside.
    std::optional<QString> m_readError;
};
