#pragma once

#include "platform/SingleInstance.h"
#include "platform/win32/WinHandle.h"

#include <QTimer>

#include <windows.h>

#include <string>

class QWinEventNotifier;

// The claim is the named mutex of the instance name in the session's own
// namespace, which the system drops with the process. The channel is a
// message-mode named pipe whose name holds the session and the user's SID,
// whose owner is that user and which only that user may open; a sender
// checks the owner before it writes, so its argument reaches nobody else.
class Win32SingleInstance : public SingleInstance {
    Q_OBJECT
public:
    // The longest argument the system passes (32767 UTF-16 units), narrowed,
    // with the frame's leading byte.
    static constexpr DWORD maxMessageSize = 2 * 32767 + 1;
    static constexpr int clientTimeLimitMs = 2000;

    explicit Win32SingleInstance(const QString &name);
    ~Win32SingleInstance() override;

    Claim claim() override;
    void send(const QByteArray &message) override;
    void startReceiving() override;

    // "\\.\pipe\<name>\<session>\<user SID>", empty when the user is unknown.
    std::wstring pipeName() const { return m_pipeName; }

private:
    void openPipe();
    void listen();
    void onPipeEvent();
    void dropClient();

    QString m_name;
    std::wstring m_userSid;
    std::wstring m_pipeName;
    WinHandle m_mutex;
    WinHandle m_pipe;
    WinHandle m_event;
    OVERLAPPED m_overlapped {};
    bool m_reading = false;
    QByteArray m_buffer;
    QWinEventNotifier *m_notifier = nullptr;
    QTimer m_deadline;
};
