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
// The record lock's file is the user's alone.
constexpr mode_t kLockFilePermissions = S_IRUSR | S_IWUSR;

// The longest name a socket gets in the private folder: "/", then the folder's
// device and inode in hex.
constexpr std::size_t kLongestName = 1 + 16 + 1 + 16;
// Said of a private folder that another account could enter, or that is not one.
constexpr char kNotPrivate[] = "not a folder of this user's alone";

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

std::string InstanceLock::privateFolder(const std::string& temp, std::string* why)
{
    // The runtime folder the session gave the user, when it is really the user's
    // alone; its "horavel" is made there. Otherwise one of the user's own in `temp`.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        std::string folder = std::string(runtime) + "/horavel";
        if (roomForSocket(folder) && ownFolder(runtime, false, nullptr) && ownFolder(folder, true, nullptr))
            return folder;
    }
    std::string folder = temp + "/horavel-" + std::to_string(::geteuid());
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
    m_dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st = {};
    if (m_dirFd < 0 || ::fstat(m_dirFd, &st) != 0)
        return;
    char name[kLongestName + 1];
    std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    m_name = name;
    m_folder = privateFolder(m_ways.temp, &m_folderProblem);
    if (!m_folder.empty())
        m_socketPath = m_folder + "/" + m_name;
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
    if (m_listenFd >= 0) {
        // While the lock is still ours: once it is gone, the name may be the next
        // holder's.
        ::unlink(m_socketPath.c_str());
        ::close(m_listenFd);
    }
    if (m_lockFileFd >= 0)
        ::close(m_lockFileFd); // releases a record lock
    if (m_dirFd >= 0)
        ::close(m_dirFd); // releases the lock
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
    if (m_socketPath.empty() || !socketAddress(m_socketPath, addr)) {
        cannot(m_folderProblem);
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
    if (m_ways.flock) {
        int result;
        do
            result = ::flock(m_dirFd, LOCK_EX | LOCK_NB);
        while (result != 0 && errno == EINTR);
        if (result == 0)
            return Attempt::Taken;
        if (errno == EWOULDBLOCK)
            return Attempt::Held;
        // ENOLCK, EOPNOTSUPP, EINVAL...: this file system keeps no flock.
    }
    return m_ways.recordLock ? tryRecordLock() : Attempt::Impossible;
}

InstanceLock::Attempt InstanceLock::tryRecordLock()
{
#ifdef F_OFD_SETLK
    if (m_lockFileFd < 0) {
        // Named after the folder, like the socket, in the user's private folder (where
        // nobody else can put a file or a link under that name first).
        if (m_folder.empty())
            return Attempt::Impossible;
        const std::string path = m_folder + "/" + m_name + ".lock";
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockFilePermissions);
        struct stat st = {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            if (fd >= 0)
                ::close(fd);
            return Attempt::Impossible;
        }
        m_lockFileFd = fd;
    }
    // An open file description's lock: held by this descriptor, not the whole process,
    // and gone with it, kill -9 included.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int result;
    do
        result = ::fcntl(m_lockFileFd, F_OFD_SETLK, &lock);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return Attempt::Taken;
    return errno == EAGAIN || errno == EACCES ? Attempt::Held : Attempt::Impossible;
#else
    return Attempt::Impossible;
#endif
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
    sockaddr_un addr;
    if (m_state != State::HeldElsewhere || !socketAddress(m_socketPath, addr))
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
        //    process is believed.
        if (fd < 0) {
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
