#include "platform/posix/InstanceListener.h"

#include "platform/posix/LocalSocket.h"
#include "platform/posix/MessageFrame.h"

#include <algorithm>
#include <cerrno>

namespace {

// Enough accepts per wake-up to take in a burst of second starts, few enough
// to give the rest of the program its turn during a flood.
constexpr int acceptsPerWakeUp = 4 * InstanceListener::maxClients;

} // namespace

InstanceListener::InstanceListener(UniqueFd listening, QObject *parent)
    : QObject(parent), m_listening(std::move(listening)),
      m_notifier(m_listening.get(), QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &InstanceListener::acceptPending);
    m_expiry.setInterval(clientTimeLimit / 4);
    connect(&m_expiry, &QTimer::timeout, this, &InstanceListener::dropExpired);
}

InstanceListener::~InstanceListener() = default;

void InstanceListener::acceptPending()
{
    for (int i = 0; i < acceptsPerWakeUp; ++i) {
        UniqueFd fd = LocalSocket::accept(m_listening.get());
        if (!fd.valid())
            return;
        if (!LocalSocket::peerIsSameUser(fd.get()))
            continue;
        auto client = std::make_unique<Client>();
        client->fd = std::move(fd);
        client->deadline = QDeadlineTimer(clientTimeLimit);
        const Progress progress = readAvailable(*client);
        if (progress == Progress::Waiting)
            admit(std::move(client));
        else
            finish(std::move(client), progress);
    }
}

void InstanceListener::admit(std::unique_ptr<Client> client)
{
    if (m_clients.size() >= size_t(maxClients))
        take(m_clients.begin());
    client->notifier = std::make_unique<QSocketNotifier>(client->fd.get(), QSocketNotifier::Read);
    connect(client->notifier.get(), &QSocketNotifier::activated, this,
            &InstanceListener::clientReadable);
    m_clients.push_back(std::move(client));
    m_expiry.start();
}

void InstanceListener::clientReadable(QSocketDescriptor fd)
{
    const auto at = std::find_if(m_clients.begin(), m_clients.end(),
                                 [fd](const auto &client) { return client->fd.get() == int(fd); });
    if (at == m_clients.end())
        return;
    const Progress progress = readAvailable(**at);
    if (progress != Progress::Waiting)
        finish(take(at), progress);
}

void InstanceListener::dropExpired()
{
    std::erase_if(m_clients, [](const auto &client) {
        if (!client->deadline.hasExpired())
            return false;
        retire(*client);
        return true;
    });
    if (m_clients.empty())
        m_expiry.stop();
}

std::unique_ptr<InstanceListener::Client> InstanceListener::take(Clients::iterator at)
{
    std::unique_ptr<Client> client = std::move(*at);
    m_clients.erase(at);
    retire(*client);
    return client;
}

// Closes the connection, then announces a complete message: whatever runs on
// the signal may re-enter the event loop, and finds the list in order.
void InstanceListener::finish(std::unique_ptr<Client> client, Progress progress)
{
    client->fd.reset();
    if (progress == Progress::Complete)
        emit messageReceived(client->received.mid(MessageFrame::headerSize));
}

// The notifier may be the one whose signal is running right now, so it goes
// later; disabled, it wakes nothing up in between.
void InstanceListener::retire(Client &client)
{
    if (!client.notifier)
        return;
    client.notifier->setEnabled(false);
    client.notifier.release()->deleteLater();
}

// Reads no more than the frame still lacks, so a sender cannot make the
// buffer grow beyond one message.
InstanceListener::Progress InstanceListener::readAvailable(Client &client)
{
    for (;;) {
        const auto wanted = MessageFrame::frameSize(client.received);
        if (!wanted)
            return Progress::Failed;
        const qsizetype had = client.received.size();
        if (had == *wanted)
            return Progress::Complete;
        client.received.resize(*wanted);
        const ssize_t got =
            ::read(client.fd.get(), client.received.data() + had, size_t(*wanted - had));
        client.received.resize(had + std::max<qsizetype>(got, 0));
        if (got > 0 || (got < 0 && errno == EINTR))
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Progress::Waiting;
        return Progress::Failed; // closed or broken before the frame was whole
    }
}
