#pragma once
// One running Horavel per folder. The first start in a folder holds an exclusive
// lock on it (flock on the folder's descriptor) and listens on a local socket named
// after the folder; a later start finds the lock taken and, through that socket, asks
// the holder to show its window. The lock and the socket go with the process, kill -9
// included. On Linux the socket's name is abstract, so no file is left anywhere; the
// socket never lives in the folder itself. Where the folder's file system has no flock,
// an open-file-description record lock on a small file named after the folder, in the
// user's runtime folder, stands in for it. Plain POSIX.
#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>

class InstanceLock {
  public:
    enum class State {
        Ours,          // this process holds the folder
        HeldElsewhere, // another process holds it
        Unavailable,   // the folder cannot be locked here (unreadable, or no lock at all)
    };
    // The ways of locking tried in turn; tests leave some out.
    struct Ways {
        bool flock = true;
        bool recordLock = true;
    };

    // Tries to lock `dir`. When the lock is ours, also starts listening for later starts.
    explicit InstanceLock(const std::string& dir);
    InstanceLock(const std::string& dir, Ways ways);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }

    // The holder's side. Readable when a later start is waiting; -1 when there is no
    // socket (the folder is still ours, but nobody can reach us).
    int listenFd() const { return m_listenFd; }
    // Answers every waiting request: calls `show` for each, then tells the asker it was
    // done. Requests from another user are turned away unanswered. Returns how many
    // were answered. Never blocks.
    int serve(const std::function<void()>& show);

    // A later start's side (state() == HeldElsewhere): asks the holder to show its
    // window and waits up to `wait` for its answer. True when it answered. Should the
    // holder end meanwhile, the folder becomes ours instead: state() turns Ours, the
    // socket listens, and this returns false.
    bool askHolderToShow(std::chrono::milliseconds wait);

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
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    std::string m_socketPath; // a file only where there is no abstract namespace
};
