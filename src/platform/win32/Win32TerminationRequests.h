#pragma once

#include "platform/TerminationRequests.h"

#include <memory>

class Win32TerminationRequests final : public TerminationRequests {
    Q_OBJECT
public:
    explicit Win32TerminationRequests(QObject *parent = nullptr);
    ~Win32TerminationRequests() override;

private:
    struct Channel;
    std::unique_ptr<Channel> m_channel;
};
