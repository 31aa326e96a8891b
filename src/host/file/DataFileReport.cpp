#include "DataFileReport.h"

#include "CommandBridge.h"
#include "Data.h"
#include "Duration.h"
#include "StillHost.h"
#include "Windows1252.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <unistd.h>
#include <utility>
#include <vector>

namespace horavel::host {
namespace {

// Characters that change how a terminal lays out what follows them, and show nothing
// themselves: the controls (C0, DEL, C1), Unicode's format characters (bidirectional
// embeddings, overrides and isolates, zero-width spaces and joiners, the byte order
// mark, tags, ...) and the line and paragraph separators. A right-to-left override in a
// name would otherwise show its row's date and totals reversed.
bool laysOutTheLine(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return true;
    // Unicode's general categories Cf, Zl and Zp, in order.
    static constexpr std::array<std::pair<char32_t, char32_t>, 21> kFormat = {{
        {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},     {0x70F, 0x70F},
        {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    }};
    const auto after = std::upper_bound(kFormat.begin(), kFormat.end(), c,
                                        [](char32_t v, const auto& range) { return v < range.first; });
    return after != kFormat.begin() && c <= std::prev(after)->second;
}

// A text as the terminal shows it: each character in the locale's encoding, taking
// the cells the C library gives it. What lays out the line (see laysOutTheLine), which
// could move the cursor, start an escape sequence or reorder the row, and halves of a
// pair show as the replacement character, as what a list's face has no glyph for shows
// as a box; what the encoding cannot hold shows as "?".
struct Shown {
    std::string bytes;
    std::size_t cells = 0;
};

// How a text cut short ends: "…" where the encoding has it, "..." otherwise.
struct Cut {
    std::size_t most = SIZE_MAX; // the cells a text may take
    Shown ellipsis;
};

Cut cutAt(std::size_t most)
{
    std::mbstate_t state{};
    std::array<char, MB_LEN_MAX> buffer{};
    const wchar_t ellipsis = L'\u2026';
    const std::size_t n = std::wcrtomb(buffer.data(), ellipsis, &state);
    if (n != static_cast<std::size_t>(-1) && ::wcwidth(ellipsis) == 1)
        return {most, {std::string(buffer.data(), n), 1}};
    return {most, {"...", 3}};
}

// Stops at the first character beyond `cut.most` cells: a name of any length costs
// no more than what is shown of it.
Shown forTerminal(const Text& text, const Cut& cut = {})
{
    Shown shown;
    std::mbstate_t state{};
    std::array<char, MB_LEN_MAX> buffer{};
    // The most of the text that leaves room for the ellipsis, should it not fit whole.
    std::size_t keptBytes = 0;
    std::size_t keptCells = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (laysOutTheLine(c))
            c = 0xFFFD;
        const auto wide = static_cast<wchar_t>(c);
        const std::size_t n = std::wcrtomb(buffer.data(), wide, &state);
        if (n == static_cast<std::size_t>(-1)) {
            state = std::mbstate_t{};
            shown.bytes += '?';
            shown.cells += 1;
        } else {
            shown.bytes.append(buffer.data(), n);
            const int cells = ::wcwidth(wide);
            shown.cells += cells < 0 ? 1 : static_cast<std::size_t>(cells);
        }
        if (shown.cells > cut.most) {
            shown.bytes.resize(keptBytes);
            shown.bytes += cut.ellipsis.bytes;
            shown.cells = keptCells + cut.ellipsis.cells;
            return shown;
        }
        if (shown.cells <= cut.most - cut.ellipsis.cells) {
            keptBytes = shown.bytes.size();
            keptCells = shown.cells;
        }
    }
    return shown;
}

std::string columns(const Data& data)
{
    const int count = data.getNumberOfProjects();
    std::vector<std::array<Shown, 5>> rows;
    rows.reserve(static_cast<std::size_t>(count) + 2);
    rows.push_back({forTerminal(u"#"), forTerminal(u"Project"), forTerminal(u"Started"),
                    forTerminal(u"Running"), forTerminal(u"Paused")});
    // Damaged totals (not a number) show as the list shows them and are left out of
    // the sums, which then add up what is known.
    double running = 0;
    double paused = 0;
    const Cut name = cutAt(kNameCells);
    for (int j = 0; j < count; ++j) {
        // Numbered from 1, as --adjust's #N names a row.
        rows.push_back({forTerminal(asciiText(std::to_string(j + 1))), forTerminal(data.getName(j), name),
                        forTerminal(Data::startedWithColon(data.getStarted(j))),
                        forTerminal(data.getRuntime(j, DurationForm::Colons)),
                        forTerminal(data.getPaused(j, DurationForm::Colons))});
        if (std::isfinite(data.runtimeTotal(j)))
            running += data.runtimeTotal(j);
        if (std::isfinite(data.pausedTotal(j)))
            paused += data.pausedTotal(j);
    }
    rows.push_back({Shown{},
                    forTerminal(count == 1 ? u"1 project" : asciiText(std::to_string(count)) + u" projects"),
                    Shown{}, forTerminal(durationText(running, DurationForm::Colons)),
                    forTerminal(durationText(paused, DurationForm::Colons))});
    std::array<std::size_t, 5> width{};
    for (const auto& row : rows)
        for (std::size_t k = 0; k < row.size(); ++k)
            width[k] = std::max(width[k], row[k].cells);
    std::string out;
    for (const auto& row : rows) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            // Numbers and durations right, names and dates left; two blanks between
            // columns.
            const std::string pad(width[k] - row[k].cells, ' ');
            if (k > 0)
                out += "  ";
            const bool left = k == 1 || k == 2;
            out += left ? row[k].bytes + pad : pad + row[k].bytes;
        }
        out += '\n';
    }
    return out;
}

