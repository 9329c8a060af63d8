#pragma once

#include <QString>

// The file layer under the settings store. A path is the store's storage path
// joined with a value's name ("KelvoLDE\\AlignType"); the layer puts its root
// element's name in front. Reads give the default when the value is absent.
// A layer that cannot read its file may throw from the reads; writes never
// report a failure to write the file.
class AppStorage {
public:
    virtual ~AppStorage() = default;

    virtual int readInteger(const QString &path, int defaultValue) = 0;
    virtual bool readBoolean(const QString &path, bool defaultValue) = 0;
    virtual QString readString(const QString &path, const QString &defaultValue) = 0;

    virtual void writeInteger(const QString &path, int value) = 0;
    virtual void writeBoolean(const QString &path, bool value) = 0;
    virtual void writeString(const QString &path, const QString &value) = 0;

    // The writes between these two, which may nest, reach the file together
    // when the outermost ends: once, whatever their number.
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
};

// Holds the writes of one scope for a single rewrite of the file at its end.
class AppStorageUpdate {
public:
    explicit AppStorageUpdate(AppStorage &storage) : m_storage(storage) { m_storage.beginUpdate(); }
    ~AppStorageUpdate() { m_storage.endUpdate(); }
    AppStorageUpdate(const AppStorageUpdate &) = delete;
    AppStorageUpdate &operator=(const AppStorageUpdate &) = delete;

private:
    AppStorage &m_storage;
};
