#include "platform/ToolkitOptions.h"

namespace {

char platformOption[] = "-platform";

// The platform itself, or the platform followed by ":" and its own options.
bool choosesPlatform(QByteArrayView choice, QByteArrayView platform)
{
    return choice == platform || (choice.startsWith(platform) && choice.size() > platform.size() &&
                                  choice.at(platform.size()) == ':');
}

} // namespace

bool isToolkitOption(const char *argument, QByteArrayView name)
{
    QByteArrayView given(argument);
    if (given.startsWith("--"))
        given = given.sliced(1);
    return given == name;
}

ToolkitCommandLine commandLineOnPlatform(int argc, char **argv, char *platform)
{
    ToolkitCommandLine commandLine;
    bool chosen = choosesPlatform(qgetenv("QT_QPA_PLATFORM"), platform);
    commandLine.argv.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (isToolkitOption(argv[i], "-platform")) {
            const bool ours = i + 1 < argc && choosesPlatform(argv[i + 1], platform);
            // The toolkit takes the last choice: a later one undoes an earlier one of ours.
            chosen = ours;
            if (!ours) {
                ++i; // its value goes with it
                continue;
            }
            commandLine.argv.push_back(argv[i++]);
        }
        commandLine.argv.push_back(argv[i]);
    }
    if (!chosen) {
        commandLine.argv.push_back(platformOption);
        commandLine.argv.push_back(platform);
    }
    commandLine.argc = int(commandLine.argv.size());
    commandLine.argv.push_back(nullptr);
    return commandLine;
}
