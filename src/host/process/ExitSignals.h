#pragma once
// SIGTERM, SIGINT and SIGHUP turned into bytes on a socket. The handler only writes
// the signal's number; whoever watches readFd() (the event loop) decides what to do,
// outside the handler. Plain POSIX; one instance at a time.
#include <csignal>
#include <iterator>

namespace horavel::host {

class ExitSignals {
  public:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    // Creates the socket pair and installs the handlers.
    ExitSignals();
    // Puts the previous handlers back.
    ~ExitSignals();
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    // Readable when a signal has arrived; -1 when no socket could be made (the
    // signals then keep their previous handling).
    int readFd() const { return m_fds[0]; }
    // Reads everything that arrived; returns the last signal's number, or 0 for none.
    int take();

  private:
    int m_fds[2] = {-1, -1};
    struct sigaction m_previous[std::size(kSignals)] = {};
};

} // namespace horavel::host
