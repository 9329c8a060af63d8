// Stands in for the program in tests of the single-instance guard: the same
// guard at the same place, then an event loop without any window. A first
// instance prints "first" once it listens and "received:<argument>" for each
// instance message; it ends normally when its standard input closes. With
// KELVO_HELPER_GATE set it waits for a line on standard input before the
// guard, so that a test can let several starts go at the same moment.
#include "app/PrevInstance.h"
#include "platform/Backend.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void waitAtGate()
{
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n') {
    }
}

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("KELVO_HELPER_GATE"))
        waitAtGate();

    const std::shared_ptr<Backend> backend = chooseBackend();
    PrevInstance prevInstance(*backend);
    if (prevInstance.HandOverToRunningInstance(argc, argv))
        return 0;

    QCoreApplication app(argc, argv);
    prevInstance.ReceiveInstanceMessages();
    QObject::connect(&prevInstance, &PrevInstance::instanceMessageReceived,
                     [](const QString &argument) { say("received:" + argument.toUtf8()); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });

    say(prevInstance.holdsName() ? "first" : "first, holding nothing");
    return QCoreApplication::exec();
}
