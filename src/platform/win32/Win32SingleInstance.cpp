#include "platform/win32/Win32SingleInstance.h"

#include <QWinEventNotifier>

#include <aclapi.h>
#include <cstddef>
#include <vector>
#include <sddl.h>

namespace {

// Every message starts with this byte, so that an empty argument is a
// message too.
constexpr char frameStart = '\x01';

std::wstring currentUserSid()
{
    HANDLE rawToken = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &rawToken))
        return {};
    const WinHandle token(rawToken);
    // The first call has no buffer and only reports the size needed. Any failure gives an empty
    // string, which leaves the pipe name empty and turns messages off.
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<std::byte> buffer(size);
    wchar_t *text = nullptr;
    if (size == 0 || !::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size) ||
        !::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &text))
        return {};
    std::wstring sid(text);
    ::LocalFree(text);
    return sid;
}

// Owned by the user, open to the user alone, no inherited entries.
struct UserOnlySecurity {
    explicit UserOnlySecurity(const std::wstring &sid)
    {
        const std::wstring sddl = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")";
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                               &descriptor, nullptr);
        attributes.nLength = sizeof attributes;
        attributes.lpSecurityDescriptor = descriptor;
    }
    ~UserOnlySecurity() { ::LocalFree(descriptor); }
    // A copy would free the same descriptor twice.
    UserOnlySecurity(const UserOnlySecurity &) = delete;
    UserOnlySecurity &operator=(const UserOnlySecurity &) = delete;

    PSECURITY_DESCRIPTOR descriptor = nullptr;
    SECURITY_ATTRIBUTES attributes {};
};

// Needs a handle with READ_CONTROL. `owner` points into `descriptor`, so that is freed only after
// the comparison. An owner that can't be read counts as a stranger.
bool ownedBy(HANDLE object, const std::wstring &sid)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    wchar_t *text = nullptr;
    const bool same = owner && ::ConvertSidToStringSidW(owner, &text) && sid == text;
    ::LocalFree(text);
    ::LocalFree(descriptor);
    return same;
}

} // namespace

Win32SingleInstance::Win32SingleInstance(const QString &name)
    : m_name(name), m_userSid(currentUserSid())
{
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    // Pipe names are shared by the whole machine, unlike the mutex's, so the session and the user
    // are part of the name.
    if (!m_userSid.empty())
        m_pipeName = L"\\\\.\\pipe\\" + name.toStdWString() + L"\\" + std::to_wstring(session) +
                     L"\\" + m_userSid;
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(clientTimeLimitMs);
    connect(&m_deadline, &QTimer::timeout, this, &Win32SingleInstance::dropClient);
}

Win32SingleInstance::~Win32SingleInstance()
{
    // The system may still write to m_overlapped and m_buffer: cancel, then wait for the end,
    // before the members go away.
    if (m_pipe.valid()) {
        ::CancelIoEx(m_pipe.get(), &m_overlapped);
        DWORD ignored = 0;
        ::GetOverlappedResult(m_pipe.get(), &m_overlapped, &ignored, TRUE);
    }
}

SingleInstance::Claim Win32SingleInstance::claim()
{
    // No prefix: the name lives in this session's namespace, so each
    // session (and so each user logged on) has its own.
    m_mutex.reset(::CreateMutexW(nullptr, TRUE, m_name.toStdWString().c_str()));
    if (!m_mutex.valid())
        return Claim::Unavailable;
    // An existing mutex gives a valid handle as well; only the last error tells the difference, so
    // it is read before other system calls.
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        // Keeping the handle would keep the name taken after its holder has ended.
        m_mutex.reset();
        return Claim::TakenByOther;
    }
    // A pipe that can't be opened does not undo the claim: the name is held, without messages.
    openPipe();
    return Claim::Held;
}

void Win32SingleInstance::openPipe()
{
    if (m_pipeName.empty())
        return;
    UserOnlySecurity security(m_userSid);
    // A null descriptor would mean the default security, so no pipe is made without one.
    if (!security.descriptor)
        return;
    // One instance, and the first: nobody else can have made or make the name.
    m_pipe.reset(::CreateNamedPipeW(
        m_pipeName.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
        maxMessageSize, 0, &security.attributes));
    // Manual reset: a wait that sees the signal does not use it up, so each new operation resets
    // the event itself.
    m_event.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_pipe.valid() || !m_event.valid()) {
        m_pipe.reset();
        return;
    }
    m_buffer.resize(maxMessageSize);
    listen();
}

