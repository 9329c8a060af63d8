#pragma once

#include <QObject>

// Announces that a (new) tray host took over the notification area, after
// which icons must be added again.
class TrayHostWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void trayHostCreated();
};
