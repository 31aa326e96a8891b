// Loading the whole asset library: pictures decoded, blurred variants made, faces,
// sounds and symbols. Each iteration loads it afresh. Then whole frames of the list at
// device pixel ratios 1, 1.5, 2 and 3 (the argument is the ratio in hundredths): the
// first frame, which makes the finer pictures, and the frames after it; and the frames
// drawn in part while a project runs.
#include "AssetLibrary.h"
#include "Data.h"
#include "GuiMain.h"
#include "MainTimeline.h"
#include "Stage.h"
#include "StagePorts.h"
#include "screens/AppContext.h"

#include <memory>
#include <string>

namespace {

using namespace horavel;

struct Ports final : Clock, HostChannel, SoundSink {
    std::int64_t now = 0;
    std::int64_t getTimer() override { return now; }
    LocalDateTime localDateTime() override { return {2026, 12, 16, 9, 30}; }
    void sendCommand(const Text&, const Text&) override {}
    void play(const std::string&) override {}
};

// The list of twelve projects, revealed and still, on a stage of its own.
std::unique_ptr<Stage> listStage(const std::shared_ptr<app::AssetLibrary>& assets, Ports& ports)
{
    Text startup = u"input=";
    for (int i = 0; i < 12; ++i) {
        if (i)
            startup += Data::div_block;
        startup += u"Project " + asciiText(std::to_string(i)) + Text(Data::div) + u"10/20/2005 19 45" +
                   Text(Data::div) + u"3723000" + Text(Data::div) + u"60000";
    }
    auto stage = std::make_unique<Stage>(assets->library(), ports, ports, ports);
    stage->setStartupText(startup);
    stage->start(app::makeMainTimeline(*assets));
    for (int i = 0; i < 80; ++i) {
        ports.now += 42;
        stage->tick();
    }
    return stage;
}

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

void BM_FirstFrameAtRatio(benchmark::State& state)
{
    const double ratio = state.range(0) / 100.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto assets = app::AssetLibrary::load();
        Ports ports;
        auto stage = listStage(assets, ports);
        QImage frame;
        state.ResumeTiming();
        stage->renderInto(frame, ratio);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_FirstFrameAtRatio)
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_FrameAtRatio(benchmark::State& state)
{
    const double ratio = state.range(0) / 100.0;
    const auto assets = app::AssetLibrary::load();
    Ports ports;
    auto stage = listStage(assets, ports);
    QImage frame;
    stage->renderInto(frame, ratio); // the finer pictures made before timing
    for (auto _ : state) {
        stage->renderInto(frame, ratio);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_FrameAtRatio)->Arg(100)->Arg(150)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);

// While a project runs: the frames after the totals change, drawn only where they
// changed into the kept frame, as the window draws them. The ticks between frames are
// not timed.
void BM_RunningProjectFrameAtRatio(benchmark::State& state)
{
    const double ratio = state.range(0) / 100.0;
    const auto assets = app::AssetLibrary::load();
    Ports ports;
    auto stage = listStage(assets, ports);
    auto tick = [&] {
        ports.now += 42;
        stage->tick();
    };
    ui::AppContext::of(stage.get())->store()->selectProject(1);
    stage->root().gotoAndPlay("tracking");
    for (int i = 0; i < 60; ++i)
        tick();
    stage->mouseMove({75, 129}); // Resume
    stage->mouseDown({75, 129});
    stage->mouseUp({75, 129});
    stage->mouseMove({300, 240});
    for (int i = 0; i < 120; ++i) // until the buttons have settled
        tick();
    QImage frame;
    stage->renderInto(frame, ratio);
    long pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        do
            tick();
        while (!stage->needsRender());
        state.ResumeTiming();
        const QRegion changed = stage->renderChangesInto(frame, ratio);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        for (const QRect& r : changed)
            pixels += static_cast<long>(r.width()) * r.height();
        state.ResumeTiming();
    }
    state.counters["px/frame"] = benchmark::Counter(static_cast<double>(pixels) / state.iterations());
    state.counters["running"] = ui::AppContext::of(stage.get())->store()->isRunning() ? 1 : 0;
}
BENCHMARK(BM_RunningProjectFrameAtRatio)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

HORAVEL_BENCHMARK_MAIN()
