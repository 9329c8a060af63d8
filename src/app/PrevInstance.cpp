/*
 * Lets a second start of the program pass its first argument to the one already running, through a
 * SingleInstance object made by the backend. The entry call creates that object, claims the name
 * and sends only if another process holds it. Messages arriving later come back from the object as
 * a Qt signal.
 */
#include "app/PrevInstance.h"

#include "platform/Backend.h"

#include <QFile>

PrevInstance::PrevInstance(const Backend &backend) : m_backend(backend) {}

// Defined here because the header only forward-declares SingleInstance, and the unique_ptr needs
// the complete type to delete it.
PrevInstance::~PrevInstance() = default;

QString PrevInstance::LoadInstanceName()
{
    QFile file(QStringLiteral(":/strings/InstanceName.txt"));
    // Read whole in one go: a buffered read would page in the toolkit's
    // ring buffer for nothing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool PrevInstance::HandOverToRunningInstance(int argc, char **argv)
{
    // Must be set before InitInstanceName, which passes both on to the backend.
    m_argc = argc;
    m_argv = argv;
    InitInstanceName(LoadInstanceName());
    if (!IsPrevInstance())
        return false;
    PostInstanceMessage(argc > 1 ? QByteArray(argv[1]) : QByteArray());
    return true;
}

void PrevInstance::InitInstanceName(const QString &name)
{
    m_instanceName = name;
    m_holdsName = false;
    m_instance = m_backend.createSingleInstance(name, m_argc, m_argv);
    connect(m_instance.get(), &SingleInstance::messageReceived, this,
            [this](const QByteArray &message) {
                emit instanceMessageReceived(QString::fromLocal8Bit(message));
            });
}

bool PrevInstance::IsPrevInstance()
{
    m_holdsName = false;
    if (!m_instance)
        return false;
    switch (m_instance->claim()) {
    case SingleInstance::Claim::TakenByOther:
        return true;
    case SingleInstance::Claim::Held:
        m_holdsName = true;
        return false;
    // Without a lock the program still starts, just unguarded; holdsName() then stays false.
    case SingleInstance::Claim::Unavailable:
        return false;
    }
    return false;
}

void PrevInstance::PostInstanceMessage(const QByteArray &argument)
{
    if (m_instance)
        m_instance->send(argument);
}

void PrevInstance::ReceiveInstanceMessages()
{
    if (m_instance)
        m_instance->startReceiving();
}
