// Loaded before the C library (LD_PRELOAD): the boot-time clock runs ahead of the
// monotonic one by the milliseconds written in the file $HORAVEL_TEST_SLEPT_FILE, as it
// does after the machine slept that long. Without the file, clocks are as they are.
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

extern "C" int clock_gettime(clockid_t clock, struct timespec* time)
{
    using Real = int (*)(clockid_t, struct timespec*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = real(clock, time);
    const char* path = std::getenv("HORAVEL_TEST_SLEPT_FILE");
    if (result != 0 || clock != CLOCK_BOOTTIME || !path)
        return result;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return result;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return result;
    const long long ms = std::strtoll(text, nullptr, 10);
    long long ns = time->tv_nsec + ms % 1000 * 1'000'000;
    time->tv_sec += static_cast<time_t>(ms / 1000 + ns / 1'000'000'000);
    time->tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return result;
}
