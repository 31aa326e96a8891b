// Building and parsing the payload, and building the CSV text, for 10,000 projects.
#include "Data.h"
#include "StartupVariables.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace horavel;

class BenchHost final : public DataHost, public EngageRegistry {
  public:
    std::int64_t getTimer() override { return 0; }
    LocalDateTime localDateTime() override { return {2026, 12, 16, 9, 30}; }
    void sendCommand(const Text&, const Text& argument) override { last = argument; }
    void setRootVariable(const Text&, const Text&) override {}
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
        const auto vars = decodeStartupVariables(startup);
        auto again = Data::create(vars.at(u"input"), next);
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
BENCHMARK(BM_BuildCsv)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
