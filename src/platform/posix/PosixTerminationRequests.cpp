#include "platform/posix/PosixTerminationRequests.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array endingSignals{SIGTERM, SIGINT, SIGHUP};

// Written by the signal handler; only one watcher exists per process.
int wakeFd = -1;

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd, &byte, 1);
}

} // namespace

// A self-pipe: the handler may only write a byte, the event loop does the rest.
struct PosixTerminationRequests::Channel {
    int readFd = -1;
    int writeFd = -1;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Channel()
    {
        notifier.reset();
        for (int sig : endingSignals)
            std::signal(sig, SIG_DFL);
        wakeFd = -1;
        if (readFd >= 0)
            ::close(readFd);
        if (writeFd >= 0)
            ::close(writeFd);
    }
};

PosixTerminationRequests::PosixTerminationRequests(QObject *parent)
    : TerminationRequests(parent), m_channel(std::make_unique<Channel>())
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the program still ends on the signals, only without saving
    m_channel->readFd = fds[0];
    m_channel->writeFd = fds[1];
    wakeFd = fds[1];
    m_channel->notifier = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
    connect(m_channel->notifier.get(), &QSocketNotifier::activated, this, [this] {
        char drain[64];
        while (::read(m_channel->readFd, drain, sizeof drain) > 0) {
        }
        emit requested();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : endingSignals)
        sigaction(sig, &action, nullptr);
}

PosixTerminationRequests::~PosixTerminationRequests() = default;
