/*
 * Builds small scenes in memory and checks what the stage paints, by reading single pixels of
 * rendered images or, where pixels can't tell, by recording draw calls. Symbols are finalized and
 * put in the harness's library before the main symbol starts; tests then change clips through the
 * root and render again. One fixture shares a dark ground with a masked red clip, the other a
 * single picture whose finer variants come from a callback.
 */
#include "Bitmap.h"
#include "RecordingRenderer.h"
#include "StageHarness.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

class RenderTest : public ::testing::Test {
  protected:
    StageHarness h;
    void SetUp() override
    {
        auto red = std::make_shared<SymbolDef>("RED_MCL");
        red->frame(1).place.push_back({1, solidPicture(50, 50, 0xFFFF0000), u""});
        red->finalize();
        h.library->addSymbol(red);
        auto main = std::make_shared<SymbolDef>("main");
        main->frame(1).place.push_back({1, ShapeDef{QRectF(0, 0, 519, 263), 0x202020}, u"bg"});
        // The last value, 3, is the depth of the red clip placed next. That clip covers 90..140
        // both ways, so only its part in 100..120 shows.
        main->frame(1).place.push_back({2, ShapeDef{QRectF(100, 100, 20, 20)}, u"mask", 0, 0, 100, 3});
        main->frame(1).place.push_back({3, std::string("RED_MCL"), u"masked", 90, 90});
        main->finalize();
        h.start(main);
    }
    // Drops the alpha byte so that expected colours read as plain RGB. Coordinates are device
    // pixels: at ratios above one the caller has to scale them.
    QRgb at(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
};

TEST_F(RenderTest, WhiteStageOfTheRightSize)
{
    // Uses a stage of its own, because the fixture's ground covers the white everywhere.
    StageHarness empty;
    auto main = std::make_shared<SymbolDef>("main");
    main->finalize();
    empty.start(main);
    const QImage img = empty.frame();
    EXPECT_EQ(img.size(), QSize(519, 263));
    EXPECT_EQ(at(img, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(at(img, 518, 262), 0xFFFFFFu);
}

TEST_F(RenderTest, MaskClipsTheLayersUnderIt)
{
    const QImage img = h.frame();
    EXPECT_EQ(at(img, 110, 110), 0xFF0000u);
    EXPECT_EQ(at(img, 95, 95), 0x202020u); // the red clip, but outside the window
    // Still on the red clip, which reaches to 140, but past the window's right edge at 120.
    EXPECT_EQ(at(img, 125, 110), 0x202020u);
}

TEST_F(RenderTest, TintPaintsOneColourAndKeepsAlpha)
{
    auto clip = h.stage->root().attachMovie("RED_MCL", u"tinted", 1);
    clip->set_x(300);
    clip->set_y(20);
    clip->setRGB(0x00FF00);
    QImage img = h.frame();
    EXPECT_EQ(at(img, 310, 30), 0x00FF00u);
    clip->set_alpha(50);
    img = h.frame();
    // Half of 255 plus half of the ground's 0x20 is about 143.5, near 0x90. Red gets only the
    // ground's half, 0x10, so none of the picture's own red is left. The tolerance of 2 allows for
    // rounding.
    EXPECT_NEAR(qGreen(img.pixel(310, 30)), 0x90, 2); // half green over the dark ground
    EXPECT_NEAR(qRed(img.pixel(310, 30)), 0x10, 2);
}

TEST_F(RenderTest, AlphaAboveHundredDrawsFullyAndZeroDrawsNothing)
{
    auto clip = h.stage->root().attachMovie("RED_MCL", u"c", 1);
    clip->set_x(300);
    clip->set_alpha(160);
    EXPECT_EQ(at(h.frame(), 310, 10), 0xFF0000u);
    clip->set_alpha(0);
    EXPECT_EQ(at(h.frame(), 310, 10), 0x202020u);
}

TEST_F(RenderTest, UnchangedTickPaintsNothing)
{
    // Draws what the start left pending, so the checks below begin with nothing to render.
    h.frame();
    EXPECT_FALSE(h.stage->needsRender());
    h.ticks(5);
    EXPECT_FALSE(h.stage->needsRender());
    auto clip = h.stage->root().child<Clip>(u"masked");
    clip->set_x(clip->_x()); // the same value: nothing changed
    EXPECT_FALSE(h.stage->needsRender());
    clip->set_x(91);
    EXPECT_TRUE(h.stage->needsRender());
}

TEST_F(RenderTest, WhatLiesOutsideIsNotDrawn)
{
    auto outside = h.stage->root().attachMovie("RED_MCL", u"far", 1);
    // The clip then spans 600..650, wholly past the stage's right edge at 519.
    outside->set_x(600);
    RecordingRenderer rec;
    h.stage->render(rec);
    for (const DrawCall& c : rec.calls)
        EXPECT_TRUE(c.stageRect.intersects(QRectF(0, 0, 519, 263)));
    // The masked clip is drawn once, with the window as its clip.
    int masked = 0;
    // The recorded rectangle is the whole 50 x 50 picture, not cut to the window; the mask shows
    // up only in the call's clip.
    for (const DrawCall& c : rec.calls)
        if (c.kind == DrawCall::Picture && c.stageRect == QRectF(90, 90, 50, 50)) {
            ++masked;
            EXPECT_EQ(c.clip, QRectF(100, 100, 20, 20));
        }
    EXPECT_EQ(masked, 1);
}

TEST_F(RenderTest, HiddenClipsAreNotDrawn)
{
    auto clip = h.stage->root().child<Clip>(u"masked");
    clip->set_visible(false);
    EXPECT_EQ(at(h.frame(), 110, 110), 0x202020u);
}

// A stage showing one 10 x 10 red picture at (100, 100) whose finer variants come
// from `finer`; the calls it gets are counted.
class FinerPictureTest : public ::testing::Test {
  protected:
    StageHarness h;
    std::vector<int> calls;
    // Called once by each test, before it renders, since what the picture offers differs per test.
    void show(Picture::FinerSource finer)
    {
        QImage red(10, 10, QImage::Format_ARGB32);
        red.fill(Qt::red);
        // Holds the callback by value, because the picture calls it while rendering, after this
        // method has returned.
        auto counted = [this, finer](int scale) {
            calls.push_back(scale);
            return finer(scale);
        };
        auto picture = std::make_shared<SymbolDef>("PICTURE_MCL");
        picture->frame(1).place.push_back({1, std::make_shared<Picture>(red, QPointF(), counted), u""});
        picture->finalize();
        h.library->addSymbol(picture);
        auto main = std::make_shared<SymbolDef>("main");
        main->frame(1).place.push_back({1, std::string("PICTURE_MCL"), u"p", 100, 100});
        main->finalize();
        h.start(main);
    }
    static QImage solid(int w, int h, Qt::GlobalColor color)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(color);
        return img;
    }
    static QRgb rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
};

TEST_F(FinerPictureTest, MadeOnceAndOnlyWhenARatioAboveOneIsDrawn)
{
    show([](int scale) { return solid(10 * scale, 10 * scale, Qt::blue); });
    EXPECT_EQ(rgb(h.stage->renderImage(1.0), 105, 105), 0xFF0000u);
    EXPECT_TRUE(calls.empty()); // a 1x frame makes nothing finer
    const QImage twice = h.stage->renderImage(2.0);
    EXPECT_EQ(twice.size(), QSize(1038, 526));
    EXPECT_EQ(rgb(twice, 200, 200), 0x0000FFu);
    EXPECT_EQ(rgb(twice, 219, 219), 0x0000FFu);
    // The picture covers 100..110 on the stage, so 200..220 here: 219 is its last column and 220
    // is already the white stage.
    EXPECT_EQ(rgb(twice, 220, 220), 0xFFFFFFu);
    // Ratio 1.5 draws from the same variant, 2 is kept, and 3 is made from the finest.
    const QImage half = h.stage->renderImage(1.5);
    // 519 x 1.5 is 778.5 and 263 x 1.5 is 394.5; both round up, so no part of the stage is cut
    // off.
    EXPECT_EQ(half.size(), QSize(779, 395));
    EXPECT_EQ(rgb(half, 157, 157), 0x0000FFu);
    EXPECT_EQ(rgb(h.stage->renderImage(3.0), 315, 315), 0x0000FFu);
    // Four renders ask only twice: ratio 1 needs no variant and 1.5 reuses the one made for 2.
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

TEST_F(FinerPictureTest, AVariantOfAnotherSizeLeavesTheStagePicture)
{
    // At scale 2 this gives 21 x 20 where 20 x 20 fits, so the red picture is drawn enlarged over
    // the same 200..220.
    show([](int scale) { return solid(10 * scale + 1, 10 * scale, Qt::blue); });
    const QImage img = h.stage->renderImage(2.0);
    EXPECT_EQ(rgb(img, 200, 200), 0xFF0000u);
    EXPECT_EQ(rgb(img, 219, 219), 0xFF0000u);
    EXPECT_EQ(rgb(img, 220, 220), 0xFFFFFFu);
}

TEST_F(FinerPictureTest, TintKeepsTheFinerShape)
{
    // Every other device column of the finer picture is transparent: detail that only
    // the finer variant has.
    show([](int scale) {
        QImage img = solid(10 * scale, 10 * scale, Qt::blue);
        for (int x = 1; x < img.width(); x += 2)
            for (int y = 0; y < img.height(); ++y)
                img.setPixel(x, y, 0);
        return img;
    });
    h.stage->root().child<Clip>(u"p")->setRGB(0x00FF00);
    const QImage img = h.stage->renderImage(2.0);
    EXPECT_EQ(rgb(img, 200, 205), 0x00FF00u);
    // Column 1 of the variant is transparent, so the white stage shows. A tint made from the 10 x
    // 10 picture would have painted it green.
    EXPECT_EQ(rgb(img, 201, 205), 0xFFFFFFu);
    EXPECT_EQ(rgb(img, 218, 205), 0x00FF00u);
}

TEST_F(RenderTest, MaskEdgesStayInStagePixelsAtAnyRatio)
{
    // The mask opens 100..120 on the stage: at ratio r its edge lies at 120 r.
    for (double ratio : {1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        const QImage img = h.stage->renderImage(ratio);
        const int inside = static_cast<int>(110 * ratio);
        // At ratio 1.5 this is 180: 179 must be red and 181 ground, while the edge pixel itself is
        // left unchecked.
        const int edge = static_cast<int>(120 * ratio);
        EXPECT_EQ(img.devicePixelRatio(), ratio);
        EXPECT_EQ(at(img, inside, inside), 0xFF0000u);
        EXPECT_EQ(at(img, edge - 1, inside), 0xFF0000u);
        EXPECT_EQ(at(img, edge + 1, inside), 0x202020u);
        // At ratio 1.5 this is pixel 142, on the red clip, which starts at 135, but before the
        // window, which opens at 150.
        EXPECT_EQ(at(img, static_cast<int>(95 * ratio), static_cast<int>(95 * ratio)), 0x202020u);
    }
}

} // namespace
} // namespace horavel::test
