// Building and parsing the payload, and building the CSV text, for 10,000 projects; and
// the start-up path from the data file's bytes to the store.
#include "Data.h"
#include "StartupVariables.h"
#include "Windows1252.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace horavel;

class BenchHost final : public DataHost, public EngageRegistry {
  public:
    std::int64_t getTimer() override { return 0; }
    LocalDateTime localDateTime() override { return {2026, 12, 16, 9, 30}; }
    void sendCommand(const Text&, const Text& argument) override { last = argument; }
    void setRootVariable(const Text&, SharedText) override {}
    EngageRegistry& easingController() override { return *this; }
    void register_(std::shared_ptr<Engageable> o) override { keep.push_back(std::move(o)); }
    void unregister(const Engageable*) override {}
    Text last;
    std::vector<std::shared_ptr<Engageable>> keep;
};

std::shared_ptr<Data> filledStore(BenchHost& host, int n)
{
    auto data = Data::create(u"void", host);
    for (int i = 0; i < n; ++i)
        data->addProject(u"Project number " + asciiText(std::to_string(i)) + u" for a client");
    return data;
}

void BM_BuildPayload(benchmark::State& state)
{
    BenchHost host;
    auto data = filledStore(host, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        data->flush();
        benchmark::DoNotOptimize(host.last.data());
    }
}

void BM_ParsePayload(benchmark::State& state)
{
    BenchHost host;
    auto data = filledStore(host, static_cast<int>(state.range(0)));
    const Text startup = data->payload();
    for (auto _ : state) {
        BenchHost next;
        auto vars = decodeStartupVariables(startup);
        auto again = Data::create(std::move(vars.at(u"input")), next);
        benchmark::DoNotOptimize(again->getNumberOfProjects());
    }
}

// The data file's bytes to UTF-16, as the host does before handing the text over.
void BM_ConvertFileBytes(benchmark::State& state)
{
    BenchHost host;
    const std::string bytes = toWindows1252(filledStore(host, static_cast<int>(state.range(0)))->payload());
    for (auto _ : state) {
        Text text = fromWindows1252(bytes);
        benchmark::DoNotOptimize(text.data());
    }
}

// The whole way from the file's bytes to a store as start-up takes it: the bytes read
// are the text, shared, and widened a field at a time as they are parsed.
void BM_FileBytesToStore(benchmark::State& state)
{
    BenchHost host;
    const auto bytes = std::make_shared<const std::string>(
        toWindows1252(filledStore(host, static_cast<int>(state.range(0)))->payload()));
    for (auto _ : state) {
        BenchHost next;
        auto again = Data::create(SharedText::windows1252(bytes, 6), next);
        benchmark::DoNotOptimize(again->getNumberOfProjects());
    }
}

void BM_BuildCsv(benchmark::State& state)
{
    BenchHost host;
    auto data = filledStore(host, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        data->export_();
        benchmark::DoNotOptimize(host.last.data());
    }
}

BENCHMARK(BM_BuildPayload)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePayload)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertFileBytes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileBytesToStore)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCsv)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
