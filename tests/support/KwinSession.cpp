/*
 * Observes a running KWin session from outside: it writes desktop entries that grant interfaces,
 * fetches a picture of the workspace and asks which window has the focus. The picture travels
 * through a pipe drained by a second thread, while the D-Bus reply carries its dimensions and
 * format. The focus query runs the other way round: a script loaded into KWin calls back to an
 * object registered on this process's bus connection.
 */
#include "KwinSession.h"

#include "platform/xdg/DesktopEntry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtTest>

#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

const QString kwin = QStringLiteral("org.kde.KWin");

// Receives the scripting probe's answer, whatever number types the script's
// values arrive as.
class Probe : public QDBusVirtualObject {
public:
    // Empty until the script answers, which is also what ends the wait in activeWindow(). A pid of
    // 0 is an answer too: no window has the focus.
    std::optional<KwinSession::ActiveWindow> active;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        const QVariantList values = message.arguments();
        if (message.member() != QLatin1String("Active") || values.size() != 5)
            return false;
        const auto number = [&values](int i) { return qRound(values[i].toDouble()); };
        active = KwinSession::ActiveWindow{number(0), QRect(number(1), number(2), number(3), number(4))};
        return true;
    }
};

// Reads to the end of the pipe, or for at most 10 seconds should a copy of
// its other end stay open somewhere.
QByteArray readAll(int fd)
{
    QByteArray data;
    char buffer[65536];
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // The short poll lets the loop check the deadline about ten times a second while nothing
        // arrives. Once the last write end is closed, poll returns at once and read gives 0, which
        // ends the loop.
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 100) <= 0)
            continue;
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        data.append(buffer, length);
    }
    return data;
}

} // namespace

bool KwinSession::grant(const QString &id, const QString &exec, const QStringList &waylandInterfaces,
                        const QStringList &dbusInterfaces)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    if (!QDir().mkpath(folder))
        return false;
    QFile file(folder + '/' + id + QStringLiteral(".desktop"));
    // Opening truncates, so a second grant with the same id replaces the first.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Exec quoted as the program's notice tells users to write it.
    QByteArray entry = "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=" +
                       DesktopEntry::execLine(exec).toUtf8() + "\nNoDisplay=true\n";
    if (!waylandInterfaces.isEmpty())
        entry += "X-KDE-Wayland-Interfaces=" + waylandInterfaces.join(',').toUtf8() + '\n';
    if (!dbusInterfaces.isEmpty())
        entry += "X-KDE-DBUS-Restricted-Interfaces=" + dbusInterfaces.join(',').toUtf8() + '\n';
    return file.write(entry) == entry.size();
}

std::optional<QImage> KwinSession::captureWorkspace()
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return std::nullopt;
    // The compositor writes the picture while it answers, more than a pipe holds.
    QByteArray data;
    // From here until join() the byte array belongs to the reader thread and must not be touched.
    std::thread reader([&data, fd = pipe[0]] { data = readAll(fd); });
    QDBusMessage call = QDBusMessage::createMethodCall(kwin, QStringLiteral("/org/kde/KWin/ScreenShot2"),
                                                       QStringLiteral("org.kde.KWin.ScreenShot2"),
                                                       QStringLiteral("CaptureWorkspace"));
    call << QVariantMap{{QStringLiteral("native-resolution"), true}}
         << QVariant::fromValue(QDBusUnixFileDescriptor(pipe[1]));
    ::close(pipe[1]); // the message holds its own copy
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    // While this process holds a write end, the reader cannot see the end of the pipe, and join()
    // would last until the reader's 10 second limit.
    call = QDBusMessage(); // the compositor's copy is then the last writer
    reader.join();
    ::close(pipe[0]);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qWarning("ScreenShot2: %s", qPrintable(reply.errorMessage()));
        return std::nullopt;
    }
    const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().first());
    const int width = results.value(QStringLiteral("width")).toInt();
    const int height = results.value(QStringLiteral("height")).toInt();
    const int stride = results.value(QStringLiteral("stride")).toInt();
    const auto format = QImage::Format(results.value(QStringLiteral("format")).toInt());
    // A picture cut short is refused, since QImage would read past the buffer. A stride of 7680
    // and a height of 1080 need 8294400 bytes; the product is taken as qsizetype so that it does
    // not overflow an int.
    if (width <= 0 || height <= 0 || data.size() < qsizetype(stride) * height)
        return std::nullopt;
    const QImage image(reinterpret_cast<const uchar *>(data.constData()), width, height, stride, format);
    return image.convertToFormat(QImage::Format_ARGB32);
}

std::optional<KwinSession::ActiveWindow> KwinSession::activeWindow()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    Probe probe;
    const QString path = QStringLiteral("/probe");
    if (!bus.registerVirtualObject(path, &probe))
        return std::nullopt;
    QTemporaryFile script(QDir::tempPath() + QStringLiteral("/kelvo-probe-XXXXXX.js"));
    if (!script.open())
        return std::nullopt;
    script.write(QStringLiteral("var w = workspace.activeClient;\n"
                                "var g = w ? w.frameGeometry : {x: 0, y: 0, width: 0, height: 0};\n"
                                "callDBus('%1', '%2', 'org.kelvo.TestProbe', 'Active', w ? w.pid : 0,\n"
                                "         g.x, g.y, g.width, g.height);\n")
                     .arg(bus.baseService(), path)
                     .toUtf8());
    // Closing flushes the text so that KWin can read it by name; the file stays until the
    // QTemporaryFile goes out of scope.
    script.close();
    const QString plugin = QFileInfo(script.fileName()).baseName();
    const auto scripting = [&](const QString &method, const QVariantList &arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(kwin, QStringLiteral("/Scripting"),
                                                           QStringLiteral("org.kde.kwin.Scripting"), method);
        call.setArguments(arguments);
        return bus.call(call, QDBus::Block, 10000);
    };
    scripting(QStringLiteral("loadScript"), {script.fileName(), plugin});
    scripting(QStringLiteral("start"), {});
    const QDeadlineTimer deadline(10000);
    // The answer arrives through this thread's event loop, so the wait must keep it running.
    // Replies to the scripting calls are not checked: if loading fails, the wait runs out and the
    // result is empty.
    while (!probe.active && !deadline.hasExpired())
        QTest::qWait(20);
    scripting(QStringLiteral("unloadScript"), {plugin});
    // The probe lives on this stack, so its path is released before it is destroyed; the next call
    // can then register the same path.
    bus.unregisterObject(path);
    return probe.active;
}
