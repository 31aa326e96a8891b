#pragma once
// What `horavel --report` and `horavel --csv` print: the projects of the current
// folder's data.tlg, read as the window reads it at start-up but without clearing
// anything away, locking the folder or writing anything. Plain C++ on POSIX; the
// terminal's encoding comes from the locale (LC_CTYPE).
#include "Text.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace horavel::host {

enum class ReportForm {
    Columns, // aligned columns and a line with the sums, in the terminal's encoding
    Csv,     // exactly the bytes the window's Export writes for the same file
};

// Where the report goes.
enum class ReportTo {
    FileOrPipe, // the bytes as they are
    Terminal,   // the same, but nothing in a name reaches the terminal as a control
};

struct Report {
    std::string out;   // for standard output
    std::string error; // one line for standard error, without its newline; may be empty
    int status = 0;    // 0, or kUnreadableStatus
    // Csv to a terminal: a name's control bytes were written as \xNN.
    bool controlsEscaped = false;
};

// The exit status when data.tlg cannot be read, or only in part.
constexpr int kUnreadableStatus = 1;
// The exit status when standard output cannot be written (a full disk, a closed pipe).
// It wins over kUnreadableStatus: what was printed is not all there either way.
constexpr int kUnwritableStatus = 3;

// The widest a name is shown in Columns, in terminal cells: a longer one is cut and
// ends with an ellipsis, so that one long name cannot widen every row, and a row of
// the usual dates and totals fits 80 columns.
constexpr std::size_t kNameCells = 40;

Report reportDataFile(ReportForm form, ReportTo to = ReportTo::FileOrPipe);

// `text` as the terminal is to show it, as the report shows names: in the locale's
// encoding (LC_CTYPE), controls and format characters as the replacement character.
std::string terminalText(const Text& text);
// What the terminal gave (a command-line argument, in the locale's encoding) as a
// text; bytes that do not read as a character become the replacement character.
Text textFromTerminal(std::string_view bytes);

// Writes all of `bytes` to `fd`, through interrupted and short writes. Returns 0, or the
// error number of the write that failed.
int writeAll(int fd, std::string_view bytes);

// Writes `text` to `out`, standard output. Returns 0; or, when it cannot be written,
// kUnwritableStatus, after saying why on `err` in one line ("horavel: standard output:
// ..."). A closed pipe is not told: its reader took what it wanted and went, as with
// `| head`.
int printOut(int out, int err, std::string_view text);

// --report and --csv of the current folder: the report on `out` (escaped for a terminal
// when `out` is one), and on `err` one line for each thing to be said, after
// "horavel: " and `where` (the FOLDER given, followed by ": ", or nothing). Returns the
// exit status.
int printReport(ReportForm form, const std::string& where, int out, int err);

} // namespace horavel::host
