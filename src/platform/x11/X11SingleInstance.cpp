#include "platform/SingleInstance.h"

#include "platform/DisplayCheck.h"
#include "platform/posix/PosixSingleInstance.h"
#include "platform/posix/RuntimeFolder.h"
#include "platform/x11/DisplayIdentity.h"

// One instance per user and X display, as Windows keeps one per session: the
// display the toolkit will use joins the name of the lock and the socket.
std::unique_ptr<SingleInstance> createSingleInstance(const QString &name, int argc,
                                                     char *const *argv)
{
    const QByteArray display = displayIdentity(displayName(argc, argv));
    const QString scoped =
        display.isEmpty() ? name : name + QLatin1Char(' ') + QString::fromLocal8Bit(display);
    return std::make_unique<PosixSingleInstance>(privateRuntimeFolder(runtimeFolderChoices()),
                                                 scoped);
}
