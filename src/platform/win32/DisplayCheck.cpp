#include "platform/DisplayCheck.h"

#include <QByteArrayView>

#include <windows.h>

namespace {

char platformOption[] = "-platform";
char windowsPlatform[] = "windows";

bool isWindowsPlatform(QByteArrayView name)
{
    return name == "windows" || name.startsWith("windows:");
}

bool isPlatformOption(const char *argument)
{
    const QByteArrayView given(argument);
    return given == "-platform" || given == "--platform";
}

} // namespace

ToolkitCommandLine toolkitCommandLine(int argc, char **argv)
{
    ToolkitCommandLine commandLine;
    bool windowsChosen = isWindowsPlatform(qgetenv("QT_QPA_PLATFORM"));
    commandLine.argv.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (isPlatformOption(argv[i])) {
            const bool chosen = i + 1 < argc && isWindowsPlatform(argv[i + 1]);
            // The toolkit takes the last choice.
            windowsChosen = chosen;
            if (!chosen) {
                ++i;
                continue;
            }
            commandLine.argv.push_back(argv[i++]);
        }
        commandLine.argv.push_back(argv[i]);
    }
    if (!windowsChosen) {
        commandLine.argv.push_back(platformOption);
        commandLine.argv.push_back(windowsPlatform);
    }
    commandLine.argc = int(commandLine.argv.size());
    commandLine.argv.push_back(nullptr);
    return commandLine;
}

std::optional<QString> desktopUnreachable(const ToolkitCommandLine &)
{
    // A service's window station has no desktop a user sees.
    USEROBJECTFLAGS flags {};
    const HWINSTA station = ::GetProcessWindowStation();
    if (station && ::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) &&
        !(flags.dwFlags & WSF_VISIBLE))
        return QStringLiteral("no desktop: the program runs in a window station without one");
    return std::nullopt;
}
