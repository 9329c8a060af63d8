#pragma once

#include "settings/StoredKey.h"
#include "settings/StoredValue.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <type_traits>

class AppStorage;

// The settings store: the single holder of the stored values. Readers ask it
// by name at the moment they need a value; it decides when the values are
// read from and written to its file layer.
class FormStorage : public QObject {
    Q_OBJECT
public:
    using ErrorHandler = std::function<void(const std::exception &)>;

    FormStorage(StoredValues defaults, AppStorage &storage, QObject *parent = nullptr);

    // Null when no stored value has that name (compared without regard to case).
    QVariant readValue(const QString &name) const;
    int readInteger(const QString &name) const;
    bool readBoolean(const QString &name) const;
    QString readString(const QString &name) const;

    // Replaces the value, kind included; an unknown name is appended.
    void setValue(const QString &name, const QVariant &value);

    // The value of a key, converted to its kind at the moment of reading.
    template <typename T>
    T read(const StoredKey<T> &key) const
    {
        if constexpr (std::is_same_v<T, int>)
            return readInteger(key.storedName());
        else if constexpr (std::is_same_v<T, bool>)
            return readBoolean(key.storedName());
        else
            return readString(key.storedName());
    }
    template <typename T>
    void set(const StoredKey<T> &key, const std::type_identity_t<T> &value)
    {
        setValue(key.storedName(), QVariant::fromValue(value));
    }

    void restoreSettings();
    void saveSettings();

    // Errors of the restore and of the saves at close and destruction go here.
    void setErrorHandler(ErrorHandler handler) { m_onError = std::move(handler); }

    // The moments of the owning window's life the store acts on.
    void formShown();
    void closeAccepted();
    void formDestroyed();

    static QString storagePath() { return QStringLiteral("KelvoLDE\\"); }
    static constexpr int version = 0;

private:
    StoredValue *find(const QString &name);
    const StoredValue *find(const QString &name) const;
    void reporting(const std::function<void()> &step);

    StoredValues m_values;
    AppStorage &m_storage;
    ErrorHandler m_onError;
    bool m_restored = false;
    bool m_saved = false;
};
