// Loading the whole asset library: pictures decoded, blurred variants made, faces,
// sounds and symbols. Each iteration loads it afresh.
#include "AssetLibrary.h"
#include "GuiMain.h"

namespace {

void BM_LoadLibrary(benchmark::State& state)
{
    for (auto _ : state) {
        auto assets = horavel::app::AssetLibrary::load();
        benchmark::DoNotOptimize(assets.get());
    }
}
BENCHMARK(BM_LoadLibrary)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

HORAVEL_BENCHMARK_MAIN()
