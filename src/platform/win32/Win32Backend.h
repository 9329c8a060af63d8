#pragma once

#include "platform/Backend.h"

// Windows: the toolkit's own Windows platform, the shell's notification area
// and registry, one instance per user and logon session.
class Win32Backend final : public Backend {
public:
    bool openMissingStandardStreams() const override;
    ToolkitCommandLine toolkitCommandLine(int argc, char **argv) const override;
    std::optional<QString> desktopUnreachable(const ToolkitCommandLine &commandLine) const override;
    void prepareToolkit() const override {}
    std::unique_ptr<Platform> createPlatform() const override;
    std::unique_ptr<SingleInstance> createSingleInstance(const QString &name, int argc,
                                                         char *const *argv) const override;
    std::unique_ptr<TerminationRequests> createTerminationRequests() const override;
    std::unique_ptr<FileAccess> createFileAccess() const override;
    std::unique_ptr<Cp949Decoder> createCp949Decoder() const override;
    QString programFilePath() const override;
    ProgramFolders programFolders() const override;
};
