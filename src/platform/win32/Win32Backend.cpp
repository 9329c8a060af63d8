/*
 * Supplies the Windows implementations behind the Backend interface and checks what the process
 * was started with: its standard streams and its desktop. chooseBackend makes the backend under a
 * shared_ptr, which createPlatform relies on when it puts the backend into the Platform it fills.
 * The remaining factories each return a new object that the caller owns.
 */
#include "platform/win32/Win32Backend.h"

#include "platform/Platform.h"
#include "platform/QtTrayArea.h"
#include "platform/win32/Win32Autostart.h"
#include "platform/win32/Win32Cp949Decoder.h"
#include "platform/win32/Win32FileAccess.h"
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32Screen.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32SingleInstance.h"
#include "platform/win32/Win32SystemLocale.h"
#include "platform/win32/Win32TerminationRequests.h"
#include "platform/win32/Win32TrayHostWatcher.h"
#include "platform/win32/Win32WindowChrome.h"

#include <cstdio>
#include <io.h>

#include <windows.h>

namespace {

// An array and not a literal, because a literal does not convert to char *. It lives as long as
// the program, so a pointer to it stays good.
char windowsPlatform[] = "windows";

} // namespace

// A program without a console starts with the C library's descriptors 0 to 2
// unassigned, and the next file it opens would take one of them.
bool Win32Backend::openMissingStandardStreams() const
{
    struct Stream {
        FILE *file;
        const char *mode;
    };
    const Stream streams[] = {{stdin, "r"}, {stdout, "w"}, {stderr, "w"}};
    bool ok = true;
    for (const Stream &stream : streams) {
        // _fileno gives -2 for a stream without a descriptor; _get_osfhandle gives -1 for a bad
        // descriptor and -2 for one without a stream. Only a stream that passes all three tests is
        // left alone.
        const int fd = _fileno(stream.file);
        if (fd >= 0 && _get_osfhandle(fd) != -1 && _get_osfhandle(fd) != -2)
            continue;
        // freopen stands before `&& ok` so that it runs even after an earlier failure: if stdin
        // fails, stdout and stderr are still opened and the result stays false.
        ok = std::freopen("NUL", stream.mode, stream.file) != nullptr && ok;
    }
    return ok;
}

ToolkitCommandLine Win32Backend::toolkitCommandLine(int argc, char **argv) const
{
    return commandLineOnPlatform(argc, argv, windowsPlatform);
}

std::optional<QString> Win32Backend::desktopUnreachable(const ToolkitCommandLine &) const
{
    // A service's window station has no desktop a user sees.
    USEROBJECTFLAGS flags{};
    // This handle is borrowed from the process and must not be closed. If the station or its flags
    // cannot be read, the desktop counts as reachable.
    const HWINSTA station = ::GetProcessWindowStation();
    if (station && ::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) &&
        !(flags.dwFlags & WSF_VISIBLE))
        return QStringLiteral("no desktop: the program runs in a window station without one");
    return std::nullopt;
}

std::unique_ptr<Platform> Win32Backend::createPlatform() const
{
    auto platform = std::make_unique<Platform>();
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns the backend.
    platform->backend = shared_from_this();
    platform->keyboard = std::make_unique<Win32Keyboard>();
    platform->windows = std::make_unique<Win32WindowChrome>();
    platform->screen = std::make_unique<Win32Screen>();
    platform->trayHosts.push_back(std::make_unique<Win32TrayHostWatcher>());
    platform->trayArea = std::make_unique<QtTrayArea>();
    platform->autostart = std::make_unique<Win32Autostart>();
    platform->shell = std::make_unique<Win32Shell>();
    platform->locale = std::make_unique<Win32SystemLocale>();
    return platform;
}

// The session is the process's own, whatever the command line says.
std::unique_ptr<SingleInstance> Win32Backend::createSingleInstance(const QString &name, int,
                                                                   char *const *) const
{
    return std::make_unique<Win32SingleInstance>(name);
}

std::unique_ptr<TerminationRequests> Win32Backend::createTerminationRequests() const
{
    return std::make_unique<Win32TerminationRequests>();
}

std::unique_ptr<FileAccess> Win32Backend::createFileAccess() const
{
    return std::make_unique<Win32FileAccess>();
}

std::unique_ptr<Cp949Decoder> Win32Backend::createCp949Decoder() const
{
    return std::make_unique<Win32Cp949Decoder>();
}

std::shared_ptr<Backend> chooseBackend()
{
    return std::make_shared<Win32Backend>();
}
