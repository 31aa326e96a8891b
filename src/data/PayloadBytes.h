#pragma once
// The bytes of the data file as the store keeps them between saves, in memory that
// begins on a page boundary: a host may then hand a long list's file to the disk
// straight from them (direct I/O needs such addresses), without a copy on the way.
#include <cstddef>
#include <new>
#include <string>

namespace horavel {

template <typename T> class PageAlignedAllocator {
  public:
    using value_type = T;
    static constexpr std::size_t kAlignment = 4096;

    PageAlignedAllocator() = default;
    template <typename U> PageAlignedAllocator(const PageAlignedAllocator<U>&) noexcept {} // NOLINT
    T* allocate(std::size_t n)
    {
        return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{kAlignment}));
    }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete (p, std::align_val_t{kAlignment}); }
    template <typename U> bool operator==(const PageAlignedAllocator<U>&) const noexcept { return true; }
};

using PayloadBytes = std::basic_string<char, std::char_traits<char>, PageAlignedAllocator<char>>;

} // namespace horavel
