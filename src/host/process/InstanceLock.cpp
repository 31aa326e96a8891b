#include "InstanceLock.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace horavel::host {

namespace {

// The longest request line taken: a project's name may be long, but not without end.
constexpr std::size_t kLongestRequest = 1 << 20;
// How long the holder waits for a request line after the connection came.
constexpr int kRequestWaitMs = 200;
// Later starts that may wait to be answered at once; more are refused and ask again.
constexpr int kPendingStarts = 8;
// How long a later start waits at a time for the holder's answer or its lock, so that
// a holder that ends meanwhile is noticed soon.
constexpr std::chrono::milliseconds kWaitSlice{50};
// The lock's file is the user's alone.
constexpr mode_t kLockFilePermissions = S_IRUSR | S_IWUSR;
// How often a lock's file that its holder removed meanwhile is opened again.
constexpr int kLockFileTries = 8;

// The longest name a socket gets in the private folder: "/", then the folder's
// device and inode in hex.
constexpr std::size_t kLongestName = 1 + 16 + 1 + 16;
// Said of a private folder that another account could enter, or that is not one.
constexpr char kNotPrivate[] = "not a folder of this user's alone";
// Said of a lock's file that is not one.
constexpr char kNotOwnFile[] = "not a file of this user's";

// Whether a socket's name still fits in an address after `folder`.
bool roomForSocket(const std::string& folder)
{
    return folder.size() + kLongestName < sizeof sockaddr_un::sun_path;
}

bool failed(std::string* why, const std::string& path, const char* problem)
{
    if (why)
        *why = path + ": " + problem;
    return false;
}

// Whether `path` is a folder of this user's alone: a real folder (a link is not
// followed), the user's, which the user may enter and change and nobody else may
// even read. With `make`, it is made first where missing.
bool ownFolder(const std::string& path, bool make, std::string* why)
{
    if (make) {
        // A umask may have taken some of the owner's rights from a folder just made
        // (a link put in its place meanwhile is not followed).
        if (::mkdir(path.c_str(), S_IRWXU) == 0)
            ::fchmodat(AT_FDCWD, path.c_str(), S_IRWXU, AT_SYMLINK_NOFOLLOW);
        else if (errno != EEXIST)
            return failed(why, path, std::strerror(errno));
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failed(why, path, errno == ELOOP ? kNotPrivate : std::strerror(errno));
    struct stat st = {};
    const bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
                     (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 && (st.st_mode & S_IRWXU) == S_IRWXU;
    ::close(fd);
    return own || failed(why, path, kNotPrivate);
}

bool socketAddress(const std::string& path, sockaddr_un& addr)
{
    addr = {};
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether the process at the other end of `fd` is this user's (its effective uid
// when it connected, or listened, against ours).
bool sameUser(int fd)
{
#ifdef SO_PEERCRED
    ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(fd, &uid, &gid) == 0 && uid == ::geteuid();
#endif
}

} // namespace

namespace {

// The temporary folder's private folder of this user's.
std::string tempFolder(const std::string& temp)
{
    return temp + "/horavel-" + std::to_string(::geteuid());
}

// The one in the user's runtime folder, made when missing; empty when that will not do.
std::string runtimeFolder(const std::string& runtime)
{
    const std::string own = runtime + "/" + std::to_string(::geteuid());
    std::string folder = own + "/horavel";
    if (runtime.empty() || runtime[0] != '/' || !roomForSocket(folder) || !ownFolder(own, false, nullptr) ||
        !ownFolder(folder, true, nullptr))
        return {};
    return folder;
}

// Who holds the flock of the file `dev`/`ino`, as Linux lists its locks ("1: FLOCK
// ADVISORY WRITE 4242 08:01:1234 0 EOF"; a waiter's line has "->" before FLOCK), and
// the process's effective user, from its status (its /proc entry's owner is root's
// once it has changed its user without a new program since).
InstanceLock::FolderLocker folderLocker(dev_t dev, ino_t ino)
{
    InstanceLock::FolderLocker locker;
    std::FILE* locks = std::fopen("/proc/locks", "re");
    if (!locks)
        return locker;
    char line[256];
    while (std::fgets(line, sizeof line, locks)) {
        char kind[16] = {};
        char file[64] = {};
        long pid = 0;
        unsigned int fileMajor = 0;
        unsigned int fileMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line, "%*d: %15s %*s %*s %ld %63s", kind, &pid, file) != 3 ||
            std::strcmp(kind, "FLOCK") != 0 ||
            std::sscanf(file, "%x:%x:%llu", &fileMajor, &fileMinor, &inode) != 3)
            continue;
        if (fileMajor == major(dev) && fileMinor == minor(dev) && inode == ino && pid > 0) {
            locker.pid = static_cast<pid_t>(pid);
            break;
        }
    }
    std::fclose(locks);
    if (locker.pid <= 0)
        return locker;
    std::FILE* status = std::fopen(("/proc/" + std::to_string(locker.pid) + "/status").c_str(), "re");
    if (!status)
        return locker;
    while (std::fgets(line, sizeof line, status)) {
        unsigned long real = 0;
        unsigned long effective = 0;
        if (std::sscanf(line, "Uid: %lu %lu", &real, &effective) == 2) {
            locker.uid = static_cast<uid_t>(effective);
            break;
        }
    }
    std::fclose(status);
    return locker;
}

} // namespace

std::string InstanceLock::privateFolder(const std::string& runtime, const std::string& temp, std::string* why)
{
    // Only what the user's id names: the environment differs from one process of the
    // user's to the next (cron, su -, env -i, a systemd unit), the folder must not.
    if (std::string folder = runtimeFolder(runtime); !folder.empty())
        return folder;
    std::string folder = tempFolder(temp);
    if (!roomForSocket(folder)) {
        failed(why, folder, std::strerror(ENAMETOOLONG));
        return {};
    }
    if (!ownFolder(folder, true, why))
        return {};
    return folder;
}

InstanceLock::InstanceLock(const std::string& dir) : InstanceLock(dir, Ways{})
{
}

InstanceLock::InstanceLock(const std::string& dir, Ways ways) : m_ways(std::move(ways))
{
    // Opened first, so that its flock, a lower descriptor, goes before the lock as the
    // process ends (kill -9 too): the next holder must not find the folder locked by us.
    // A folder that can be entered but not read is locked all the same, without it.
    m_dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st = {};
    if ((m_dirFd >= 0 ? ::fstat(m_dirFd, &st) : ::stat(dir.c_str(), &st)) != 0) {
        m_problem = dir + ": " + std::strerror(errno);
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        m_problem = dir + ": " + std::strerror(ENOTDIR);
        return;
    }
    m_dev = st.st_dev;
    m_ino = st.st_ino;
    char name[kLongestName + 1];
    std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    m_name = name;
    m_folder = privateFolder(m_ways.runtime, m_ways.temp, &m_problem);
    if (m_folder.empty())
        return;
    m_socketPath = m_folder + "/" + m_name;
    if (const std::string fallback = tempFolder(m_ways.temp);
        fallback != m_folder && ownFolder(fallback, false, nullptr))
        m_fallback = fallback;
    switch (tryLock()) {
    case Attempt::Taken:
        m_state = State::Ours;
        if (m_ways.listen)
            listen();
        break;
    case Attempt::Held:
        m_state = State::HeldElsewhere;
        break;
    case Attempt::Impossible:
        break;
    }
}

InstanceLock::~InstanceLock()
{
    // The names are let go while the lock is still ours: once it is gone, they may be
    // the next holder's.
    if (m_listenFd >= 0) {
        ::unlink(m_socketPath.c_str());
        ::close(m_listenFd);
    }
    if (m_lockFd >= 0)
        ::unlink((m_folder + "/" + m_name + ".lock").c_str());
    if (m_dirFd >= 0)
        ::close(m_dirFd); // releases the folder's flock, before the lock
    if (m_lockFd >= 0)
        ::close(m_lockFd); // releases the lock
}

void InstanceLock::listen()
{
    // Without the socket the folder stays locked, but a later start would say this
    // Horavel does not answer: the user is told why.
    auto cannot = [](const std::string& what) {
        std::fprintf(stderr, "horavel: later starts in this folder cannot reach this Horavel: %s\n",
                     what.c_str());
    };
    sockaddr_un addr;
    if (!socketAddress(m_socketPath, addr)) {
        cannot(m_socketPath + ": " + std::strerror(ENAMETOOLONG));
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        cannot(m_socketPath + ": " + std::strerror(errno));
        return;
    }
    // Only the folder's holder binds this name, and the lock is ours: a file left
    // under it is a killed holder's.
    ::unlink(m_socketPath.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, kPendingStarts) != 0) {
        const int error = errno;
        ::close(fd);
        cannot(m_socketPath + ": " + std::strerror(error));
        return;
    }
    m_listenFd = fd;
}

