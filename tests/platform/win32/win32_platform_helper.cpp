// What a second process of the program sees of the Windows backend:
//   win32_platform_helper path            prints the program file's path
//   win32_platform_helper claim NAME ARG  claims NAME; prints "held" (and
//       then the messages it receives, one a line, until its input closes) or
//       "taken" after handing ARG to the holder
#include "platform/Backend.h"

#include <QCoreApplication>
#include <QTimer>

#include <windows.h>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("path")) {
        say(chooseBackend()->programFilePath());
        return 0;
    }
    if (mode != QLatin1String("claim") || argc < 4)
        return 2;
    // Before the application object, as at program entry.
    const std::unique_ptr<SingleInstance> instance =
        chooseBackend()->createSingleInstance(QString::fromLocal8Bit(argv[2]), argc, argv);
    const SingleInstance::Claim claim = instance->claim();
    if (claim != SingleInstance::Claim::Held) {
        if (claim == SingleInstance::Claim::TakenByOther)
            instance->send(QByteArray(argv[3]));
        say(claim == SingleInstance::Claim::TakenByOther ? QStringLiteral("taken")
                                                         : QStringLiteral("unavailable"));
        return 0;
    }
    QCoreApplication app(argc, argv);
    instance->startReceiving();
    QObject::connect(instance.get(), &SingleInstance::messageReceived,
                     [](const QByteArray &message) { say(QString::fromLocal8Bit(message)); });
    say(QStringLiteral("held"));
    // Ends when the test closes its input; a thread-free look at it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        DWORD available = 0;
        if (!::PeekNamedPipe(::GetStdHandle(STD_INPUT_HANDLE), nullptr, 0, nullptr, &available,
                             nullptr))
            app.quit();
    });
    poll.start(100);
    return QCoreApplication::exec();
}
