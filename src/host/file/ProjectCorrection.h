#pragma once
// A project's total corrected after the fact (`horavel --adjust`): in a store (the
// running window's), or in the current folder's data.tlg, read and saved as the window
// reads and saves it. Plain C++ on POSIX.
#include "Data.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace horavel::host {

// Exit statuses of a correction that is refused (see the command line's others).
constexpr int kNoSuchProjectStatus = 9; // PROJECT names no project, or several
constexpr int kRefusedTotalStatus = 10; // the total would go below zero, or is damaged

struct Correction {
    int status = 0;   // 0 when the total was corrected
    std::string text; // one line or more for the terminal, each ending in '\n'
};

// Finds `project` (a name in the terminal's encoding, or #N for the Nth project of
// the list, from 1) and adds `deltaMs` to its running total, or its paused total. Says
// the total before and after. Does not save.
Correction correctTotal(Data& store, std::string_view project, std::int64_t deltaMs, bool pausedTotal);

// The same in data.tlg of the current folder, which the caller has locked: a file that
// cannot be read whole is not changed, and the change is saved as the window saves
// (whole, after keeping the old file as a backup). Status kUnreadableStatus when the
// file cannot be read or written. `folderAlone`: no other process may be saving in the
// folder, so every temporary file a crash left goes (else only those of ended ones).
Correction correctDataFile(std::string_view project, std::int64_t deltaMs, bool pausedTotal,
                           bool folderAlone = true);

} // namespace horavel::host
