// A minimal X session manager (XSMP) for the tests: it lets applications register,
// and ends their session on request, the way a desktop does at log-out.
//
// Prints the value for SESSION_MANAGER as its first line, then one line per event:
// "registered", "saved" (a client finished saving) and "gone" (a client left).
// SIGUSR1: ask every client to save for shutdown (the log-out); SIGUSR2: tell every
// client to die. SIGTERM or SIGINT: end.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Plays the session manager's side of XSMP in one poll loop. main opens the ICE listeners, prints
// their addresses, then waits on the signal pipe, the listeners and the accepted connections.
// IceProcessMessages runs the callbacks that newClient installed, and these print the events. A
// connection enters g_connections when it is accepted and g_clients when it starts to speak XSMP;
// forget takes it out of both. The signal handler just passes a byte through g_pipe, which keeps
// the library calls in the loop.
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int signal)
{
    // The signal number itself is the message, and the numbers used here fit in one byte. write
    // may be called from a signal handler, while the ICE and SM calls and printf may not.
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

struct Client {
    SmsConn sms;
    IceConn ice;
};
std::vector<Client> g_clients;
std::vector<IceConn> g_connections; // accepted, registered or not

void report(const char* line)
{
    std::printf("%s\n", line);
    // Standard output to a pipe is buffered in blocks, so without the flush a test waiting for the
    // line would not see it.
    std::fflush(stdout);
}

void forget(SmsConn sms)
{
    // A connection that is no longer listed is left alone, so a second call for it neither closes
    // it twice nor prints a second "gone".
    auto it = std::find_if(g_clients.begin(), g_clients.end(), [&](const Client& c) { return c.sms == sms; });
    if (it == g_clients.end())
        return;
    // Taken before the erase, which invalidates the iterator.
    IceConn ice = it->ice;
    g_clients.erase(it);
    // The SM layer is released first, since it sits on the ICE connection closed below.
    SmsCleanUp(sms);
    g_connections.erase(std::remove(g_connections.begin(), g_connections.end(), ice), g_connections.end());
    // Without this, IceCloseConnection may first negotiate the shutdown with the other side, which
    // may already have vanished.
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    report("gone");
}

Status registerClient(SmsConn sms, SmPointer, char* previousId)
{
    // A new ID is handed out whether or not the client brought one from an earlier session. Both
    // strings belong to this callback and are freed here.
    char* id = SmsGenerateClientID(sms);
    const Status ok = SmsRegisterClientReply(sms, id);
    std::free(id);
    std::free(previousId);
    report("registered");
    return ok;
}

void interactRequest(SmsConn sms, SmPointer, int)
{
    // Granted at once, with no queue among clients that want to talk to the user.
    SmsInteract(sms);
}
void interactDone(SmsConn, SmPointer, Bool)
{
}
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool)
{
}
void saveYourselfPhase2Request(SmsConn sms, SmPointer)
{
    // Phase 2 is allowed straight away, without waiting for the other clients to finish phase 1.
    SmsSaveYourselfPhase2(sms);
}
void saveYourselfDone(SmsConn, SmPointer, Bool)
{
    // The client stays connected after saving; it is told to die by SIGUSR2.
    report("saved");
}
void closeConnection(SmsConn sms, SmPointer, int count, char** reasons)
{
    // The reasons are owned by the callback and must be freed even though they are not read.
    SmFreeReasons(count, reasons);
    forget(sms);
}
void setProperties(SmsConn, SmPointer, int count, SmProp** props)
{
    // Properties are dropped, not stored, which is why getProperties answers with none. The
    // elements and the array are separate allocations.
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}
void deleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}
void getProperties(SmsConn sms, SmPointer)
{
    SmsReturnProperties(sms, 0, nullptr);
}

Status newClient(SmsConn sms, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**)
{
    // Listed before the client registers, so that a connection lost in between is still found and
    // cleaned up through forget. The mask below has one bit for each callback set after it.
    g_clients.push_back({sms, SmsGetIceConnection(sms)});
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    cb->register_client.callback = registerClient;
    cb->interact_request.callback = interactRequest;
    cb->interact_done.callback = interactDone;
    cb->save_yourself_request.callback = saveYourselfRequest;
    cb->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    cb->save_yourself_done.callback = saveYourselfDone;
    cb->close_connection.callback = closeConnection;
    cb->set_properties.callback = setProperties;
    cb->delete_properties.callback = deleteProperties;
    cb->get_properties.callback = getProperties;
    // Nonzero accepts the client.
    return 1;
}

