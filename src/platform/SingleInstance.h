#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// One running instance per user, desktop session (on X11: display) and name:
// a claim on the name that the system drops when the process ends, however it
// ends, and a message channel to the holder of the name that only the same
// user can reach.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Held,         // this process holds the name until it ends
        TakenByOther, // another process of this user holds it
        Unavailable,  // no claim could be made at all; nobody is known to hold it
    };

    using QObject::QObject;

    // Tries once and never waits. The holder opens its channel right away, so
    // messages sent from then on wait for it, even before an event loop runs.
    virtual Claim claim() = 0;

    // Hands `message` to the holder of the name without waiting for it to be
    // read. Lost when nobody listens.
    virtual void send(const QByteArray &message) = 0;

    // The holder, once the application object exists: reads incoming messages
    // from the event loop and announces each complete one. Senders that are
    // slow, silent, too long-winded or of another user are dropped.
    virtual void startReceiving() = 0;

signals:
    void messageReceived(const QByteArray &message);
};

