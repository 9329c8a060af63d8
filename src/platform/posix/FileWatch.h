#pragma once

#include "platform/posix/UniqueFd.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <memory>

// Tells, from the event loop, when a watched file is changed, renamed or
// deleted (inotify). A path is watched as the file it names when watch() is
// called; call it again for a file made anew at the same path. Without
// inotify nothing is reported.
class FileWatch : public QObject {
    Q_OBJECT
public:
    FileWatch();
    ~FileWatch() override;

    void watch(const QByteArray &path);

signals:
    void changed();

private:
    void readEvents();

    UniqueFd m_inotify;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
