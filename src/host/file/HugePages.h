#pragma once
// Room for a whole data file, tens of megabytes for a long list, is touched page by page
// as it is first written, and each first touch costs a fault. Where the system backs
// memory with huge pages on request, such room is asked to be.
#include <cstddef>

namespace horavel::host {

// For memory not yet written: the whole huge pages inside [data, data + bytes). Nothing
// where huge pages are not offered.
void adviseHugePages(const void* data, std::size_t bytes);

} // namespace horavel::host
