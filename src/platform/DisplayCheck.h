#pragma once

#include <QString>

#include <optional>
#include <vector>

// The command line as the toolkit gets it: a count and null-terminated
// pointers, both alive as long as the application object.
struct ToolkitCommandLine {
    int argc = 0;
    std::vector<char *> argv;
};

// The program's command line with the toolkit told to run on this backend's
// window system, whatever the command line or the environment ask for: the
// program has no other, and any other would crash it. Nothing in the
// environment changes, so programs started from here choose for themselves.
ToolkitCommandLine toolkitCommandLine(int argc, char **argv);

// The display the X11 toolkit connects to with this command line: the last
// "-display NAME", else DISPLAY; null when there is neither.
const char *displayName(int argc, char *const *argv);

// Why the desktop the toolkit will connect to cannot be reached, before the
// toolkit tries and aborts; nothing when it can.
std::optional<QString> desktopUnreachable(const ToolkitCommandLine &commandLine);
