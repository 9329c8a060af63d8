#include "platform/DisplayCheck.h"

#include <QByteArrayView>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

char platformOption[] = "-platform";
char x11Platform[] = "xcb";

// "xcb", or "xcb:" followed by the plugin's own options.
bool isX11Platform(QByteArrayView name)
{
    return name == "xcb" || name.startsWith("xcb:");
}

// The toolkit takes its options with one dash or two.
bool isOption(const char *argument, QByteArrayView name)
{
    QByteArrayView given(argument);
    if (given.startsWith("--"))
        given = given.sliced(1);
    return given == name;
}

} // namespace

const char *displayName(int argc, char *const *argv)
{
    const char *name = std::getenv("DISPLAY");
    for (int i = 1; i + 1 < argc; ++i) {
        if (isOption(argv[i], "-display"))
            name = argv[++i];
    }
    return name;
}

ToolkitCommandLine toolkitCommandLine(int argc, char **argv)
{
    ToolkitCommandLine commandLine;
    bool x11Chosen = isX11Platform(qgetenv("QT_QPA_PLATFORM"));
    commandLine.argv.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (isOption(argv[i], "-platform")) {
            const bool x11 = i + 1 < argc && isX11Platform(argv[i + 1]);
            // The toolkit takes the last choice: a later one undoes an earlier X11 one.
            x11Chosen = x11;
            if (!x11) {
                ++i; // its value goes with it
                continue;
            }
            commandLine.argv.push_back(argv[i++]);
        }
        commandLine.argv.push_back(argv[i]);
    }
    if (!x11Chosen) {
        commandLine.argv.push_back(platformOption);
        commandLine.argv.push_back(x11Platform);
    }
    commandLine.argc = int(commandLine.argv.size());
    commandLine.argv.push_back(nullptr);
    return commandLine;
}

std::optional<QString> desktopUnreachable(const ToolkitCommandLine &commandLine)
{
    const char *name = displayName(commandLine.argc, commandLine.argv.data());
    if (!name)
        return QStringLiteral("no X display: DISPLAY is not set");
    // Connect as the toolkit will, by the same rules for the name.
    xcb_connection_t *connection = xcb_connect(name, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return QStringLiteral("cannot open the X display \"%1\"").arg(QString::fromLocal8Bit(name));
    return std::nullopt;
}
