// A save of 10,000 projects as the app does it: the payload built, converted to
// Windows-1252 and written through the command bridge to data.tlg in a temporary
// folder. Ordinary names against the same store with one name of 8 MiB characters.
//   build/bench/bench_save
#include "CommandBridge.h"
#include "Data.h"
#include "Windows1252.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace horavel::host;

namespace {

using namespace horavel;

// Sends every command through the bridge, converted as the main window converts it.
class SavingHost final : public DataHost, public EngageRegistry {
  public:
    explicit SavingHost(CommandBridge& bridge) : m_bridge(bridge) {}
    std::int64_t getTimer() override { return 0; }
    LocalDateTime localDateTime() override { return {2026, 12, 16, 9, 30}; }
    void sendCommand(const Text& command, const Text& argument) override
    {
        m_bridge.onCommand(toWindows1252(command), toWindows1252(argument));
    }
    void setRootVariable(const Text&, SharedText) override {}
    EngageRegistry& easingController() override { return *this; }
    void register_(std::shared_ptr<Engageable> o) override { m_keep.push_back(std::move(o)); }
    void unregister(const Engageable*) override {}

  private:
    CommandBridge& m_bridge;
    std::vector<std::shared_ptr<Engageable>> m_keep;
};

// A folder of its own for data.tlg; the bridge writes in the directory it starts in.
class TempFolder {
  public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "horavel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
        m_previous = std::filesystem::current_path();
        if (!m_path.empty())
            std::filesystem::current_path(m_path);
    }
    ~TempFolder()
    {
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    std::uintmax_t fileSize(const char* name) const
    {
        std::error_code ignored;
        return std::filesystem::file_size(m_path / name, ignored);
    }

  private:
    std::filesystem::path m_path, m_previous;
};

// Text of `length` characters that needs escaping now and then ("7", "%", "+", "é").
Text longName(std::size_t length)
{
    static const Text pattern = u"Quarterly report 2026 for caf\u00E9 client, draft 7 + 50% more; ";
    Text name;
    name.reserve(length);
    while (name.size() < length)
        name += pattern;
    name.resize(length);
    return name;
}

// range(0): the length of the first project's name (0: every name is ordinary).
void BM_Save10000Projects(benchmark::State& state)
{
    TempFolder folder;
    CommandBridge bridge({});
    SavingHost host(bridge);
    auto data = Data::create(u"void", host);
    const std::size_t longLength = static_cast<std::size_t>(state.range(0));
    for (int i = 0; i < 10000; ++i)
        data->addProject(i == 0 && longLength > 0
                             ? longName(longLength)
                             : u"Project number " + asciiText(std::to_string(i)) + u" for a client");
    for (auto _ : state)
        data->flush();
    const double bytes = static_cast<double>(folder.fileSize(CommandBridge::kDataFileName));
    state.counters["file_MB"] = bytes / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Save10000Projects)->Arg(0)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
