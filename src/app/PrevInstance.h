#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class Backend;
class SingleInstance;

// The single-instance guard: one running instance per user and desktop
// session, as the backend tells sessions apart. It runs first thing at
// program entry, before the application object exists. A second instance
// hands its first command-line argument to the running one and ends; the
// first holds the instance name until the process ends. Nothing here shows a
// message or writes a log.
class PrevInstance : public QObject {
    Q_OBJECT
public:
    explicit PrevInstance(const Backend &backend);
    ~PrevInstance() override;

    // The instance name from the program's string resources.
    static QString LoadInstanceName();

    // The whole guard for the program entry: true when another instance runs
    // and has been handed the first argument; the caller then ends with
    // status 0 and shows nothing.
    bool HandOverToRunningInstance(int argc, char **argv);

    // Stores the name and fixes the lock and channel of this user and session
    // named after it.
    void InitInstanceName(const QString &name);

    // True when another instance holds the name. Otherwise this process holds
    // it from now until it ends, or holds nothing when no lock could be made.
    bool IsPrevInstance();

    // A second instance: hands `argument` to the running instance without
    // waiting for it. Nothing happens when no instance listens.
    void PostInstanceMessage(const QByteArray &argument);

    // The first instance, once the application object exists: reads each
    // instance message as it arrives and announces it. The program itself
    // does nothing with it.
    void ReceiveInstanceMessages();

    QString instanceName() const { return m_instanceName; }
    bool holdsName() const { return m_holdsName; }

signals:
    void instanceMessageReceived(const QString &argument);

private:
    const Backend &m_backend;
    QString m_instanceName;
    // The command line, which may choose the session.
    int m_argc = 0;
    char **m_argv = nullptr;
    std::unique_ptr<SingleInstance> m_instance;
    bool m_holdsName = false;
};
