#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Announces that a (new) tray host took over the notification area, after
// which icons must be added again. Any program can send the announcement,
// as often as it likes, and re-adding the icons is costly: a burst of
// announcements is told once, when they stop, and during an endless one at
// most once a second.
class TrayHostWatcher : public QObject {
    Q_OBJECT
public:
    explicit TrayHostWatcher(QObject *parent = nullptr);

signals:
    void trayHostCreated();

protected:
    // The backend saw one announcement.
    void announced();

private:
    QTimer m_quiet;
    QElapsedTimer m_burst; // since the first announcement not yet told
};
