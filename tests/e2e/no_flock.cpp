// Loaded before the C library (LD_PRELOAD), makes Horavel meet a file system that keeps
// no flock: every flock fails with ENOLCK. With HORAVEL_TEST_NO_RECORD_LOCK set, record
// locks fail the same way, as where no lock can be had at all.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>

// Named flock for the linker only: the C++ name would hide the header's struct flock.
extern "C" int noFlock(int, int) __asm__("flock");
extern "C" int noFlock(int, int)
{
    errno = ENOLCK;
    return -1;
}

extern "C" {

int fcntl(int fd, int cmd, ...)
{
    va_list args;
    va_start(args, cmd);
    void* arg = va_arg(args, void*);
    va_end(args);
    const bool recordLock = cmd == F_SETLK || cmd == F_SETLKW || cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW;
    if (recordLock && std::getenv("HORAVEL_TEST_NO_RECORD_LOCK")) {
        errno = ENOLCK;
        return -1;
    }
    using Fcntl = int (*)(int, int, ...);
    static const auto real = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl"));
    return real(fd, cmd, arg);
}
}
