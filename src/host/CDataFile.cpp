/*
 * Sizes, reads and replaces files named relative to a directory descriptor. Each operation keeps
 * its open descriptor in m_hFile, and a HandleCloser bound to that member closes it and puts it
 * back to -1, so one object can serve several calls in turn but not two at once. Replacing a file
 * goes through a temporary in the same folder, which is removed if any step up to the rename
 * fails.
 */
#include "CDataFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the handle on every way out.
struct HandleCloser {
    // A reference, so the reset to -1 reaches m_hFile; WriteWhole opens its temporary only while
    // that is negative.
    int& fd;
    ~HandleCloser()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// "out/a.csv" gives "out", "/a.csv" gives "/" and "a.csv" gives ".".
std::string folderOf(const std::string& name)
{
    const auto slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// One write may take fewer bytes than asked, so each round resumes at `done`; a result of zero
// counts as failure rather than looping forever.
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

} // namespace

int CDataFile::QuerySize(const std::string& name, std::uint32_t& size)
{
    m_hFile = ::openat(m_dirFd, name.c_str(), O_RDONLY | O_CLOEXEC);
    HandleCloser closer{m_hFile};
    if (m_hFile < 0)
        return DF_NO_FILE;
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0 || !S_ISREG(st.st_mode))
        return DF_NO_FILE;
    size = static_cast<std::uint32_t>(st.st_size);
    return DF_OK;
}

int CDataFile::ReadWhole(const std::string& name, char* buffer, std::uint32_t count, std::uint32_t* read)
{
    if (read)
        *read = 0;
    m_hFile = ::openat(m_dirFd, name.c_str(), O_RDONLY | O_CLOEXEC);
    HandleCloser closer{m_hFile};
    if (m_hFile < 0)
        return DF_NO_FILE;
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_hFile, buffer + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return DF_FAILED;
        // The file ended before `count` bytes; those that arrived stay in the buffer and the
        // result is DF_SHORT_READ.
        if (n == 0)
            break;
        done += static_cast<std::uint32_t>(n);
    }
    if (read)
        *read = done;
    return done < count ? DF_SHORT_READ : DF_OK;
}

int CDataFile::WriteWhole(const std::string& name, const char* data, std::uint32_t count)
{
    // A read-only file stays as it is, as it would with an in-place write. Its mode bits
    // count even for root: they are the user's way of saying "leave this file alone".
    struct stat target {};
    const bool exists = ::fstatat(m_dirFd, name.c_str(), &target, 0) == 0;
    const bool readOnly = exists && ((target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                                     ::faccessat(m_dirFd, name.c_str(), W_OK, 0) != 0);
    if (exists && (!S_ISREG(target.st_mode) || readOnly))
        return DF_FAILED;

    const std::string folder = folderOf(name);
    const auto slash = name.rfind('/');
    const std::string prefix = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string temp;
    // O_EXCL refuses a name already present, so only then is the next number tried. Process 812
    // writing "out/a.csv" starts with "out/.a.csv.812.0.tmp".
    for (int attempt = 0; attempt < 100 && m_hFile < 0; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%d.tmp", static_cast<long>(::getpid()), attempt);
        temp = prefix + "." + base + suffix; // hidden, beside the file it replaces
        m_hFile = ::openat(m_dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_hFile < 0 && errno != EEXIST)
            break;
    }
    if (m_hFile < 0)
        return DF_FAILED;

    bool ok = true;
    {
        HandleCloser closer{m_hFile};
        ok = writeAll(m_hFile, data, count);
        // The rename brings the temporary's mode with it, so the old file's permissions are copied
        // first.
        if (ok && exists)
            ok = ::fchmod(m_hFile, target.st_mode & 07777) == 0;
        // On disk before it takes the old file's place.
        ok = ok && ::fsync(m_hFile) == 0;
        // Closed by hand because close can still report a failed write; the -1 after it keeps the
        // closer from closing the same number twice.
        if (::close(m_hFile) != 0)
            ok = false;
        m_hFile = -1;
    }
    if (ok)
        ok = ::renameat(m_dirFd, temp.c_str(), m_dirFd, name.c_str()) == 0;
    if (!ok) {
        ::unlinkat(m_dirFd, temp.c_str(), 0);
        return DF_FAILED;
    }
    // Make the rename itself durable.
    const int dir = ::openat(m_dirFd, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return DF_OK;
}
