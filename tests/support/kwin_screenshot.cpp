// Saves a screenshot of a KWin session's whole workspace as PNG:
//   kelvo_kwin_screenshot OUT.png
// KWin answers only a program whose desktop file (Exec its absolute path)
// names org.kde.KWin.ScreenShot2 in X-KDE-DBUS-Restricted-Interfaces.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvo_kwin_screenshot OUT.png\n");
        return 2;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return 1;
    QDBusInterface shots("org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2");
    QVariantMap results;
    {
        // KWin writes the picture from a thread of its own once it has
        // answered; every copy of our write end must be gone by then, or the
        // pipe never ends.
        const QDBusUnixFileDescriptor writeEnd(ends[1]);
        close(ends[1]);
        const QDBusReply<QVariantMap> reply = shots.call(
            "CaptureWorkspace", QVariantMap{{"native-resolution", true}}, QVariant::fromValue(writeEnd));
        if (!reply.isValid()) {
            std::fprintf(stderr, "kelvo_kwin_screenshot: %s\n", qPrintable(reply.error().message()));
            return 1;
        }
        results = reply.value();
    }
    QByteArray pixels;
    char chunk[65536];
    for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) > 0;)
        pixels.append(chunk, got);
    close(ends[0]);
    const int width = results["width"].toInt();
    const int height = results["height"].toInt();
    const int stride = results["stride"].toInt();
    const auto format = QImage::Format(results["format"].toInt());
    if (width <= 0 || height <= 0 || pixels.size() < qsizetype(stride) * height) {
        std::fprintf(stderr, "kelvo_kwin_screenshot: short picture\n");
        return 1;
    }
    const QImage picture(reinterpret_cast<const uchar *>(pixels.constData()), width, height, stride,
                         format);
    return picture.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
