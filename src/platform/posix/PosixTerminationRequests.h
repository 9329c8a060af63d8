/*
 * Turns termination signals into an event-loop notification; one object at a time, since the
 * handler's descriptor is process-wide.
 */
#pragma once

#include "platform/TerminationRequests.h"

#include <memory>

class PosixTerminationRequests final : public TerminationRequests {
    Q_OBJECT
public:
    explicit PosixTerminationRequests(QObject *parent = nullptr);
    ~PosixTerminationRequests() override;

private:
    struct Channel;
    std::unique_ptr<Channel> m_channel;
};
