#include "settings/FormStorage.h"

#include "settings/AppStorage.h"

namespace {

// The store's version is written under this name before the stored values.
const QString versionName = QStringLiteral("FormVersion");

QString pathOf(const QString &name)
{
    return FormStorage::storagePath() + name;
}

// The present value serves twice, as the kind to ask for and as the default, so an entry absent
// from the file stays as it is.
QVariant readInKind(AppStorage &storage, const StoredValue &stored)
{
    const QString path = pathOf(stored.name);
    switch (stored.value.typeId()) {
    case QMetaType::Int:
        return storage.readInteger(path, stored.value.toInt());
    case QMetaType::Bool:
        return storage.readBoolean(path, stored.value.toBool());
    default:
        return storage.readString(path, stored.value.toString());
    }
}

void writeInKind(AppStorage &storage, const StoredValue &stored)
{
    const QString path = pathOf(stored.name);
    switch (stored.value.typeId()) {
    case QMetaType::Int:
        storage.writeInteger(path, stored.value.toInt());
        break;
    case QMetaType::Bool:
        storage.writeBoolean(path, stored.value.toBool());
        break;
    default:
        storage.writeString(path, stored.value.toString());
        break;
    }
}

} // namespace

FormStorage::FormStorage(StoredValues defaults, AppStorage &storage, QObject *parent)
    : QObject(parent), m_values(std::move(defaults)), m_storage(storage)
{
}

const StoredValue *FormStorage::find(const QString &name) const
{
    for (const StoredValue &stored : m_values) {
        if (stored.name.compare(name, Qt::CaseInsensitive) == 0)
            return &stored;
    }
    return nullptr;
}

StoredValue *FormStorage::find(const QString &name)
{
    // Goes through the const overload so that the name rule stands in one loop; the cast is
    // allowed because this overload runs only on a non-const object.
    return const_cast<StoredValue *>(std::as_const(*this).find(name));
}

QVariant FormStorage::readValue(const QString &name) const
{
    const StoredValue *stored = find(name);
    // The typed readers turn the null QVariant of an unknown name into 0, false or an empty
    // string.
    return stored ? stored->value : QVariant();
}

int FormStorage::readInteger(const QString &name) const
{
    return readValue(name).toInt();
}

bool FormStorage::readBoolean(const QString &name) const
{
    return readValue(name).toBool();
}

QString FormStorage::readString(const QString &name) const
{
    return readValue(name).toString();
}

void FormStorage::setValue(const QString &name, const QVariant &value)
{
    if (StoredValue *stored = find(name))
        stored->value = value;
    else
        m_values.push_back({name, value});
}

void FormStorage::restoreSettings()
{
    m_saved = false;
    // Setting the flag first keeps a failed restore from ever running again.
    m_restored = true;
    if (m_storage.readInteger(pathOf(versionName), 0) < version)
        return;
    for (StoredValue &stored : m_values)
        stored.value = readInKind(m_storage, stored);
}

void FormStorage::saveSettings()
{
    // One rewrite of the file for the whole save; what a reader finds is the
    // file the last of the single writes would have left.
    const AppStorageUpdate update(m_storage);
    m_storage.writeInteger(pathOf(versionName), version);
    for (const StoredValue &stored : m_values)
        writeInKind(m_storage, stored);
    m_saved = true;
}

void FormStorage::reporting(const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &error) {
        // A store no one reports for (a tool, a test) goes on with the values
        // it holds, as the program does after its box.
        if (m_onError)
            m_onError(error);
    }
}

void FormStorage::formShown()
{
    if (!m_restored)
        reporting([this] { restoreSettings(); });
}

void FormStorage::closeAccepted()
{
    reporting([this] { saveSettings(); });
}

void FormStorage::formDestroyed()
{
    if (!m_saved)
        reporting([this] { saveSettings(); });
}
