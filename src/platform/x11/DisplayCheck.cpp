/*
 * Tests with a short-lived connection whether the X display the toolkit will use can be opened,
 * and returns a message when it cannot.
 */
#include "platform/DisplayCheck.h"

#include "platform/ToolkitOptions.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

char x11Platform[] = "xcb";

} // namespace

const char *displayName(int argc, char *const *argv)
{
    // The last -display wins over earlier ones and over DISPLAY; as the final argument, without a
    // value, it is ignored.
    const char *name = std::getenv("DISPLAY");
    for (int i = 1; i + 1 < argc; ++i) {
        if (isToolkitOption(argv[i], "-display"))
            name = argv[++i];
    }
    return name;
}

ToolkitCommandLine toolkitCommandLine(int argc, char **argv)
{
    return commandLineOnPlatform(argc, argv, x11Platform);
}

std::optional<QString> desktopUnreachable(const ToolkitCommandLine &commandLine)
{
    const char *name = displayName(commandLine.argc, commandLine.argv.data());
    if (!name)
        return QStringLiteral("no X display: DISPLAY is not set");
    // Connect as the toolkit will, by the same rules for the name.
    xcb_connection_t *connection = xcb_connect(name, nullptr);
    // xcb_connect never returns null: even a failed attempt gives an object that must be
    // disconnected.
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return QStringLiteral("cannot open the X display \"%1\"").arg(QString::fromLocal8Bit(name));
    return std::nullopt;
}
