/*
 * Hands the shared command-line code a fixed platform name, and reports a reason text when the
 * process's window station is not visible.
 */
#include "platform/DisplayCheck.h"

#include "platform/ToolkitOptions.h"

#include <windows.h>

namespace {

char windowsPlatform[] = "windows";

} // namespace

ToolkitCommandLine toolkitCommandLine(int argc, char **argv)
{
    return commandLineOnPlatform(argc, argv, windowsPlatform);
}

std::optional<QString> desktopUnreachable(const ToolkitCommandLine &)
{
    // A service's window station has no desktop a user sees.
    USEROBJECTFLAGS flags{};
    const HWINSTA station = ::GetProcessWindowStation();
    // A station or flags that can't be read give no reason; only flags read without WSF_VISIBLE
    // do.
    if (station && ::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) &&
        !(flags.dwFlags & WSF_VISIBLE))
        return QStringLiteral("no desktop: the program runs in a window station without one");
    return std::nullopt;
}
