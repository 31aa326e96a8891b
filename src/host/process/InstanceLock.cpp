#include "InstanceLock.h"

#include <algorithm>
#include <cerrno>
#include <climits>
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

namespace {

constexpr char kAnswer[] = "shown\n";
constexpr std::size_t kAnswerSize = sizeof kAnswer - 1;
// Later starts that may wait to be answered at once; more are refused and ask again.
constexpr int kPendingStarts = 8;
// How long a later start waits at a time for the holder's answer or its lock, so that
// a holder that ends meanwhile is noticed soon.
constexpr std::chrono::milliseconds kWaitSlice{50};
// The record lock's file is the user's alone.
constexpr mode_t kLockFilePermissions = S_IRUSR | S_IWUSR;

// The socket's address for a folder and the current user. `path` receives the file's
// name where the address is a file; it stays empty for an abstract name.
bool socketAddress(dev_t dev, ino_t ino, sockaddr_un& addr, socklen_t& length, std::string& path)
{
    char name[96];
    std::snprintf(name, sizeof name, "horavel-%lu-%llx-%llx", static_cast<unsigned long>(::getuid()),
                  static_cast<unsigned long long>(dev), static_cast<unsigned long long>(ino));
    addr = {};
    addr.sun_family = AF_UNIX;
#ifdef __linux__
    // Abstract: a leading zero byte, then the name; nothing on disk.
    const std::size_t size = std::strlen(name);
    std::memcpy(addr.sun_path + 1, name, size);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
    path.clear();
    return true;
#else
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    path = std::string(runtime) + "/" + name;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    length = static_cast<socklen_t>(sizeof addr);
    return true;
#endif
}

bool sameUser(int fd)
{
#ifdef SO_PEERCRED
    ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(fd, &uid, &gid) == 0 && uid == ::getuid();
#endif
}

} // namespace

InstanceLock::InstanceLock(const std::string& dir) : InstanceLock(dir, Ways{})
{
}

InstanceLock::InstanceLock(const std::string& dir, Ways ways) : m_ways(ways)
{
    m_dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st = {};
    if (m_dirFd < 0 || ::fstat(m_dirFd, &st) != 0)
        return;
    m_dev = st.st_dev;
    m_ino = st.st_ino;
    switch (tryLock()) {
    case Attempt::Taken:
        m_state = State::Ours;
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
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    if (!m_socketPath.empty())
        ::unlink(m_socketPath.c_str());
    if (m_lockFileFd >= 0)
        ::close(m_lockFileFd); // releases a record lock
    if (m_dirFd >= 0)
        ::close(m_dirFd); // releases the lock
}

void InstanceLock::listen()
{
    sockaddr_un addr;
    socklen_t length = 0;
    std::string path;
    if (!socketAddress(m_dev, m_ino, addr, length, path))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    // A file left by a holder killed earlier is stale: only the lock's holder binds.
    if (!path.empty())
        ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), length) != 0 ||
        ::listen(fd, kPendingStarts) != 0) {
        ::close(fd);
        return;
    }
    m_listenFd = fd;
    m_socketPath = path;
}

int InstanceLock::serve(const std::function<void()>& show)
{
    int answered = 0;
    if (m_listenFd < 0)
        return answered;
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return answered; // EAGAIN: nobody else waiting
        }
        if (sameUser(fd)) {
            if (show)
                show();
            // The asker may have given up already; that is no reason for a SIGPIPE.
            if (::send(fd, kAnswer, kAnswerSize, MSG_NOSIGNAL) == static_cast<ssize_t>(kAnswerSize))
                ++answered;
        }
        ::close(fd);
    }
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
        // Named after the folder, like the socket, in the user's own runtime folder (a
        // local file system that locks), or in /tmp, where the file must be the user's.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        char path[PATH_MAX];
        std::snprintf(path, sizeof path, "%s/horavel-%lu-%llx-%llx.lock",
                      runtime && *runtime ? runtime : "/tmp", static_cast<unsigned long>(::getuid()),
                      static_cast<unsigned long long>(m_dev), static_cast<unsigned long long>(m_ino));
        const int fd = ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockFilePermissions);
        struct stat st = {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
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
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    auto sliceMs = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return static_cast<int>(std::clamp<long long>(left.count(), 0, kWaitSlice.count()));
    };
    sockaddr_un addr;
    socklen_t length = 0;
    std::string path;
    if (m_state != State::HeldElsewhere || !socketAddress(m_dev, m_ino, addr, length, path))
        return false;

    int fd = -1;
    char answer[sizeof kAnswer] = {};
    std::size_t got = 0;
    for (;;) {
        // A holder that ended meanwhile (or was ending when asked) leaves the folder
        //    to this start.
        if (tryLock() == Attempt::Taken) {
            if (fd >= 0)
                ::close(fd);
            m_state = State::Ours;
            listen();
            return false;
        }
        // Connect. The holder takes the lock just before it starts listening, so a
        //    refused connection is tried again. Only the same user's process is believed.
        if (fd < 0) {
            fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return false;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), length) != 0) {
                ::close(fd);
                fd = -1;
            } else if (!sameUser(fd)) {
                ::close(fd);
                return false;
            }
        }
        // The connection itself is the request; wait for the answer a slice at a time.
        const int slice = sliceMs();
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(slice));
        } else {
            pollfd p = {fd, POLLIN, 0};
            if (::poll(&p, 1, slice) == 1) {
                const ssize_t n = ::read(fd, answer + got, kAnswerSize - got);
                if (n > 0)
                    got += static_cast<std::size_t>(n);
                if (got == kAnswerSize)
                    break;
                if (n == 0 || (n < 0 && errno != EINTR)) {
                    // Closed unanswered: the holder may be ending. Ask again (or take
                    // the folder) after a slice.
                    ::close(fd);
                    fd = -1;
                    got = 0;
                    std::this_thread::sleep_for(std::chrono::milliseconds(slice));
                }
            }
        }
        if (slice == 0)
            break;
    }
    if (fd >= 0)
        ::close(fd);
    return got == kAnswerSize && std::memcmp(answer, kAnswer, kAnswerSize) == 0;
}
