// Prints what a flood of bad clients does to a running instance's message
// channel: a thread of the same user opens connections as fast as it can
// (silent ones kept open, ones that announce the largest message and stall,
// ones that announce too much, ones that vanish mid-frame) while the main
// thread keeps handing over real messages as second starts do. Figures: how
// many real messages arrived and how late, and the process's resident memory
// before, during and after. With "quiet" the flood stays away, for a baseline.
//
//   bench_instance_flood [SECONDS [quiet]]   (default 10 seconds, flooded)
#include "platform/posix/LocalSocket.h"
#include "platform/posix/MessageFrame.h"
#include "platform/posix/PosixSingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <thread>
#include <vector>

namespace {

long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

QByteArray header(quint32 announced)
{
    QByteArray bytes(MessageFrame::headerSize, Qt::Uninitialized);
    qToBigEndian(announced, bytes.data());
    return bytes;
}

struct FloodCounts {
    std::atomic<long> connected{0};
    std::atomic<long> refused{0};
};

void flood(const QByteArray &socketPath, const std::atomic<bool> &stop, FloodCounts &counts)
{
    const QByteArray stall = header(quint32(MessageFrame::maxMessageSize)) + QByteArray(1000, 's');
    const QByteArray tooMuch = header(0xffffffffu);
    const QByteArray cutShort = MessageFrame::encode(QByteArray(100, 'c')).left(50);
    std::deque<UniqueFd> kept;
    for (long i = 0; !stop; ++i) {
        UniqueFd fd = LocalSocket::connect(socketPath);
        if (!fd.valid()) {
            ++counts.refused;
            std::this_thread::yield();
            continue;
        }
        ++counts.connected;
        const QByteArray *bytes = nullptr;
        switch (i % 4) {
        case 0: break; // silent
        case 1: bytes = &stall; break;
        case 2: bytes = &tooMuch; break;
        case 3: bytes = &cutShort; break;
        }
        if (bytes)
            ::send(fd.get(), bytes->constData(), size_t(bytes->size()),
                   MSG_NOSIGNAL | MSG_DONTWAIT);
        if (i % 4 == 2 || i % 4 == 3)
            continue; // closed at once
        kept.push_back(std::move(fd));
        if (kept.size() > 64)
            kept.pop_front();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const bool quiet = argc > 2 && qstrcmp(argv[2], "quiet") == 0;
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.path());
    const QString name = QStringLiteral("Kelvo LED");

    PosixSingleInstance holder(path, name);
    if (holder.claim() != SingleInstance::Claim::Held) {
        std::fprintf(stderr, "could not claim the instance name\n");
        return 1;
    }
    holder.startReceiving();
    const long before = residentKiB();

    QHash<QByteArray, qint64> sentAt;
    std::vector<qint64> latencyUs;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&holder, &SingleInstance::messageReceived, [&](const QByteArray &message) {
        if (const auto at = sentAt.find(message); at != sentAt.end())
            latencyUs.push_back((clock.nsecsElapsed() - *at) / 1000);
    });

    long sent = 0;
    QTimer second;
    QObject::connect(&second, &QTimer::timeout, [&] {
        const QByteArray message = "second start " + QByteArray::number(sent++);
        sentAt.insert(message, clock.nsecsElapsed());
        PosixSingleInstance(path, name).send(message);
    });
    second.start(20);

    std::atomic<bool> stop{false};
    FloodCounts counts;
    std::thread flooder;
    if (!quiet)
        flooder = std::thread(flood, path + "/Kelvo LED.socket", std::cref(stop), std::ref(counts));

    long during = 0;
    QTimer::singleShot(seconds * 500, [&] { during = residentKiB(); });
    QTimer::singleShot(seconds * 1000, [&] {
        second.stop();
        stop = true;
        if (flooder.joinable())
            flooder.join();
        // Let the last messages and the time limit of stalled clients run out.
        QTimer::singleShot(3000, &app, &QCoreApplication::quit);
    });
    QCoreApplication::exec();

    std::sort(latencyUs.begin(), latencyUs.end());
    const auto percentile = [&](double p) {
        return latencyUs.empty() ? 0 : latencyUs[size_t(p * double(latencyUs.size() - 1))];
    };
    std::printf("flood: %d s, %ld bad connections accepted by the kernel, "
                "%ld refused (backlog full)\n",
                seconds, counts.connected.load(), counts.refused.load());
    std::printf("second starts: %ld sent, %zu received\n", sent, latencyUs.size());
    std::printf("hand-over latency: median %lld us, 99th %lld us, max %lld us\n",
                (long long)percentile(0.5), (long long)percentile(0.99),
                (long long)percentile(1.0));
    std::printf("resident memory: %ld KiB before, %ld KiB mid-flood, %ld KiB after\n", before,
                during, residentKiB());
    return 0;
}
