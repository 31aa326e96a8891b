// The projects screen with one very long project name against the same screen with a
// short name that begins alike (40 characters fill part of the row; 400 already reach
// past the stage's right edge, so they show as much as any longer name): building the
// list and its first second of frames, and frames of a settled list while the pointer
// moves over the rows (each move changes a row's colour, so its texts are laid out again).
//   build/bench/bench_long_name
#include "AppHarness.h"
#include "GuiMain.h"
#include "screens/projects/ProjectList.h"

namespace {

using namespace horavel;
using namespace horavel::test;

// A name of `length` characters: words, digits and blanks, as a person might paste.
Text longName(std::size_t length)
{
    static const Text pattern = u"Quarterly report 2026 for the client, draft 7; ";
    Text name;
    name.reserve(length);
    while (name.size() < length)
        name += pattern;
    name.resize(length);
    return name;
}

// Ten projects; the first one's name is `firstName`.
Text startup(const Text& firstName)
{
    Text text = u"input=";
    for (int i = 0; i < 10; ++i) {
        if (i)
            text += Data::div_block;
        text += (i == 0 ? firstName : u"Project " + asciiText(std::to_string(i))) + Text(Data::div) +
                u"10/20/2005 19 45" + Text(Data::div) + u"3723000" + Text(Data::div) + u"60000";
    }
    return text;
}

// range(0): the length of the first project's name.
void BM_ListBuildAndFirstFrames(benchmark::State& state)
{
    const Text text = startup(longName(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        AppHarness h(text);
        for (int t = 0; t < 24; ++t) {
            h.ticks(1);
            benchmark::DoNotOptimize(h.frame());
        }
    }
}
BENCHMARK(BM_ListBuildAndFirstFrames)
    ->Arg(40)
    ->Arg(400)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_ListHoverFrame(benchmark::State& state)
{
    AppHarness h(startup(longName(static_cast<std::size_t>(state.range(0)))));
    h.ticks(1);
    h.settle();
    int n = 0;
    for (auto _ : state) {
        // Between the first and the second row: the long name's row changes colour every time.
        h.move(150, 23 + 6 + 12 * (n++ % 2));
        h.ticks(1);
        benchmark::DoNotOptimize(h.frame());
    }
}
BENCHMARK(BM_ListHoverFrame)->Arg(40)->Arg(400)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

HORAVEL_BENCHMARK_MAIN()
