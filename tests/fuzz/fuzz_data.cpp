// Fuzz target for the project store and its data file.
//
// The first byte, modulo 3, picks what the rest is:
//   0: the bytes of a data.tlg, handed over as the host does at start-up;
//   1: names typed by a user, each a length byte and that many UTF-16 units;
//   2: three versions of a data.tlg (two length bytes each for the first two, the
//      rest for the third): a base, ours and theirs, merged.
// For the first two the store is saved, the saved bytes are loaded again as the next
// start would, and everything must come back: the same projects, names, started texts
// and totals, a payload of pure Windows-1252 without a zero byte, and the same bytes
// when saved a second time. Each save sends the bytes kept from the last one with only
// what changed encoded again: after a run of timing, creating and deleting driven by the
// same input, they must equal the payload encoded from scratch. A merge must keep every project each side
// kept, place each of ours once, and give back either side unchanged when the other did nothing.
#include "Data.h"
#include "RecordsMerge.h"
#include "StartupVariables.h"
#include "Windows1252.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace horavel;

class Host final : public DataHost, public EngageRegistry {
  public:
    Text lastFlush;
    std::int64_t now = 1000;
    std::int64_t getTimer() override { return now; }
    LocalDateTime localDateTime() override { return {2026, 12, 16, 9, 5}; }
    void sendCommand(const Text& command, const Text& argument) override
    {
        if (command == u"flush")
            lastFlush = argument;
    }
    void setRootVariable(const Text&, SharedText) override {}
    EngageRegistry& easingController() override { return *this; }
    void register_(std::shared_ptr<Engageable>) override {}
    void unregister(const Engageable*) override {}
};

[[noreturn]] void failure(const char* what)
{
    std::fprintf(stderr, "fuzz_data: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what)
{
    if (!ok)
        failure(what);
}

// What the host hands over for these file bytes, and what the store is built from.
Text startupInput(std::string_view file)
{
    if (file.size() == 6)
        return u"void";
    file = file.substr(0, file.find('\0'));
    const auto vars = decodeStartupVariables(fromWindows1252(file));
    const auto input = vars.find(u"input");
    return input == vars.end() ? Text(u"void") : input->second;
}

std::size_t recordTexts(const Text& input)
{
    if (input == u"void")
        return 0;
    std::size_t count = 1;
    for (std::size_t at = input.find(Data::div_block); at != Text::npos;
         at = input.find(Data::div_block, at + Data::div_block.size()))
        ++count;
    return count;
}

bool sameTotal(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Saves `data`, checks the bytes, loads them as the next start and compares.
void saveAndReload(Data& data, Host& host)
{
    data.flush();
    const Text payload = host.lastFlush;
    check(payload == data.payload(), "the saved bytes are not the payload encoded from scratch");
    check(payload.starts_with(u"input="), "payload does not begin with input=");
    for (char16_t unit : payload) {
        check(unit != 0, "zero in the payload");
        const auto byte = toWindows1252Byte(unit);
        check(byte.has_value() && fromWindows1252(*byte) == unit, "payload is not pure Windows-1252");
    }
    const std::string file = toWindows1252(payload);

    Host next;
    const Text input = startupInput(file);
    auto again = Data::create(input, next);
    const int n = data.getNumberOfProjects();
    // An empty store saves "input=", which the next start reads as no data.
    check(again->getNumberOfProjects() == n, "a different number of projects after reload");
    for (int j = 0; j < n; ++j) {
        check(again->getName(j) == data.getName(j), "name changed");
        check(again->getStarted(j) == data.getStarted(j), "started text changed");
        check(sameTotal(again->runtimeTotal(j), data.runtimeTotal(j)), "running total changed");
        check(sameTotal(again->pausedTotal(j), data.pausedTotal(j)), "paused total changed");
    }
    again->flush();
    check(next.lastFlush == payload, "a second save differs from the first");
}

// Timing, creating, deleting and correcting, each byte of `steps` picking one, with a
// save now and then: every save must be what encoding the store from scratch gives.
void changesAfterSaving(Data& data, Host& host, std::string_view steps, const std::vector<Text>& names)
{
    for (std::size_t i = 0; i < steps.size() && i < 256; ++i) {
        const auto step = static_cast<unsigned char>(steps[i]);
        const int n = data.getNumberOfProjects();
        switch (step % 6) {
        case 0: // a tick, long enough now and then for a total to gain a digit
            host.now += step * 37 + (step > 200 ? 9'000'000 : 0);
            data.engage();
            break;
        case 1:
            if (n > 0) {
                data.selectProject(step / 6 % n);
                data.resume();
            }
            break;
        case 2:
            if (n > 0)
                data.deleteProject(step / 6 % n);
            break;
        case 3:
            data.addProject(names.empty() ? Text(u"7") : names[step / 6 % names.size()]);
            break;
        case 4:
            if (n > 0)
                data.adjustTotal(step / 6 % n, step % 2 ? 123456 : -1000, step % 4 == 0);
            break;
        default:
            data.flush();
            check(host.lastFlush == data.payload(),
                  "a save after changes is not the payload encoded from scratch");
            break;
        }
    }
    data.flush();
    check(host.lastFlush == data.payload(), "the last save is not the payload encoded from scratch");
}

bool sameRecords(const Data::Records& a, const Data::Records& b);

void fileContents(std::string_view file)
{
    Host host;
    const Text input = startupInput(file);
    // The window reads a data file from its bytes, not from their widened text.
    const std::string_view read = file.substr(0, file.find('\0'));
    if (file.size() != 6 && read.starts_with("input="))
        check(sameRecords(Data::readWindows1252(read.substr(6)), Data::read(input)),
              "records read from the bytes are not those read from the text");
    auto data = Data::create(input, host);
    check(static_cast<std::size_t>(data->getNumberOfProjects()) == recordTexts(input),
          "projects are not the record texts");
    saveAndReload(*data, host);
    changesAfterSaving(*data, host, file, {});
}

void typedNames(std::string_view bytes)
{
    std::vector<Text> names;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t units = static_cast<unsigned char>(bytes[at++]);
        Text name;
        for (std::size_t k = 0; k < units && at + 1 < bytes.size(); ++k, at += 2)
            name.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                                 static_cast<unsigned char>(bytes[at + 1]) << 8));
        names.push_back(std::move(name));
    }
    Host host;
    auto data = Data::create(u"void", host);
    for (const Text& name : names)
        data->addProject(name);
    if (!names.empty()) {
        // Some time on the last one, so totals take part too.
        data->selectProject(data->getNumberOfProjects() - 1);
        data->resume();
        host.now += static_cast<std::int64_t>(bytes.size()) * 997;
        data->pause();
    }
    for (std::size_t j = 0; j < names.size(); ++j)
        check(data->getName(static_cast<int>(j)) == names[j], "addProject changed a name");
    saveAndReload(*data, host);
    changesAfterSaving(*data, host, bytes, names);
}