InstanceLock::Request::~Request()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InstanceLock::Request::answer(std::string_view reply)
{
    if (m_fd < 0)
        return false;
    bool sent = true;
    // The asker may have given up already; that is no reason for a SIGPIPE. The
    // socket does not block: a reply larger than its buffer waits a moment for room.
    while (!reply.empty()) {
        const ssize_t n = ::send(m_fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        if (n > 0) {
            reply.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        pollfd p = {m_fd, POLLOUT, 0};
        if (n < 0 &&
            (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && ::poll(&p, 1, 1000) == 1)))
            continue;
        sent = false;
        break;
    }
    ::close(m_fd);
    m_fd = -1;
    return sent;
}

namespace {

// The request line of a connection just taken: what comes before its line end, waited
// for a moment at most. A connection that sends nothing at all and stays is taken as a
// request for the window (as later starts asked before they sent anything); nothing
// for one that closed, or sent a line too long or not ended in time.
std::optional<std::string> requestLine(int fd)
{
    std::string line;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kRequestWaitMs);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            line.append(buffer, static_cast<std::size_t>(n));
            if (const std::size_t end = line.find('\n'); end != std::string::npos) {
                line.resize(end);
                return line;
            }
            if (line.size() > kLongestRequest)
                return std::nullopt;
            continue;
        }
        if (n == 0)
            return std::nullopt; // gone
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p = {fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0)
            return line.empty() ? std::optional<std::string>(std::string(InstanceLock::kShowRequest))
                                : std::nullopt;
    }
}

} // namespace

