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
        main->frame(1).place.push_back({2, ShapeDef{QRectF(100, 100, 20, 20)}, u"mask", 0, 0, 100, 3});
        main->frame(1).place.push_back({3, std::string("RED_MCL"), u"masked", 90, 90});
        main->finalize();
        h.start(main);
    }
    QRgb at(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
};

TEST_F(RenderTest, WhiteStageOfTheRightSize)
{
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
    outside->set_x(600);
    RecordingRenderer rec;
    h.stage->render(rec);
    for (const DrawCall& c : rec.calls)
        EXPECT_TRUE(c.stageRect.intersects(QRectF(0, 0, 519, 263)));
    // The masked clip is drawn once, with the window as its clip.
    int masked = 0;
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

} // namespace
} // namespace horavel::test
