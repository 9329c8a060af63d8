#pragma once

#include "platform/SingleInstance.h"
#include "platform/posix/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class FileWatch;
class InstanceListener;

// The claim is an flock() on "<name>.lock" in the user's private runtime
// folder, which the system drops with the process; the channel is the local
// socket "<name>.socket" beside it. Both files are open to this user only.
// While the event loop runs, the holder makes either file again as soon as
// something (a cleaner of temporary files) deletes it, so that later starts
// still find the name taken and their messages still arrive.
class PosixSingleInstance : public SingleInstance {
    Q_OBJECT
public:
    // Without a folder nothing can be claimed or sent.
    PosixSingleInstance(std::optional<QByteArray> folder, const QString &name);
    ~PosixSingleInstance() override;

    Claim claim() override;
    void send(const QByteArray &message) override;
    void startReceiving() override;

private:
    void listen();
    void receiveOn(UniqueFd listening);
    void restoreDeletedFiles();
    bool relock();
    void watchFiles();

    std::optional<QByteArray> m_folder;
    std::optional<QByteArray> m_lockPath;
    std::optional<QByteArray> m_socketPath;
    UniqueFd m_lock;
    UniqueFd m_listening; // until startReceiving hands it on
    std::unique_ptr<InstanceListener> m_listener;
    std::unique_ptr<FileWatch> m_watcher;
};