// Tests only: every local client is welcome.
Bool anyHost(char*)
{
    return True;
}
// The library's own handler would end this process when a client vanishes.
void ignoreIoError(IceConn)
{
}

} // namespace

int main()
{
    char error[256] = {};
    // Set before any connection exists. With a handler that returns, a lost connection comes back
    // from IceProcessMessages as an I/O error, which the loop handles.
    IceSetIOErrorHandler(ignoreIoError);
    if (!SmsInitialize("horavel-tests", "1.0", newClient, nullptr, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // Only the local transports are announced.
    std::string ids;
    for (int i = 0; i < count; ++i) {
        // ICE authenticates when the connection is set up and again when the XSMP protocol is set
        // up. This covers the first; the anyHost given to SmsInitialize covers the second.
        IceSetHostBasedAuthProc(listeners[i], anyHost);
        char* id = IceGetListenConnectionString(listeners[i]);
        // The lengths 6 and 5 are those of the prefixes, slash included. Two matches are joined as
        // "local/...,unix/...", the comma-separated form SESSION_MANAGER takes.
        if (std::strncmp(id, "local/", 6) == 0 || std::strncmp(id, "unix/", 5) == 0) {
            if (!ids.empty())
                ids += ',';
            ids += id;
        }
        std::free(id);
    }
    report(ids.c_str());

    // The pipe must exist before the handlers are installed, because they write to it.
    if (::pipe(g_pipe) != 0)
        return 1;
    for (int s : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT})
        std::signal(s, onSignal);

    for (;;) {
        // Rebuilt on each pass in a fixed order: the pipe at 0, the listeners from 1, the
        // connections from 1 + count. With two listeners the first connection is at index 3.
        std::vector<pollfd> fds;
        fds.push_back({g_pipe[0], POLLIN, 0});
        for (int i = 0; i < count; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        // A copy, so that index k keeps matching its pollfd while callbacks and accepts change
        // g_connections.
        const std::vector<IceConn> polled(g_connections);
        for (IceConn ice : polled)
            fds.push_back({IceConnectionNumber(ice), POLLIN, 0});
        // A signal interrupts poll, and its byte is then waiting in the pipe for the next pass.
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;

        if (fds[0].revents & POLLIN) {
            unsigned char signal = 0;
            // One byte is taken per pass. Further signals stay in the pipe and make the next poll
            // return at once.
            if (::read(g_pipe[0], &signal, 1) == 1) {
                if (signal == SIGTERM || signal == SIGINT) {
                    IceFreeListenObjs(count, listeners); // removes the socket files
                    return 0;
                }
                // Goes over a copy, so the loop stays valid if g_clients changes during a send.
                for (const Client& c : std::vector<Client>(g_clients)) {
                    if (signal == SIGUSR1)
                        SmsSaveYourself(c.sms, SmSaveBoth, True, SmInteractStyleNone, False);
                    else
                        SmsDie(c.sms);
                }
            }
        }
        for (int i = 0; i < count; ++i) {
            if (!(fds[1 + i].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            // The new connection is not in this pass's snapshot; its messages are read from the
            // next pass on.
            if (IceConn ice = IceAcceptConnection(listeners[i], &status); ice && status == IceAcceptSuccess)
                g_connections.push_back(ice);
        }
        for (std::size_t k = 0; k < polled.size(); ++k) {
            IceConn ice = polled[k];
            // A callback may have closed it meanwhile.
            if (!fds[1 + count + k].revents ||
                std::find(g_connections.begin(), g_connections.end(), ice) == g_connections.end())
                continue;
            if (IceProcessMessages(ice, nullptr, nullptr) != IceProcessMessagesIOError)
                continue;
            auto it = std::find_if(g_clients.begin(), g_clients.end(),
                                   [&](const Client& c) { return c.ice == ice; });
            if (it != g_clients.end()) {
                // A lost client goes through forget and prints "gone". A connection that never got
                // as far as XSMP is closed below without a line.
                forget(it->sms);
                continue;
            }
            g_connections.erase(std::remove(g_connections.begin(), g_connections.end(), ice),
                                g_connections.end());
            IceSetShutdownNegotiation(ice, False);
            IceCloseConnection(ice);
        }
    }
}
