// Loaded before the C library (LD_PRELOAD), plays a sync tool that puts its version of
// a file in place at the worst moment: while Horavel makes the new content of that file
// durable, just before it takes the old one's place. When HORAVEL_TEST_GAP_FROM names a
// file that exists and a temporary of HORAVEL_TEST_GAP_TO (".<name>.<pid>.<n>.tmp"
// beside it) is being synced, the first is renamed over the second, once per file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

std::string baseOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Whether `fd` is a temporary Horavel writes before it replaces `target`.
bool isTemporaryOf(int fd, const std::string& target)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return false;
    const std::string file(path, static_cast<std::size_t>(n));
    const std::string base = baseOf(file);
    const std::string head = "." + baseOf(target) + ".";
    return folderOf(file) == folderOf(target) && base.compare(0, head.size(), head) == 0 && base.size() > 4 &&
           base.compare(base.size() - 4, 4, ".tmp") == 0;
}

} // namespace

extern "C" int fsync(int fd)
{
    const char* from = std::getenv("HORAVEL_TEST_GAP_FROM");
    const char* to = std::getenv("HORAVEL_TEST_GAP_TO");
    if (from && to && ::access(from, F_OK) == 0 && isTemporaryOf(fd, to)) {
        const int saved = errno;
        std::rename(from, to);
        errno = saved;
    }
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}
