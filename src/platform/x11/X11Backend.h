#pragma once

#include "platform/posix/PosixBackend.h"

// An X11 session: the toolkit on the X display, the freedesktop services,
// one instance per user and X display.
class X11Backend : public PosixBackend {
public:
    ToolkitCommandLine toolkitCommandLine(int argc, char **argv) const override;
    std::optional<QString> desktopUnreachable(const ToolkitCommandLine &commandLine) const override;
    void prepareToolkit() const override;
    std::unique_ptr<Platform> createPlatform() const override;
    std::unique_ptr<SingleInstance> createSingleInstance(const QString &name, int argc,
                                                         char *const *argv) const override;
    ProgramFolders programFolders() const override;

protected:
    // The instance name of one desktop session: `name`, and `session` after a
    // blank where there is one.
    std::unique_ptr<SingleInstance> createScopedInstance(const QString &name,
                                                         const QByteArray &session) const;
};