int InstanceLock::serve(const std::function<void(std::unique_ptr<Request>)>& take)
{
    int taken = 0;
    if (m_listenFd < 0)
        return taken;
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return taken; // EAGAIN: nobody else waiting
        }
        // Another user's connection is closed before anything is read, shown or said.
        std::optional<std::string> line;
        if (sameUser(fd))
            line = requestLine(fd);
        if (!line) {
            ::close(fd);
            continue;
        }
        ++taken;
        take(std::make_unique<Request>(fd, std::move(*line)));
    }
}

int InstanceLock::serve(const std::function<void()>& show)
{
    int answered = 0;
    serve([&](std::unique_ptr<Request> request) {
        if (request->line() != kShowRequest)
            return;
        if (show)
            show();
        answered += request->answer(kShown) ? 1 : 0;
    });
    return answered;
}

InstanceLock::Attempt InstanceLock::tryLock()
{
    if (m_folder.empty())
        return Attempt::Impossible;
    // What stands in the way is told of a start that finds no lock at all.
    const Attempt own =
        lockIn(m_folder, true, m_lockFd, m_state == State::Unavailable ? &m_problem : nullptr);
    m_socketPath = m_folder + "/" + m_name;
    if (own != Attempt::Taken)
        return own;
    // A holder that started while the user had no runtime folder locked, and listens,
    // in the temporary folder's: it is still the folder's holder. Its file is only
    // looked at, not made; one left behind is removed while locked, as its holder would.
    if (!m_fallback.empty()) {
        int fd = -1;
        const Attempt there = lockIn(m_fallback, false, fd, nullptr);
        if (there == Attempt::Held) {
            ::unlink((m_folder + "/" + m_name + ".lock").c_str());
            ::close(m_lockFd);
            m_lockFd = -1;
            m_socketPath = m_fallback + "/" + m_name;
            return Attempt::Held;
        }
        if (there == Attempt::Taken) {
            ::unlink((m_fallback + "/" + m_name + ".lock").c_str());
            ::close(fd);
        }
    }
    holdFolder();
    return Attempt::Taken;
}

InstanceLock::Attempt InstanceLock::lockIn(const std::string& folder, bool create, int& fd,
                                           std::string* why) const
{
    // Only the private folder's owner can put a file there, or a link, under this name.
    const std::string path = folder + "/" + m_name + ".lock";
    for (int tries = 0; tries < kLockFileTries; ++tries) {
        const int file = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0),
                                kLockFilePermissions);
        if (file < 0) {
            failed(why, path, std::strerror(errno));
            return Attempt::Impossible;
        }
        struct stat st = {};
        if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            ::close(file);
            failed(why, path, kNotOwnFile);
            return Attempt::Impossible;
        }
        const Attempt attempt = lockOpenFile(file);
        if (attempt != Attempt::Taken) {
            ::close(file);
            if (attempt == Attempt::Impossible)
                failed(why, path, "no lock is kept on this file system");
            return attempt;
        }
        // Its holder removes the file, while locked, as it ends: a file locked after
        // that is nobody's lock any more, the one under its name now is.
        struct stat now = {};
        if (::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
            fd = file;
            return Attempt::Taken;
        }
        ::close(file);
    }
    // Holders that keep ending as this start comes: it asks, and tries again.
    return Attempt::Held;
}