Data::Records recordsOf(std::string_view file)
{
    const Text input = startupInput(file);
    return input == u"void" ? Data::Records{} : Data::read(input);
}

bool sameRecords(const Data::Records& a, const Data::Records& b)
{
    if (a.names != b.names || a.started != b.started || a.ms_runtime.size() != b.ms_runtime.size())
        return false;
    for (std::size_t i = 0; i < a.ms_runtime.size(); ++i)
        if (!sameTotal(a.ms_runtime[i], b.ms_runtime[i]) || !sameTotal(a.ms_paused[i], b.ms_paused[i]))
            return false;
    return true;
}

// How often each name and started text appears.
std::map<std::pair<Text, Text>, int> keys(const Data::Records& r)
{
    std::map<std::pair<Text, Text>, int> out;
    for (std::size_t i = 0; i < r.names.size(); ++i)
        ++out[{Text(r.names[i]), Text(r.started[i])}];
    return out;
}

void mergedVersions(std::string_view bytes)
{
    const auto take = [&bytes](std::size_t lengthBytes) {
        std::size_t length = bytes.size();
        if (lengthBytes > 0) {
            if (bytes.size() < lengthBytes)
                return std::string_view();
            length = static_cast<unsigned char>(bytes[0]) |
                     static_cast<std::size_t>(static_cast<unsigned char>(bytes[1])) << 8;
            bytes.remove_prefix(lengthBytes);
            length = std::min(length, bytes.size());
        }
        const std::string_view part = bytes.substr(0, length);
        bytes.remove_prefix(length);
        return part;
    };
    const Data::Records base = recordsOf(take(2));
    const Data::Records ours = recordsOf(take(2));
    const Data::Records theirs = recordsOf(take(0));

    const RecordsMerge m = mergeRecords(base, ours, theirs);
    if (m.merged) {
        const Data::Records& r = m.records;
        check(r.names.size() == r.started.size() && r.names.size() == r.ms_runtime.size() &&
                  r.names.size() == r.ms_paused.size(),
              "merged lists of different lengths");
        check(m.fromOurs.size() == ours.names.size(), "not every project of ours has a place");
        std::vector<bool> taken(r.names.size(), false);
        for (std::size_t o = 0; o < m.fromOurs.size(); ++o) {
            const int at = m.fromOurs[o];
            if (at < 0)
                continue;
            check(static_cast<std::size_t>(at) < r.names.size() && !taken[static_cast<std::size_t>(at)],
                  "a project of ours placed outside or twice");
            taken[static_cast<std::size_t>(at)] = true;
            check(r.names[static_cast<std::size_t>(at)] == ours.names[o] &&
                      r.started[static_cast<std::size_t>(at)] == ours.started[o],
                  "a project of ours placed on another");
        }
        // Every project that neither side deleted is there: at least as many of each
        // kind as both sides kept of the base's, plus what each created.
        const auto inBase = keys(base), inOurs = keys(ours), inTheirs = keys(theirs), inMerged = keys(r);
        const auto count = [](const auto& counts, const auto& key) {
            const auto found = counts.find(key);
            return found == counts.end() ? 0 : found->second;
        };
        auto every = inOurs;
        every.insert(inTheirs.begin(), inTheirs.end());
        for (const auto& [key, unused] : every) {
            const int b = count(inBase, key), o = count(inOurs, key), t = count(inTheirs, key);
            const int kept = std::min({o, t, b}) + std::max(0, t - b) + std::max(0, o - b);
            check(count(inMerged, key) >= kept, "a project kept or created on either side is lost");
        }
    }
    // One side that did nothing gives back the other.
    const RecordsMerge onlyTheirs = mergeRecords(base, base, theirs);
    if (onlyTheirs.merged)
        check(sameRecords(onlyTheirs.records, theirs), "nothing done here, and theirs changed");
    const RecordsMerge onlyOurs = mergeRecords(base, ours, base);
    check(onlyOurs.merged, "nothing done there, and no merge");
    check(keys(onlyOurs.records) == keys(ours), "nothing done there, and ours changed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(bytes + 1), size - 1);
    switch (bytes[0] % 3) {
    case 0:
        fileContents(rest);
        break;
    case 1:
        typedNames(rest);
        break;
    default:
        mergedVersions(rest);
        break;
    }
    return 0;
}
