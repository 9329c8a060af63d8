#pragma once

#include <QObject>

#include <memory>

// Reports, inside the event loop, that the session asked the program to end
// (SIGTERM, SIGINT and SIGHUP on POSIX systems), so that it can close the way
// the exit command does.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequests(QObject *parent = nullptr);
    ~TerminationRequests() override;

signals:
    void requested();

private:
    struct Channel;
    std::unique_ptr<Channel> m_channel;
};
