#include "HugePages.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace horavel::host {

void adviseHugePages(const void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kHuge = 2 * 1024 * 1024;
    const std::size_t skip = (kHuge - reinterpret_cast<std::uintptr_t>(data) % kHuge) % kHuge;
    if (bytes < skip + kHuge)
        return;
    // madvise() takes no const pointer, but only advises: nothing is written.
    char* from = static_cast<char*>(const_cast<void*>(data)) + skip;
    ::madvise(from, (bytes - skip) / kHuge * kHuge, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace horavel::host
