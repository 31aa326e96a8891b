// The projects screen with 25, 10,000 and 100,000 projects: building the list, a
// pointer move over it, drawing a frame, and the whole start-up to a list that answers
// the pointer. Heap figures come from malloc's own count of bytes in use.
#include "AppHarness.h"
#include "GuiMain.h"
#include "RecordingRenderer.h"
#include "screens/projects/ProjectList.h"

#include <malloc.h>

namespace {

using namespace horavel;
using namespace horavel::test;

double heapMiB()
{
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// The start-up texts are built once per count: making one is not what is measured.
const Text& startupText(int n)
{
    static std::map<int, Text> texts;
    auto it = texts.find(n);
    if (it == texts.end())
        it = texts.emplace(n, startupWithProjects(n)).first;
    return it->second;
}

void BM_ListInit(benchmark::State& state)
{
    AppHarness h(startupText(static_cast<int>(state.range(0))));
    h.ticks(1);
    auto list = h.on<ui::ProjectList>(u"list_mcl");
    double heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list->clear();
        const double before = heapMiB();
        state.ResumeTiming();
        list->init();
        state.PauseTiming();
        heap = heapMiB() - before;
        state.ResumeTiming();
    }
    state.counters["heap_MiB"] = heap; // what one built list holds
}
BENCHMARK(BM_ListInit)->Arg(25)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// From the data file's text to the projects screen answering the pointer: parsing, the
// layout's choice, the list and the reveal's ticks.
void BM_StartUpToList(benchmark::State& state)
{
    const Text& text = startupText(static_cast<int>(state.range(0)));
    double heap = 0;
    for (auto _ : state) {
        const double before = heapMiB();
        AppHarness h(text);
        h.ticks(1);
        h.settle(400);
        benchmark::DoNotOptimize(h.frame());
        state.PauseTiming();
        heap = heapMiB() - before;
        state.ResumeTiming();
    }
    state.counters["heap_MiB"] = heap; // the whole stage with its store and list
}
BENCHMARK(BM_StartUpToList)->Arg(0)->Arg(25)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PointerMove(benchmark::State& state)
{
    AppHarness h(startupText(static_cast<int>(state.range(0))));
    h.ticks(1);
    h.settle(400);
    int n = 0;
    for (auto _ : state) {
        h.move(150, 30 + (n++ % 200));
    }
}
BENCHMARK(BM_PointerMove)->Arg(25)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& state)
{
    AppHarness h(startupText(static_cast<int>(state.range(0))));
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
BENCHMARK(BM_Frame)->Arg(25)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Scrolling: a wheel notch every few ticks, down and back, with a frame each tick.
void BM_ScrollFrame(benchmark::State& state)
{
    AppHarness h(startupText(static_cast<int>(state.range(0))));
    h.ticks(1);
    h.settle(400);
    int n = 0;
    for (auto _ : state) {
        if (n % 4 == 0)
            h.stage->mouseWheel({200, 100}, WheelDelta{(n / 400) % 2 ? 3.0 : -3.0, 0});
        ++n;
        h.ticks(1);
        benchmark::DoNotOptimize(h.frame());
    }
}
BENCHMARK(BM_ScrollFrame)->Arg(25)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

HORAVEL_BENCHMARK_MAIN()
