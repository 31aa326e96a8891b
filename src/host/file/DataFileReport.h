#pragma once
// What `horavel --report` and `horavel --csv` print: the projects of the current
// folder's data.tlg, read as the window reads it at start-up but without clearing
// anything away, locking the folder or writing anything. Plain C++ on POSIX; the
// terminal's encoding comes from the locale (LC_CTYPE).
#include <string>

namespace horavel {

enum class ReportForm {
    Columns, // aligned columns and a line with the sums, in the terminal's encoding
    Csv,     // exactly the bytes the window's Export writes for the same file
};

struct Report {
    std::string out;   // for standard output
    std::string error; // one line for standard error, without its newline; may be empty
    int status = 0;    // 0, or kUnreadableStatus
};

// The exit status when data.tlg cannot be read, or only in part.
constexpr int kUnreadableStatus = 1;

Report reportDataFile(ReportForm form);

} // namespace horavel
