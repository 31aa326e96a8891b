/*
 * Finds, parses and rewrites the away threshold in a small text file of settings. Reading and
 * writing share one rule for the key's line, and a line that does not parse is passed over.
 * AwaySettingFile keeps the last result with the file's inode, size and time, and parses again
 * only when one of them differs.
 */
#include "AwaySetting.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horavel::host {

namespace {

constexpr std::string_view kKey = "away-after=";
// A settings file is a few lines; anything longer is not one.
constexpr std::size_t kMostSettingsBytes = 64 * 1024;

// A file that is missing, cannot be opened or is not a regular one gives an empty text, just as an
// empty file does.
std::string readSmallFile(const std::string& path)
{
    std::string text;
    // Without O_NONBLOCK, opening a FIFO of this name would wait for a writer before fstat could
    // turn it down.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return text;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char buffer[4096];
        ssize_t n = 0;
        while (text.size() < kMostSettingsBytes && (n = ::read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

bool makeFolders(const std::string& path)
{
    // The search starts at 1 to pass over the root's slash, and only what stands before a slash is
    // made: for /a/b/c.conf that is /a, then /a/b, never the file itself.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool writeAll(int fd, std::string_view bytes)
{
    // A write may take only part of the bytes, so the rest is offered again. A result of 0 counts
    // as failure, or the loop could go on forever.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::string settingsPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as XDG base directories are meant to be.
    if (config && config[0] == '/')
        return std::string(config) + "/horavel/horavel.conf";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.config/horavel/horavel.conf";
    return {};
}

bool parseAwayAfter(std::string_view text, std::optional<int>& minutes, std::string* why)
{
    if (text == "off") {
        minutes.reset();
        return true;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "15m" leaves `end` before the m
    // and is refused; "1441" parses but is out of range. `minutes` is left as it was on failure.
    if (error == std::errc() && end == text.data() + text.size() && !text.empty() && value >= 1 &&
        value <= kMostAwayMinutes) {
        minutes = value;
        return true;
    }
    if (why) {
        why->assign(1, '\'');
        why->append(text);
        why->append("' is not a number of minutes from 1 to ");
        why->append(std::to_string(kMostAwayMinutes));
        why->append(", nor off");
    }
    return false;
}

std::optional<int> awayAfterIn(std::string_view settings)
{
    std::optional<int> found;
    while (!settings.empty()) {
        const std::size_t end = std::min(settings.find('\n'), settings.size());
        std::string_view line = settings.substr(0, end);
        // The last line may lack its newline: `end` is then the whole size, and the step past it
        // is cut to that.
        settings.remove_prefix(std::min(end + 1, settings.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::optional<int> minutes;
        if (line.starts_with(kKey) && parseAwayAfter(line.substr(kKey.size()), minutes, nullptr))
            found = minutes; // the last line of the key decides
    }
    return found;
}

bool writeAwayAfter(const std::string& path, std::optional<int> minutes, std::string* why)
{
    // The reason comes from errno, so it must still hold the error to be told when this is called.
    auto failed = [&](const std::string& what) {
        if (why)
            *why = what + ": " + std::strerror(errno);
        return false;
    };
    if (path.empty()) {
        errno = ENOENT;
        return failed("neither XDG_CONFIG_HOME nor HOME says where settings are kept");
    }
    const std::string old = readSmallFile(path);
    std::string text;
    std::string_view rest = old;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // Every old line of the key goes, duplicates too, and the new one is added at the end.
        // Empty lines are not carried over.
        if (line.starts_with(kKey) || line.empty())
            continue;
        text.append(line);
        text += '\n';
    }
    text.append(kKey);
    text += minutes ? std::to_string(*minutes) : "off";
    text += '\n';
    if (!makeFolders(path))
        return failed("cannot make the folder of " + path);
    // The temporary lies beside the file because rename cannot cross file systems; the process id
    // keeps two processes writing at once apart.
    const std::string temporary = path + ".new-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return failed("cannot write " + temporary);
    // The bytes are synced before the rename, so that the name does not come to stand for contents
    // not yet on disk.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // close and unlink may change errno, so the first error is put aside here and restored for the
    // message.
    const int writeError = errno;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = written ? errno : writeError;
        ::unlink(temporary.c_str());
        errno = error;
        return failed("cannot write " + path);
    }
    return true;
}

std::optional<int> AwaySettingFile::minutes()
{
    struct stat info {};
    if (::stat(m_path.c_str(), &info) != 0) {
        m_read = true;
        // No file has this size, so one that appears later is always read.
        m_size = -1;
        m_minutes.reset();
        return m_minutes;
    }
    // Going from 15 to 30 leaves the size the same, but writeAwayAfter renames a new file into
    // place, which has another inode.
    if (m_read && info.st_ino == m_inode && info.st_size == m_size &&
        info.st_mtim.tv_sec == m_modified.tv_sec && info.st_mtim.tv_nsec == m_modified.tv_nsec)
        return m_minutes;
    m_read = true;
    // These are taken before the file is read: if it is replaced in between, the next call sees a
    // difference and reads again.
    m_inode = info.st_ino;
    m_size = info.st_size;
    m_modified = info.st_mtim;
    m_minutes = awayAfterIn(readSmallFile(m_path));
    return m_minutes;
}

} // namespace horavel::host
