#include "DataFileReport.h"

#include "CCommandBridge.h"
#include "Data.h"
#include "Duration.h"
#include "StartupVariables.h"
#include "Windows1252.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cwchar>
#include <vector>

namespace horavel {
namespace {

// The store outside a window: no clock, no commands, nothing to step.
class StillHost final : public DataHost, public EngageRegistry {
  public:
    std::int64_t getTimer() override { return 0; }
    LocalDateTime localDateTime() override { return {}; }
    void sendCommand(const Text&, const Text&) override {}
    void setRootVariable(const Text&, Text) override {}
    EngageRegistry& easingController() override { return *this; }
    void register_(std::shared_ptr<Engageable>) override {}
    void unregister(const Engageable*) override {}
};

// A text as the terminal shows it: each character in the locale's encoding, taking
// the cells the C library gives it. Control characters, which would move the cursor or
// start an escape sequence, and halves of a pair show as the replacement character, as
// what a list's face has no glyph for shows as a box; what the encoding cannot hold
// shows as "?".
struct Shown {
    std::string bytes;
    std::size_t cells = 0;
};

Shown forTerminal(const Text& text)
{
    Shown shown;
    std::mbstate_t state{};
    std::array<char, MB_LEN_MAX> buffer{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            c = 0xFFFD;
        const auto wide = static_cast<wchar_t>(c);
        const std::size_t n = std::wcrtomb(buffer.data(), wide, &state);
        if (n == static_cast<std::size_t>(-1)) {
            state = std::mbstate_t{};
            shown.bytes += '?';
            shown.cells += 1;
            continue;
        }
        shown.bytes.append(buffer.data(), n);
        const int cells = ::wcwidth(wide);
        shown.cells += cells < 0 ? 1 : static_cast<std::size_t>(cells);
    }
    return shown;
}

std::string columns(const Data& data)
{
    const int count = data.getNumberOfProjects();
    std::vector<std::array<Shown, 4>> rows;
    rows.reserve(static_cast<std::size_t>(count) + 2);
    rows.push_back(
        {forTerminal(u"Project"), forTerminal(u"Started"), forTerminal(u"Running"), forTerminal(u"Paused")});
    // Damaged totals (not a number) show as the list shows them and are left out of
    // the sums, which then add up what is known.
    double running = 0;
    double paused = 0;
    for (int j = 0; j < count; ++j) {
        rows.push_back({forTerminal(data.getName(j)), forTerminal(Data::startedWithColon(data.getStarted(j))),
                        forTerminal(data.getRuntime(j, DurationForm::Colons)),
                        forTerminal(data.getPaused(j, DurationForm::Colons))});
        if (std::isfinite(data.runtimeTotal(j)))
            running += data.runtimeTotal(j);
        if (std::isfinite(data.pausedTotal(j)))
            paused += data.pausedTotal(j);
    }
    rows.push_back({forTerminal(count == 1 ? u"1 project" : asciiText(std::to_string(count)) + u" projects"),
                    Shown{}, forTerminal(durationText(running, DurationForm::Colons)),
                    forTerminal(durationText(paused, DurationForm::Colons))});
    std::array<std::size_t, 4> width{};
    for (const auto& row : rows)
        for (std::size_t k = 0; k < row.size(); ++k)
            width[k] = std::max(width[k], row[k].cells);
    std::string out;
    for (const auto& row : rows) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            // Names and dates left, durations right; two blanks between columns.
            const std::string pad(width[k] - row[k].cells, ' ');
            if (k > 0)
                out += "  ";
            out += k < 2 ? row[k].bytes + (k + 1 < row.size() ? pad : "") : pad + row[k].bytes;
        }
        out += '\n';
    }
    return out;
}

} // namespace

Report reportDataFile(ReportForm form)
{
    Text text;
    const CCommandBridge::StartupRead found = CCommandBridge(nullptr).ReadDataFile(
        [&text](std::size_t size) { text.reserve(size); },
        [&text](std::string_view piece) { appendFromWindows1252(text, piece); });
    Report report;
    using Read = CCommandBridge::StartupRead;
    switch (found) {
    case Read::Unreadable:
        report.error = std::string("data.tlg cannot be read");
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
    auto variables = decodeStartupVariables(std::move(text));
    const auto input = variables.find(u"input");
    StillHost host;
    const auto data = Data::create(input != variables.end() ? std::move(input->second) : Text(u"void"), host);
    if (form == ReportForm::Csv) {
        // As the window sends it to the file: in its 8-bit encoding, up to a zero byte.
        const std::string bytes = toWindows1252(data->csvText());
        report.out = std::string(CCommandBridge::writtenPart(bytes));
    } else {
        report.out = columns(*data);
    }
    return report;
}

} // namespace horavel