// Waits for the next sender; one that came first is taken at once.
void Win32SingleInstance::listen()
{
    m_reading = false;
    m_overlapped = OVERLAPPED {};
    m_overlapped.hEvent = m_event.get();
    ::ResetEvent(m_event.get());
    // A sender that connected before this call completes nothing, so the event is set by hand.
    if (!::ConnectNamedPipe(m_pipe.get(), &m_overlapped) &&
        ::GetLastError() == ERROR_PIPE_CONNECTED)
        ::SetEvent(m_event.get());
}

void Win32SingleInstance::startReceiving()
{
    // Does nothing before a claim that opened the pipe, or when called again.
    if (!m_pipe.valid() || m_notifier)
        return;
    m_notifier = new QWinEventNotifier(m_event.get(), this);
    connect(m_notifier, &QWinEventNotifier::activated, this, &Win32SingleInstance::onPipeEvent);
    // A message that came before the loop ran signalled already.
    if (::WaitForSingleObject(m_event.get(), 0) == WAIT_OBJECT_0)
        QMetaObject::invokeMethod(this, &Win32SingleInstance::onPipeEvent, Qt::QueuedConnection);
}

void Win32SingleInstance::onPipeEvent()
{
    // The notifier and the queued call can both report one signal; the later one finds the event
    // reset and leaves.
    if (::WaitForSingleObject(m_event.get(), 0) != WAIT_OBJECT_0)
        return;
    DWORD size = 0;
    const bool done = ::GetOverlappedResult(m_pipe.get(), &m_overlapped, &size, FALSE);
    // The finished operation was the connection: start the read, whose end brings the next call
    // here.
    if (!m_reading) {
        if (!done && ::GetLastError() != ERROR_PIPE_CONNECTED) {
            dropClient();
            return;
        }
        m_reading = true;
        m_overlapped = OVERLAPPED {};
        m_overlapped.hEvent = m_event.get();
        ::ResetEvent(m_event.get());
        // Runs from the connection on, so that a sender that stays silent can't hold the only pipe
        // instance.
        m_deadline.start();
        // A read that finishes at once signals the event too, so its result is also taken in the
        // next call.
        if (!::ReadFile(m_pipe.get(), m_buffer.data(), maxMessageSize, nullptr, &m_overlapped) &&
            ::GetLastError() != ERROR_IO_PENDING)
            dropClient();
        return;
    }
    // ERROR_MORE_DATA: longer than any argument can be.
    if (done && size > 0 && m_buffer.at(0) == frameStart)
        emit messageReceived(m_buffer.mid(1, qsizetype(size) - 1));
    // One message per connection, taken or not; the pipe is then free for the next sender.
    dropClient();
}

void Win32SingleInstance::dropClient()
{
    m_deadline.stop();
    ::CancelIoEx(m_pipe.get(), &m_overlapped);
    // The wait makes sure the cancelled operation is over before listen() uses m_overlapped again.
    DWORD ignored = 0;
    ::GetOverlappedResult(m_pipe.get(), &m_overlapped, &ignored, TRUE);
    ::DisconnectNamedPipe(m_pipe.get());
    listen();
}

void Win32SingleInstance::send(const QByteArray &message)
{
    // The start byte counts too, so the longest message is one byte under maxMessageSize.
    if (m_pipeName.empty() || message.size() + 1 > qsizetype(maxMessageSize))
        return;
    // Identification only: a server of someone else could not act as us.
    const auto open = [this] {
        return WinHandle(::CreateFileW(m_pipeName.c_str(), GENERIC_WRITE | READ_CONTROL, 0,
                                       nullptr, OPEN_EXISTING,
                                       SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    };
    WinHandle pipe = open();
    // The single instance may be serving another sender: wait up to the time limit, then try once
    // more.
    if (!pipe.valid() && ::GetLastError() == ERROR_PIPE_BUSY &&
        ::WaitNamedPipeW(m_pipeName.c_str(), clientTimeLimitMs))
        pipe = open();
    // Checked before anything is written, so that the message does not reach another user's pipe.
    if (!pipe.valid() || !ownedBy(pipe.get(), m_userSid))
        return;
    // One write makes one pipe message: "abc" goes as 4 bytes and an empty argument as 1, and the
    // receiver takes the first byte off.
    const QByteArray frame = frameStart + message;
    DWORD written = 0;
    ::WriteFile(pipe.get(), frame.constData(), DWORD(frame.size()), &written, nullptr);
}