InstanceLock::Attempt InstanceLock::lockOpenFile(int fd) const
{
    if (m_ways.flock) {
        int result;
        do
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        while (result != 0 && errno == EINTR);
        if (result == 0)
            return Attempt::Taken;
        if (errno == EWOULDBLOCK)
            return Attempt::Held;
        // ENOLCK, EOPNOTSUPP, EINVAL...: this file system keeps no flock.
    }
    if (!m_ways.recordLock)
        return Attempt::Impossible;
#ifdef F_OFD_SETLK
    // An open file description's lock: held by this descriptor, not the whole process,
    // and gone with it, kill -9 included.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int result;
    do
        result = ::fcntl(fd, F_OFD_SETLK, &lock);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return Attempt::Taken;
    return errno == EAGAIN || errno == EACCES ? Attempt::Held : Attempt::Impossible;
#else
    return Attempt::Impossible;
#endif
}

void InstanceLock::holdFolder()
{
    if (!m_ways.flock || m_dirFd < 0)
        return;
    int result;
    do
        result = ::flock(m_dirFd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    // Taken, it is kept until the end; where there is no flock, there is nothing to tell.
    if (result == 0 || errno != EWOULDBLOCK)
        return;
    // Not a Horavel of this user's (those lock in the private folder): another
    // account's, which might equally be one that only keeps others out.
    m_folderLocker = folderLocker(m_dev, m_ino);
    std::string who = "another process";
    if (m_folderLocker->uid && *m_folderLocker->uid != ::geteuid())
        who = "another account (uid " + std::to_string(*m_folderLocker->uid) + ", process " +
              std::to_string(m_folderLocker->pid) + ")";
    else if (m_folderLocker->pid > 0)
        who = "process " + std::to_string(m_folderLocker->pid) + " of this user's";
    std::fprintf(stderr, "horavel: this folder is also locked by %s; Horavel does not wait for it\n",
                 who.c_str());
}

bool InstanceLock::askHolderToShow(std::chrono::milliseconds wait)
{
    const std::optional<std::string> answer = ask(std::string(kShowRequest) + "\n", wait);
    return answer && *answer == kShown;
}

std::optional<std::string> InstanceLock::ask(std::string_view request, std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    auto sliceMs = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return static_cast<int>(std::clamp<long long>(left.count(), 0, kWaitSlice.count()));
    };
    if (m_state != State::HeldElsewhere)
        return std::nullopt;

    int fd = -1;
    std::string answer;
    bool closed = false;
    for (;;) {
        // A holder that ended meanwhile (or was ending when asked) leaves the folder
        //    to this start.
        if (tryLock() == Attempt::Taken) {
            if (fd >= 0)
                ::close(fd);
            m_state = State::Ours;
            if (m_ways.listen)
                listen();
            return std::nullopt;
        }
        // Connect, and send the request. The holder takes the lock just before it
        //    starts listening, so a refused connection is tried again; so is a full
        //    queue (not waited for, the socket does not block). Only the same user's
        //    process is believed. The socket is beside the holder's lock (tryLock()).
        if (fd < 0) {
            sockaddr_un addr;
            if (!socketAddress(m_socketPath, addr))
                return std::nullopt;
            fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0)
                return std::nullopt;
            const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
            if (connected && !sameUser(fd)) {
                ::close(fd);
                return std::nullopt;
            }
            // A refused connection, or one that took no request: tried again.
            if (!connected || ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
                                  static_cast<ssize_t>(request.size())) {
                ::close(fd);
                fd = -1;
            }
        }
        // The answer ends when the holder closes; wait for it a slice at a time.
        const int slice = sliceMs();
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(slice));
        } else {
            pollfd p = {fd, POLLIN, 0};
            if (::poll(&p, 1, slice) == 1) {
                char buffer[4096];
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0)
                    answer.append(buffer, static_cast<std::size_t>(n));
                if (n == 0 && !answer.empty()) {
                    closed = true;
                    break;
                }
                if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                    // Closed unanswered: the holder may be ending. Ask again (or take
                    // the folder) after a slice.
                    ::close(fd);
                    fd = -1;
                    answer.clear();
                    std::this_thread::sleep_for(std::chrono::milliseconds(slice));
                }
            }
        }
        if (slice == 0)
            break;
    }
    if (fd >= 0)
        ::close(fd);
    if (!closed)
        return std::nullopt;
    return answer;
}

} // namespace horavel::host
