#pragma once

#include "platform/Backend.h"

// What every POSIX backend shares: the standard streams, the signals that end
// the session, the settings file, code page 949 through iconv, and the
// running program file as the kernel tells it.
class PosixBackend : public Backend {
public:
    bool openMissingStandardStreams() const override;
    std::unique_ptr<TerminationRequests> createTerminationRequests() const override;
    std::unique_ptr<FileAccess> createFileAccess() const override;
    std::unique_ptr<Cp949Decoder> createCp949Decoder() const override;
    QString programFilePath() const override;
};
