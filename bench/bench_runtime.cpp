// One tick plus one full frame of a stage with 40 layered pictures and 100 text
// fields; and an unchanged tick, which must draw nothing.
#include "GuiMain.h"
#include "QPainterRenderer.h"
#include "StageHarness.h"
#include "TextField.h"

#include <QPainter>

namespace {

using namespace horavel;
using namespace horavel::test;

struct BusyStage {
    StageHarness h;
    std::vector<std::shared_ptr<Clip>> layers;
    BusyStage()
    {
        auto main = std::make_shared<SymbolDef>("main");
        main->finalize();
        h.start(main);
        h.controller();
        Clip& root = h.stage->root();
        for (int i = 0; i < 40; ++i) {
            auto layer = root.createEmptyMovieClip(u"layer", root.getNextHighestDepth());
            auto pic = std::make_shared<SymbolDef>();
            const QRgb colour = 0xFF000000 | (i * 0x050709);
            pic->frame(1).place.push_back({1, solidPicture(120, 60, colour), u""});
            pic->finalize();
            auto inner = h.stage->createClip(*layer, pic, u"pic", 0);
            layer->set_x((i * 37) % 400);
            layer->set_y((i * 23) % 200);
            layer->set_alpha(40 + i);
            layers.push_back(layer);
        }
        for (int i = 0; i < 100; ++i) {
            auto f =
                root.createTextField(u"t", root.getNextHighestDepth(), (i % 5) * 100, (i / 5) * 13, 90, 16);
            f->setTextFormat(
                {i % 2 ? u"DINMittelschrift" : u"Helvetica 55 Roman", i % 2 ? 10.0 : 16.0, 0xFFFFFF});
            f->setText(u"12 34 56 Project");
        }
    }
};

void BM_TickAndFullRender(benchmark::State& state)
{
    BusyStage s;
    QImage frame(Stage::kWidth, Stage::kHeight, QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (auto _ : state) {
        // Something visible changes every tick, so every frame is drawn whole.
        s.layers[n % 40]->set_x((n * 7) % 400);
        ++n;
        s.h.ticks(1);
        frame.fill(Qt::white);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterRenderer renderer(painter);
        s.h.stage->render(renderer);
    }
}
BENCHMARK(BM_TickAndFullRender)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_UnchangedTick(benchmark::State& state)
{
    BusyStage s;
    s.h.frame();
    int drawn = 0;
    for (auto _ : state) {
        s.h.ticks(1);
        if (s.h.stage->needsRender()) {
            ++drawn;
            s.h.frame();
        }
    }
    // The proof: a tick that changes nothing leaves nothing to draw.
    state.counters["frames_drawn"] = drawn;
}
BENCHMARK(BM_UnchangedTick)->Unit(benchmark::kMicrosecond);

} // namespace

HORAVEL_BENCHMARK_MAIN()
