// One tick plus one full frame of a stage with 40 layered pictures and 100 text
// fields; an unchanged tick, which must draw nothing; and an easing pass in which every
// object changes the list's length.
#include "GuiMain.h"
#include "QPainterRenderer.h"
#include "StageHarness.h"
#include "TextField.h"
#include "easing/EasingController.h"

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

// N objects, each of which starts another (a tween whose end starts the next) in the
// same pass: every engage changes the list's length, and the scan starts over. The time
// per object stays flat as N grows when starting over costs nothing.
void BM_EasingPassEachEngageGrowsTheList(benchmark::State& state)
{
    struct Starter final : Engageable {
        Easing::EasingController* controller = nullptr;
        std::shared_ptr<Engageable> next;
        void engage() override
        {
            if (next)
                controller->register_(std::move(next));
        }
    };
    struct Idle final : Engageable {
        void engage() override {}
    };
    const auto n = static_cast<std::size_t>(state.range(0));
    StageHarness h;
    Easing::EasingController& controller = h.controller();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::shared_ptr<Engageable>> registered;
        for (std::size_t i = 0; i < n; ++i) {
            auto s = std::make_shared<Starter>();
            s->controller = &controller;
            s->next = std::make_shared<Idle>();
            registered.push_back(s->next);
            controller.register_(s);
            registered.push_back(std::move(s));
        }
        state.ResumeTiming();
        controller.enterFrame();
        state.PauseTiming();
        for (const auto& object : registered)
            controller.unregister(object);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EasingPassEachEngageGrowsTheList)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

HORAVEL_BENCHMARK_MAIN()
