// The projects screen with 10,000 projects: building the list, a pointer move over
// it, and drawing a frame.
#include "GuiMain.h"
#include "RecordingRenderer.h"
#include "app/AppHarness.h"
#include "screens/projects/ProjectList.h"

namespace {

using namespace horavel;
using namespace horavel::test;

void BM_ListInit(benchmark::State& state)
{
    AppHarness h(startupWithProjects(static_cast<int>(state.range(0))));
    h.ticks(1);
    auto list = h.on<ui::ProjectList>(u"list_mcl");
    for (auto _ : state) {
        state.PauseTiming();
        list->clear();
        state.ResumeTiming();
        list->init();
    }
}
BENCHMARK(BM_ListInit)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PointerMove(benchmark::State& state)
{
    AppHarness h(startupWithProjects(static_cast<int>(state.range(0))));
    h.ticks(1);
    h.settle(400);
    int n = 0;
    for (auto _ : state) {
        h.move(150, 30 + (n++ % 200));
    }
}
BENCHMARK(BM_PointerMove)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& state)
{
    AppHarness h(startupWithProjects(static_cast<int>(state.range(0))));
    h.ticks(1);
    h.settle(400);
    int n = 0;
    for (auto _ : state) {
        h.move(150, 30 + (n++ % 200)); // a new hover each time, so there is something to draw
        h.ticks(1);
        benchmark::DoNotOptimize(h.frame());
    }
    // What one frame draws: only the rows in the window.
    RecordingRenderer rec;
    h.stage->render(rec);
    state.counters["draw_calls"] = static_cast<double>(rec.calls.size());
}
BENCHMARK(BM_Frame)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

HORAVEL_BENCHMARK_MAIN()
