#pragma once
// One running Horavel per folder. The first start in a folder holds an exclusive
// lock on it (flock on the folder's descriptor) and listens on a local socket named
// after the folder; a later start finds the lock taken and, through that socket, asks
// the holder to show its window. The lock goes with the process, kill -9 included.
// The socket is a file in a folder of the user's alone (see privateFolder()), so no
// other account can reach it, take its name first or listen in its place; both ends
// also check that the other is the same user. The holder removes the file when it
// ends; one left by a holder that was killed is replaced by the next holder. The
// socket never lives in the folder itself. Where the folder's file system has no
// flock, an open-file-description record lock on a small file named after the
// folder, in the same private folder, stands in for it. Plain POSIX.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace horavel::host {

class InstanceLock {
  public:
    enum class State {
        Ours,          // this process holds the folder
        HeldElsewhere, // another process holds it
        Unavailable,   // the folder cannot be locked here (unreadable, or no lock at all)
    };
    // The ways of locking tried in turn, and where the private folder is made when
    // $XDG_RUNTIME_DIR will not do; tests change them.
    struct Ways {
        bool flock = true;
        bool recordLock = true;
        std::string temp = "/tmp";
        // Whether the holder listens for later starts (a short-lived holder that only
        // changes the data file does not: a later start then simply waits for it).
        bool listen = true;
    };

    // A request a later start sent, answered once (or closed unanswered when dropped).
    class Request {
      public:
        Request(int fd, std::string line) : m_fd(fd), m_line(std::move(line)) {}
        ~Request();
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;
        // The request's line, without its line end.
        const std::string& line() const { return m_line; }
        // Sends `reply` and closes; false when the asker had gone.
        bool answer(std::string_view reply);

      private:
        int m_fd;
        std::string m_line;
    };
    // The request of a later start that only asks for the window, and its answer.
    static constexpr std::string_view kShowRequest = "show";
    static constexpr std::string_view kShown = "shown\n";

    // Tries to lock `dir`. When the lock is ours, also starts listening for later
    // starts; a failure to listen is told on standard error in one line.
    explicit InstanceLock(const std::string& dir);
    InstanceLock(const std::string& dir, Ways ways);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }

    // The holder's side. Readable when a later start is waiting; -1 when there is no
    // socket (the folder is still ours, but nobody can reach us).
    int listenFd() const { return m_listenFd; }
    // Takes every waiting request: hands each to `take`, which answers it now or later.
    // A connection from another user is closed unread. A request is one line, sent as
    // the asker connects: it is waited for a moment at most. Returns how many were
    // taken.
    int serve(const std::function<void(std::unique_ptr<Request>)>& take);
    // Answers every waiting request for the window: calls `show` for each, then tells
    // the asker it was done; any other request is closed unanswered. Returns how many
    // were answered.
    int serve(const std::function<void()>& show);

    // A later start's side (state() == HeldElsewhere): asks the holder to show its
    // window and waits up to `wait` for its answer. True when it answered. Should the
    // holder end meanwhile, the folder becomes ours instead: state() turns Ours, the
    // socket listens, and this returns false. A listener that is not the same user is
    // not believed: it is left at once, as a holder that does not answer.
    bool askHolderToShow(std::chrono::milliseconds wait);
    // The same for any request (one line, with its line end): the holder's whole
    // answer, once it has closed the connection; nothing when it did not answer within
    // `wait`, or the folder became ours.
    std::optional<std::string> ask(std::string_view request, std::chrono::milliseconds wait);

    // The socket's file for this folder (the holder's, or the one a later start asks
    // through); empty when the user has no private folder.
    const std::string& socketPath() const { return m_socketPath; }

    // The user's own folder for the sockets and the record locks' files: "horavel" in
    // $XDG_RUNTIME_DIR when that is a folder of the user's alone, else "horavel-<uid>"
    // in `temp`. Either is made when missing, then used only if it is a real folder
    // (not a link), the user's, closed to group and others. Empty when neither can be
    // had; `why` then says what stood in the way, after the folder's name.
    static std::string privateFolder(const std::string& temp, std::string* why = nullptr);

  private:
    enum class Attempt { Taken, Held, Impossible };
    Attempt tryLock();
    Attempt tryRecordLock();
    void listen();

    Ways m_ways;
    State m_state = State::Unavailable;
    int m_dirFd = -1;
    int m_lockFileFd = -1;
    int m_listenFd = -1;
    std::string m_folder;        // the private folder, or empty
    std::string m_folderProblem; // why there is none
    std::string m_name;          // the folder's device and inode, for the file names
    std::string m_socketPath;
};

} // namespace horavel::host
