#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// The command line as the toolkit gets it: a count and null-terminated
// pointers, both alive as long as the application object.
struct ToolkitCommandLine {
    int argc = 0;
    std::vector<char *> argv;
};

// Whether the argument is the toolkit's option of that name ("-platform"),
// which it takes with one dash or two.
bool isToolkitOption(const char *argument, QByteArrayView name);

// The command line with every "-platform" choice dropped but one of
// `platform` itself ("xcb", or "xcb:" with the plugin's own options), and
// `platform` added where nothing chooses it. `platform` outlives the result.
ToolkitCommandLine commandLineOnPlatform(int argc, char **argv, char *platform);
