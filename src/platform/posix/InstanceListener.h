#pragma once

#include "platform/posix/UniqueFd.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

// Reads instance messages from a listening local socket on the event loop.
// Each connection may hand over one message and is never waited for: its bytes
// are read as they come, and a connection that is not done within
// clientTimeLimit, announces more than a message may hold, or comes from
// another user is closed unread. At most maxClients connections are kept; a
// new one pushes out the oldest, so a flood of silent connections cannot shut
// out a real sender, whose message is in place by the time it is accepted.
class InstanceListener : public QObject {
    Q_OBJECT
public:
    static constexpr int maxClients = 8;
    static constexpr std::chrono::milliseconds clientTimeLimit{2000};

    // Needs the application object.
    explicit InstanceListener(UniqueFd listening, QObject *parent = nullptr);
    ~InstanceListener() override;

signals:
    void messageReceived(const QByteArray &message);

private:
    struct Client {
        UniqueFd fd;
        QByteArray received;
        QDeadlineTimer deadline;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    using Clients = std::vector<std::unique_ptr<Client>>;
    enum class Progress { Waiting, Complete, Failed };

    void acceptPending();
    void admit(std::unique_ptr<Client> client);
    void clientReadable(QSocketDescriptor fd);
    void dropExpired();
    std::unique_ptr<Client> take(Clients::iterator at);
    void finish(std::unique_ptr<Client> client, Progress progress);
    static void retire(Client &client);
    static Progress readAvailable(Client &client);

    UniqueFd m_listening;
    QSocketNotifier m_notifier;
    QTimer m_expiry;
    Clients m_clients; // oldest first
};
