#pragma once
// One running Horavel per folder and user. The first start in a folder holds an
// exclusive lock on a file named after the folder (its device and inode) in a folder of
// the user's alone (see privateFolder()), and listens on a local socket named the same
// way beside it; a later start finds the lock taken and, through that socket, asks the
// holder to show its window. The lock goes with the process, kill -9 included.
//
// No other account can take that lock, reach the socket, take its name first or listen
// in its place; both ends also check that the other is the same user. The private
// folder is found from the user's id alone, never from the environment, so that every
// process of the user (the session's, cron's, `su -`'s, `env -i`'s, a systemd unit's)
// lands on the same lock and socket. The holder removes both files when it ends; those
// of a killed holder are taken over by the next. Nothing is ever put in the folder itself.
//
// The folder's own flock is taken too where it is free, so that a Horavel of another
// account in the same folder sees it is not alone there. Where another process holds
// it, that is said in one line on standard error, and not waited for: any account that
// may read the folder can flock it. Where the private folder's file system has no
// flock, an open-file-description record lock on the same file stands in for it.
// Plain POSIX; who holds a folder's flock is read from Linux's /proc/locks.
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
        Unavailable,   // no lock can be had (see problem())
    };
    // The ways of locking tried in turn, and where the private folder is looked for;
    // tests change them.
    struct Ways {
        bool flock = true;
        bool recordLock = true;
        // Where the private folder is made when the user has no runtime folder.
        std::string temp = "/tmp";
        // Whether the holder listens for later starts (a short-lived holder that only
        // changes the data file does not: a later start then simply waits for it).
        bool listen = true;
        // The users' runtime folders, each named by its uid (as logind makes them).
        std::string runtime = "/run/user";
    };

    // Another process holding the folder's own flock when the lock became ours.
    struct FolderLocker {
        pid_t pid = 0;            // 0 when it cannot be told
        std::optional<uid_t> uid; // its (effective) user, when known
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
    // starts; a failure to listen, and the folder's flock held by another process, are
    // each told on standard error in one line.
    explicit InstanceLock(const std::string& dir);
    InstanceLock(const std::string& dir, Ways ways);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }
    // Why state() is Unavailable, after the name of what stood in the way; else empty.
    const std::string& problem() const { return m_problem; }
    // Who held the folder's own flock when the lock became ours; nothing when nobody
    // did (it is then ours too), or the file system keeps no flock.
    const std::optional<FolderLocker>& folderLockedBy() const { return m_folderLocker; }
    // Whether no other process can be writing in the folder now: the lock is ours and
    // nobody else holds the folder's own flock (another account's Horavel may, and its
    // temporary files are then not ours to sweep).
    bool holdsFolderAlone() const { return m_state == State::Ours && !m_folderLocker; }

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

    // The user's own folder for the locks' files and the sockets: "horavel" in
    // `runtime`/<uid> when that is a folder of the user's alone (the runtime folder
    // logind gives each user while they have a session, or linger), else
    // "horavel-<uid>" in `temp`. $XDG_RUNTIME_DIR is not read: a process without it, or
    // with another one, must land on the same folder. Either is made when missing, then
    // used only if it is a real folder (not a link), the user's, closed to group and
    // others. Empty when neither can be had; `why` then says what stood in the way,
    // after the folder's name. A holder that started while the user had no runtime
    // folder is still found, in the one in `temp`, by a start that has one.
    static std::string privateFolder(const std::string& runtime, const std::string& temp,
                                     std::string* why = nullptr);

  private:
    enum class Attempt { Taken, Held, Impossible };
    Attempt tryLock();
    Attempt lockIn(const std::string& folder, bool create, int& fd, std::string* why) const;
    Attempt lockOpenFile(int fd) const;
    void holdFolder();
    void listen();

    Ways m_ways;
    State m_state = State::Unavailable;
    int m_dirFd = -1;  // the folder itself, for its own flock
    int m_lockFd = -1; // the lock's file, locked
    int m_listenFd = -1;
    dev_t m_dev = 0; // the folder's identity
    ino_t m_ino = 0;
    std::string m_folder;   // the private folder, or empty
    std::string m_fallback; // the one in `temp`, when m_folder is the runtime folder's and it exists
    std::string m_problem;  // why there is no lock
    std::string m_name;     // the folder's device and inode, for the file names
    std::string m_socketPath;
    std::optional<FolderLocker> m_folderLocker;
};

} // namespace horavel::host
