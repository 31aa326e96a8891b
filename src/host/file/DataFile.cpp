#include "DataFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace horavel::host {

namespace {

// Closes the handle on every way out.
struct HandleCloser {
    int& fd;
    ~HandleCloser()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// Symbolic links followed before giving up, as the kernel does.
constexpr int kMaxLinkDepth = 40;
// Temporary names tried (one per attempt number) before a save gives up: each is taken
// only by a save of this process that is still going, or one that a crash left.
constexpr int kTemporaryNameAttempts = 100;
// The most digits of a process id in a temporary name: more would not fit a pid_t.
constexpr std::size_t kMaxProcessIdDigits = 9;
// The bits of a file's mode that a replacement keeps: permissions, set-id and sticky.
constexpr mode_t kModeBits = S_ISUID | S_ISGID | S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO;

std::string folderOf(const std::string& name)
{
    const auto slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// "dir/" for "dir/name", "" for a bare name.
std::string prefixOf(const std::string& name)
{
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string baseOf(const std::string& name)
{
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The hidden name a save of `name` writes first: ".<base>.<pid>.<attempt>.tmp".
std::string temporaryName(const std::string& name, int attempt)
{
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld.%d.tmp", static_cast<long>(::getpid()), attempt);
    return prefixOf(name) + "." + baseOf(name) + suffix;
}

// The process id in a temporary name of `base`, or -1 when `entry` is not one.
long temporaryOwner(const std::string& entry, const std::string& base)
{
    const std::string head = "." + base + ".";
    const std::string tail = ".tmp";
    if (entry.size() <= head.size() + tail.size() || entry.compare(0, head.size(), head) != 0 ||
        entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0)
        return -1;
    const std::string middle = entry.substr(head.size(), entry.size() - head.size() - tail.size());
    const auto dot = middle.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == middle.size())
        return -1;
    for (std::size_t i = 0; i < middle.size(); ++i)
        if (i != dot && (middle[i] < '0' || middle[i] > '9'))
            return -1;
    if (dot > kMaxProcessIdDigits)
        return -1; // longer than any process id
    return std::stol(middle.substr(0, dot));
}

bool writeAll(int fd, const char* data, std::uint32_t count)
{
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, data + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::uint32_t>(n);
    }
    return true;
}

// Writes a large file's content to the disk straight from the caller's memory where the
// file system takes direct I/O and the memory begins on a page boundary: through the
// page cache the whole content would first be copied there, and for a long list saved
// every few seconds that copy is most of what a save costs. Whole pages go directly,
// the rest through the cache; whatever the file system refuses on the way is written
// again the usual way, from the start.
bool writeContent(int fd, const char* data, std::uint32_t count)
{
#ifdef O_DIRECT
    constexpr std::uint32_t kDirectFrom = 1u << 20;
    constexpr std::uint32_t kPage = 4096;
    const std::uint32_t pages = count / kPage * kPage;
    const int flags = ::fcntl(fd, F_GETFL);
    if (count >= kDirectFrom && reinterpret_cast<std::uintptr_t>(data) % kPage == 0 && flags >= 0 &&
        ::fcntl(fd, F_SETFL, flags | O_DIRECT) == 0) {
        const bool direct = writeAll(fd, data, pages);
        const int directError = errno;
        if (::fcntl(fd, F_SETFL, flags) != 0)
            return false;
        if (direct)
            return writeAll(fd, data + pages, count - pages);
        if (directError != EINVAL || ::lseek(fd, 0, SEEK_SET) != 0 || ::ftruncate(fd, 0) != 0)
            return false;
    }
#endif
    return writeAll(fd, data, count);
}

// Why a file that is there is not read: EISDIR for a folder, EINVAL for anything else
// that is not a regular file (a FIFO, a device, a socket).
int notRegularError(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

// Opens `name` for reading when it is a regular file; otherwise -1, with `error` saying
// why. O_NONBLOCK keeps a FIFO put in its place between the check and the open from
// blocking; fstat checks the file opened.
int openRegularForReading(int dirFd, const std::string& name, struct stat& st, int& error)
{
    if (::fstatat(dirFd, name.c_str(), &st, 0) != 0) {
        error = errno;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = notRegularError(st);
        return -1;
    }
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = notRegularError(st);
        ::close(fd);
        return -1;
    }
    return fd;
}

void syncFolder(int dirFd, const std::string& name)
{
    const int dir = ::openat(dirFd, folderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

FileIdentity identityOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

} // namespace

std::string reasonOf(const FileResult& result)
{
    if (result.status == FileStatus::Changed)
        return "another program changed it meanwhile";
    return std::strerror(result.error != 0 ? result.error : EIO);
}

FileResult DataFile::identify(const std::string& name, FileIdentity& identity)
{
    struct stat st {};
    if (::fstatat(m_dirFd, name.c_str(), &st, 0) != 0)
        return failed(FileStatus::NoFile);
    if (!S_ISREG(st.st_mode)) {
        errno = notRegularError(st);
        return failed(FileStatus::NoFile);
    }
    identity = identityOf(st);
    return {};
}

FileResult DataFile::failed(FileStatus status)
{
    return failedWith(status, errno);
}

FileResult DataFile::failedWith(FileStatus status, int error)
{
    return {status, error != 0 ? error : EIO};
}

FileResult DataFile::querySize(const std::string& name, std::uint64_t& size)
{
    struct stat st {};
    int why = 0;
    int file = openRegularForReading(m_dirFd, name, st, why);
    HandleCloser closer{file};
    if (file < 0)
        return failedWith(FileStatus::NoFile, why);
    size = static_cast<std::uint64_t>(st.st_size);
    return {};
}

FileResult DataFile::readWhole(const std::string& name, char* buffer, std::uint32_t count,
                               std::uint32_t* read)
{
    std::uint32_t done = 0;
    return readPieces(
        name, count,
        [&](std::string_view piece) {
            std::memcpy(buffer + done, piece.data(), piece.size());
            done += static_cast<std::uint32_t>(piece.size());
            return true;
        },
        read);
}

FileResult DataFile::readPieces(const std::string& name, std::uint32_t count,
                                const std::function<bool(std::string_view)>& take, std::uint32_t* read)
{
    if (read)
        *read = 0;
    struct stat st {};
    int why = 0;
    int file = openRegularForReading(m_dirFd, name, st, why);
    HandleCloser closer{file};
    if (file < 0)
        return failedWith(FileStatus::NoFile, why);
    std::vector<char> piece(std::min(count, kPieceSize));
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(file, piece.data(), std::min<std::size_t>(piece.size(), count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(FileStatus::Failed);
        if (n == 0)
            break;
        done += static_cast<std::uint32_t>(n);
        if (read)
            *read = done;
        if (!take(std::string_view(piece.data(), static_cast<std::size_t>(n))))
            return {};
    }
    return {done < count ? FileStatus::ShortRead : FileStatus::Ok, 0};
}

std::string DataFile::resolveLinks(const std::string& name) const
{
    std::string path = name;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        char target[PATH_MAX];
        const ssize_t n = ::readlinkat(m_dirFd, path.c_str(), target, sizeof target);
        if (n < 0)
            return path; // not a link, or nothing there yet: this is the file
        if (n == static_cast<ssize_t>(sizeof target))
            return {};
        const std::string next(target, static_cast<std::size_t>(n));
        // A relative target is relative to the folder holding the link.
        if (next.front() == '/')
            path = next;
        else
            path = prefixOf(path).append(next);
    }
    return {};
}

FileResult DataFile::writeWhole(const std::string& name, const char* data, std::uint32_t count,
                                const ReplaceCheck& check, unsigned newFileMode)
{
    const std::string file = resolveLinks(name);
    if (file.empty()) {
        errno = ELOOP;
        return failed(FileStatus::Failed);
    }
    // A read-only file stays as it is, as it would with an in-place write. Its mode bits
    // count even for root: they are the user's way of saying "leave this file alone".
    struct stat target {};
    const bool exists = ::fstatat(m_dirFd, file.c_str(), &target, 0) == 0;
    const bool readOnly = exists && ((target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                                     ::faccessat(m_dirFd, file.c_str(), W_OK, 0) != 0);
    if (exists && !S_ISREG(target.st_mode)) {
        errno = EISDIR;
        return failed(FileStatus::Failed);
    }
    if (readOnly) {
        errno = EACCES;
        return failed(FileStatus::Failed);
    }
    return writeReplacing(file, data, count,
                          exists ? (target.st_mode & kModeBits) : (newFileMode & kModeBits), !exists, check);
}

FileResult DataFile::writeReplacing(const std::string& name, const char* data, std::uint32_t count,
                                    unsigned mode, bool newFile, const ReplaceCheck& check)
{
    // Made with the permissions it ends with (the umask may only narrow them), so that
    // no other account can open a private file's content while it is being written.
    const mode_t createMode = static_cast<mode_t>(mode) & (S_IRWXU | S_IRWXG | S_IRWXO);
    std::string temp;
    int file = -1;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && file < 0; ++attempt) {
        temp = temporaryName(name, attempt); // hidden, beside the file it replaces
        file = ::openat(m_dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (file < 0 && errno != EEXIST)
            break;
    }
    if (file < 0)
        return failed(FileStatus::Failed);

    bool ok = true;
    FileResult failure;
    {
        HandleCloser closer{file};
        ok = writeContent(file, data, count);
        // The replaced file's exact mode (set-id and sticky bits too, which a write
        // would clear), and a group or others' bit the umask took from what it had.
        if (ok && !newFile)
            ok = ::fchmod(file, static_cast<mode_t>(mode)) == 0;
        // On disk before it takes the old file's place.
        ok = ok && ::fsync(file) == 0;
        struct stat st {};
        if (ok && ::fstat(file, &st) == 0)
            m_written = identityOf(st);
        if (!ok)
            failure = failed(FileStatus::Failed);
        if (::close(file) != 0 && ok) {
            ok = false;
            failure = failed(FileStatus::Failed);
        }
        file = -1;
    }
    if (ok) {
        failure = putInPlace(temp, name, check);
        ok = failure.ok();
    }
    if (!ok) {
        ::unlinkat(m_dirFd, temp.c_str(), 0);
        return failure;
    }
    // Make the rename itself durable.
    syncFolder(m_dirFd, name);
    return {};
}

bool DataFile::isExpected(const std::string& name, const ReplaceCheck& check)
{
    struct stat st {};
    const bool there = ::fstatat(m_dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    switch (check.kind) {
    case ReplaceCheck::Kind::Anything:
        return true;
    case ReplaceCheck::Kind::NoFile:
        return !there;
    case ReplaceCheck::Kind::Same:
        // Gone since (removed by the user): nothing to keep, and the save puts it back.
        return !there || (S_ISREG(st.st_mode) && identityOf(st) == check.identity);
    }
    return false;
}

FileResult DataFile::putInPlace(const std::string& temp, const std::string& name, const ReplaceCheck& check)
{
    const auto renamed = [&] {
        if (::renameat(m_dirFd, temp.c_str(), m_dirFd, name.c_str()) != 0)
            return failed(FileStatus::Failed);
        return FileResult{};
    };
    if (check.kind == ReplaceCheck::Kind::Anything)
        return renamed();
#ifdef RENAME_EXCHANGE
    // The two names exchanged in one step: what was there comes out under the
    // temporary's name, and is looked at afterwards, so that a version another program
    // put there at any moment before (a sync tool's rename) is seen.
    if (::renameat2(m_dirFd, temp.c_str(), m_dirFd, name.c_str(), RENAME_EXCHANGE) == 0) {
        if (isExpected(temp, check)) {
            ::unlinkat(m_dirFd, temp.c_str(), 0);
            return {};
        }
        // Another version: it goes back where it was, and ours comes out to be dropped.
        if (::renameat2(m_dirFd, temp.c_str(), m_dirFd, name.c_str(), RENAME_EXCHANGE) != 0) {
            // It cannot be put back: it stays whole under a name of its own.
            keepAside(temp, name, check);
            return {FileStatus::Changed, 0};
        }
        struct stat st {};
        const bool ours = ::fstatat(m_dirFd, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                          identityOf(st).device == m_written.device &&
                          identityOf(st).inode == m_written.inode;
        if (!ours)
            keepAside(temp, name, check); // yet another arrived in between: kept too
        return {FileStatus::Changed, 0};
    }
    if (errno == ENOENT) {
        // Nothing there to exchange with: only put in place while that is still so.
        if (::renameat2(m_dirFd, temp.c_str(), m_dirFd, name.c_str(), RENAME_NOREPLACE) == 0)
            return {};
        if (errno == EEXIST)
            return {FileStatus::Changed, 0};
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOENT)
        return failed(FileStatus::Failed);
#endif
    // A file system that cannot exchange names: looked at as late as can be.
    if (!isExpected(name, check))
        return {FileStatus::Changed, 0};
    return renamed();
}

void DataFile::keepAside(const std::string& temp, const std::string& name, const ReplaceCheck& check)
{
#ifdef RENAME_NOREPLACE
    const std::string base =
        check.aside.empty() ? name + ".other-" + std::to_string(static_cast<long>(::getpid())) : check.aside;
    for (int n = 1; n < kTemporaryNameAttempts; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (::renameat2(m_dirFd, temp.c_str(), m_dirFd, aside.c_str(), RENAME_NOREPLACE) == 0) {
            syncFolder(m_dirFd, aside);
            return;
        }
        if (errno != EEXIST)
            return; // it stays under the temporary's name, which only a start sweeps
    }
#else
    (void)temp;
    (void)name;
    (void)check;
#endif
}

FileResult DataFile::keepBackup(const std::string& name, const std::string& backup)
{
    struct stat st {};
    if (::fstatat(m_dirFd, name.c_str(), &st, 0) != 0)
        return failed(errno == ENOENT ? FileStatus::NoFile : FileStatus::Failed);
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return failed(FileStatus::Failed);
    }
    // A backup the user made read-only is theirs to keep, as a read-only data file is.
    struct stat old {};
    if (::fstatat(m_dirFd, backup.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode) &&
        ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
         ::faccessat(m_dirFd, backup.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) != 0)) {
        errno = EACCES;
        return failed(FileStatus::Failed);
    }

    // A hard link to the file itself (through any symbolic link), under a temporary name
    // first so that an older backup is replaced in one step.
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const std::string temp = temporaryName(backup, attempt);
        if (::linkat(m_dirFd, name.c_str(), m_dirFd, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            break; // no hard links here (another file system, or none at all): copy
        }
        const bool ok = ::renameat(m_dirFd, temp.c_str(), m_dirFd, backup.c_str()) == 0;
        const FileResult failure = ok ? FileResult{} : failed(FileStatus::Failed);
        // Renaming a link onto another link of the same file does nothing, and leaves it.
        ::unlinkat(m_dirFd, temp.c_str(), 0);
        if (!ok)
            return failure;
        syncFolder(m_dirFd, backup);
        return {};
    }

    // A copy is held in memory: only of a file that fits the 32-bit counts of the reads
    // and writes.
    std::uint64_t size = 0;
    if (const FileResult sized = querySize(name, size); !sized.ok())
        return failedWith(FileStatus::Failed, sized.error);
    if (size > kMaxWholeSize) {
        errno = EFBIG;
        return failed(FileStatus::Failed);
    }
    std::vector<char> content(size);
    const auto count = static_cast<std::uint32_t>(size);
    if (const FileResult got = readWhole(name, content.data(), count); !got.ok())
        return failedWith(FileStatus::Failed, got.error);
    return writeReplacing(backup, content.data(), count, st.st_mode & kModeBits, false, {});
}

void DataFile::removeStaleTemporaries(const std::string& name, bool folderLocked)
{
    const auto sweep = [this](const std::string& file, bool onlyOfEndedProcesses) {
        const int dirFd = ::openat(m_dirFd, folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            return;
        DIR* dir = ::fdopendir(dirFd);
        if (!dir) {
            ::close(dirFd);
            return;
        }
        const std::string base = baseOf(file);
        while (const dirent* entry = ::readdir(dir)) {
            const long owner = temporaryOwner(entry->d_name, base);
            if (owner < 0)
                continue;
            const bool ended = ::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH;
            if (!onlyOfEndedProcesses || ended)
                ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
        ::closedir(dir);
    };
    sweep(name, !folderLocked);
    const std::string file = resolveLinks(name);
    if (!file.empty() && file != name)
        sweep(file, true);
}

} // namespace horavel::host