// The CSV for a terminal: inside its quoted fields, every byte a terminal may take for a
// control is written as \xNN: C0 and DEL, and 0x80 to 0x9F, which a terminal reading
// 8-bit controls takes for C1 (0x9B starts a sequence as ESC [ does); a UTF-8 terminal
// would show any of them alone as a replacement character. The line ends between
// records stay. Returns whether anything was escaped.
bool escapeForTerminal(std::string& csv)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    bool quoted = false;
    bool escaped = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const auto byte = static_cast<unsigned char>(csv[i]);
        if (byte == '"')
            quoted = !quoted;
        if (quoted && (byte < 0x20 || (byte >= 0x7F && byte < 0xA0))) {
            if (!escaped)
                shown.assign(csv, 0, i);
            escaped = true;
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else if (escaped) {
            shown += csv[i];
        }
    }
    if (escaped)
        csv = std::move(shown);
    return escaped;
}

// What `error` from reading data.tlg means to the user.
std::string whyUnreadable(int error)
{
    if (error == EISDIR)
        return "it is a folder";
    if (error == EINVAL)
        return "it is not a regular file";
    return std::strerror(error);
}

void sayLine(int err, const std::string& line)
{
    writeAll(err, "horavel: " + line + "\n");
}

} // namespace

Report reportDataFile(ReportForm form, ReportTo to)
{
    Text text;
    CommandBridge bridge(nullptr);
    const CommandBridge::StartupRead found =
        bridge.readDataFile([&text](std::size_t size) { text.reserve(size); },
                            [&text](std::string_view piece) { appendFromWindows1252(text, piece); });
    Report report;
    using Read = CommandBridge::StartupRead;
    switch (found) {
    case Read::Unreadable:
        report.error = "data.tlg cannot be read: " + whyUnreadable(bridge.readError());
        report.status = kUnreadableStatus;
        return report;
    case Read::TooLarge:
        report.error = std::string("data.tlg is too large to be read");
        report.status = kUnreadableStatus;
        return report;
    case Read::Partial:
        // What was read is shown all the same, as the window shows it.
        report.error =
            std::string("data.tlg could be read only in part: what follows is what the window shows");
        report.status = kUnreadableStatus;
        break;
    case Read::NoFile:
        report.error = std::string("there is no data.tlg here: no projects");
        break;
    case Read::Whole:
    case Read::EmptySize:
    case Read::Unknown:
        break;
    }
    StillHost host;
    const auto data = storeOfDataFileText(std::move(text), host);
    if (form == ReportForm::Csv) {
        // As the window's Export writes it: in its 8-bit encoding, every byte.
        report.out = toWindows1252(data->csvText());
        if (to == ReportTo::Terminal)
            report.controlsEscaped = escapeForTerminal(report.out);
    } else {
        report.out = columns(*data);
    }
    return report;
}

std::string terminalText(const Text& text)
{
    return forTerminal(text).bytes;
}

Text textFromTerminal(std::string_view bytes)
{
    Text text;
    std::mbstate_t state{};
    while (!bytes.empty()) {
        wchar_t wide = 0;
        const std::size_t n = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            state = std::mbstate_t{};
            text += u'\uFFFD';
            bytes.remove_prefix(1);
            continue;
        }
        const auto c = static_cast<char32_t>(wide);
        if (c >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(c);
        }
        bytes.remove_prefix(n == 0 ? 1 : n);
    }
    return text;
}

int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO; // nothing written and no reason given: it would never end
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int printOut(int out, int err, std::string_view text)
{
    const int error = writeAll(out, text);
    if (error == 0)
        return 0;
    if (error != EPIPE)
        sayLine(err, std::string("standard output: ") + std::strerror(error));
    return kUnwritableStatus;
}

int printReport(ReportForm form, const std::string& where, int out, int err)
{
    const Report report =
        reportDataFile(form, ::isatty(out) == 1 ? ReportTo::Terminal : ReportTo::FileOrPipe);
    const int written = printOut(out, err, report.out);
    if (!report.error.empty())
        sayLine(err, where + report.error);
    if (report.controlsEscaped)
        sayLine(err, "control characters in names are shown as \\xNN on a terminal; redirect to a file or "
                     "a pipe for the exact bytes");
    return written != 0 ? written : report.status;
}

} // namespace horavel::host
