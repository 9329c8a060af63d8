// A small XSMP session manager over libSM, driven by a test: it serves one
// client at a time over local transports only. Commands on standard input,
// one a line:
//   checkpoint  save, no shutdown (both local and global state)
//   global      save of global state only, no shutdown
//   shutdown    save before a log-out (interaction allowed)
//   cancel      the log-out is cancelled
//   die         the session ends: the client must end
// Events on standard output, one a line:
//   SESSION_MANAGER=<ids>  listening; the value for the client's environment
//   registered             a client registered and did the first local save
//   save-done <0|1>        the client finished a save, with its success
//   closed                 the client closed its connection or went away
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int _IceTransNoListen(const char *protocol);

namespace {

SmsConn client = nullptr;
IceConn clientConnection = nullptr;
bool firstSavePending = false;
bool inShutdown = false;

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Only local transports listen, so every peer is of this machine.
Bool anyLocalHost(char *)
{
    return True;
}

void ignoreIoError(IceConn)
{
}

void forgetClient()
{
    if (client)
        SmsCleanUp(client);
    if (clientConnection) {
        IceSetShutdownNegotiation(clientConnection, False);
        IceCloseConnection(clientConnection);
    }
    client = nullptr;
    clientConnection = nullptr;
    say("closed");
}

Status registerClient(SmsConn conn, SmPointer, char *previousId)
{
    char *id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    std::free(id);
    std::free(previousId);
    // What the protocol asks of a manager for every new client.
    firstSavePending = true;
    SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
    return 1;
}

void interactRequest(SmsConn conn, SmPointer, int)
{
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool)
{
}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool)
{
}

void phase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn conn, SmPointer, Bool success)
{
    if (firstSavePending) {
        firstSavePending = false;
        SmsSaveComplete(conn);
        say("registered");
        return;
    }
    say("save-done " + std::to_string(success ? 1 : 0));
    if (!inShutdown)
        SmsSaveComplete(conn);
}

void closeConnection(SmsConn, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    forgetClient();
}

void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn conn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    client = conn;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = phase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

void command(const std::string &line)
{
    if (!client)
        return;
    if (line == "checkpoint" || line == "global" || line == "shutdown") {
        inShutdown = line == "shutdown";
        SmsSaveYourself(client, line == "global" ? SmSaveGlobal : SmSaveBoth, inShutdown ? True : False,
                        inShutdown ? SmInteractStyleAny : SmInteractStyleNone, False);
    } else if (line == "cancel") {
        inShutdown = false;
        SmsShutdownCancelled(client);
    } else if (line == "die") {
        SmsDie(client);
    }
}

void accept(IceListenObj listener)
{
    IceAcceptStatus status;
    IceConn connection = IceAcceptConnection(listener, &status);
    if (!connection)
        return;
    while (IceConnectionStatus(connection) == IceConnectPending) {
        if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError)
            break;
    }
    if (IceConnectionStatus(connection) != IceConnectAccepted || clientConnection) {
        IceSetShutdownNegotiation(connection, False);
        IceCloseConnection(connection);
        return;
    }
    clientConnection = connection;
}

} // namespace

int main()
{
    IceSetIOErrorHandler(ignoreIoError);
    _IceTransNoListen("tcp");
    char error[256] = {};
    if (!SmsInitialize("kelvo-test", "1.0", newClient, nullptr, anyLocalHost, sizeof error, error)) {
        std::fprintf(stderr, "session manager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "session manager: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], anyLocalHost);
    char *ids = IceComposeNetworkIdList(count, listeners);
    say(std::string("SESSION_MANAGER=") + ids);
    std::free(ids);

    std::string pending;
    for (;;) {
        std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
        for (int i = 0; i < count; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        if (clientConnection)
            fds.push_back({IceConnectionNumber(clientConnection), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents) {
            char buffer[256];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0)
                break;
            pending.append(buffer, size_t(got));
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
                command(pending.substr(0, end));
        }
        for (int i = 0; i < count; ++i) {
            if (fds[size_t(i) + 1].revents)
                accept(listeners[i]);
        }
        if (clientConnection && fds.back().fd == IceConnectionNumber(clientConnection) && fds.back().revents) {
            if (IceProcessMessages(clientConnection, nullptr, nullptr) == IceProcessMessagesIOError)
                forgetClient();
        }
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
