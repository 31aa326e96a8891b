// Fuzz target for the project store and its data file.
//
// The first byte picks what the rest is:
//   even: the bytes of a data.tlg, handed over as the host does at start-up;
//   odd:  names typed by a user, each a length byte and that many UTF-16 units.
// Either way the store is saved, the saved bytes are loaded again as the next start
// would, and everything must come back: the same projects, names, started texts and
// totals, a payload of pure Windows-1252 without a zero byte, and the same bytes when
// saved a second time.
#include "Data.h"
#include "StartupVariables.h"
#include "Windows1252.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    void setRootVariable(const Text&, Text) override {}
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

void fileContents(std::string_view file)
{
    Host host;
    const Text input = startupInput(file);
    auto data = Data::create(input, host);
    check(static_cast<std::size_t>(data->getNumberOfProjects()) == recordTexts(input),
          "projects are not the record texts");
    saveAndReload(*data, host);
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(bytes + 1), size - 1);
    if (bytes[0] % 2 == 0)
        fileContents(rest);
    else
        typedNames(rest);
    return 0;
}
