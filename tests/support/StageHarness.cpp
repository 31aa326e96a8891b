/*
 * Builds a stage around the harness's own fake clock, host, sounds and clipboard, so a test sets
 * the time and reads back what the stage sent out. The constructor registers two faces and makes
 * the stage, start() then gives it a timeline, and ticks() moves clock and stage together.
 */
#include "StageHarness.h"

#include <QFile>

namespace horavel::test {

PictureRef solidPicture(int w, int h, QRgb argb, QPointF offset)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor::fromRgba(argb));
    return std::make_shared<Picture>(img, offset);
}

namespace {
std::shared_ptr<const Face> loadFace(const char* file)
{
    QFile f(QString(HORAVEL_ASSETS_DIR) + "/fonts/" + file);
    f.open(QIODevice::ReadOnly);
    return std::make_shared<Face>(f.readAll());
}
} // namespace

std::shared_ptr<const Face> narrowFace()
{
    static auto face = loadFace("HoravelNarrow.ttf");
    return face;
}

std::shared_ptr<const Face> sansFace()
{
    static auto face = loadFace("HoravelSans.ttf");
    return face;
}

StageHarness::StageHarness(std::shared_ptr<Library> lib) : library(std::move(lib))
{
    library->addFace(u"DINMittelschrift", narrowFace());
    library->addFace(u"Helvetica 55 Roman", sansFace());
    stage = std::make_unique<Stage>(library, clock, host, sounds, &clipboard);
}

void StageHarness::start(SymbolRef main)
{
    stage->start(std::move(main));
}

Easing::EasingController& StageHarness::controller()
{
    // Made on first use and kept, so later calls share one controller.
    if (!easingController)
        easingController = Easing::EasingController::create(stage->root());
    return *easingController;
}

void StageHarness::ticks(int n, std::int64_t msPerTick)
{
    for (int i = 0; i < n; ++i) {
        // The clock moves first, so code run by the tick already reads the new time.
        clock.now += msPerTick;
        stage->tick();
    }
}

int differingPixels(const QImage& a, const QImage& b)
{
    // The loop below reads both images at the same coordinates, so it needs equal sizes.
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace horavel::test
