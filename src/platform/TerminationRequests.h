#pragma once

#include <QObject>

// Reports, inside the event loop, that the session asked the program to end
// (SIGTERM, SIGINT and SIGHUP on POSIX systems, the end of the session on
// Windows), so that it can close the way the exit command does.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void requested();
};
