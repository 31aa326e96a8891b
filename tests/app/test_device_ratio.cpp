// Frames drawn at device pixel ratios above 1: real detail where a scaled-up 1x frame
// has none, the same picture otherwise, and pointer events still in stage pixels.
#include "AppHarness.h"
#include "screens/projects/PopupNewTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace horavel::test {
namespace {

// The tracking screen's header: two lines of white text on the dark panel.
const QRect kHeaderText(20, 14, 220, 36);

QRect onDevice(const QRect& stageRect, double ratio)
{
    return QRect(static_cast<int>(stageRect.x() * ratio), static_cast<int>(stageRect.y() * ratio),
                 static_cast<int>(stageRect.width() * ratio), static_cast<int>(stageRect.height() * ratio));
}

// Mean absolute difference of the grey levels of two images of one size, over a rect.
double meanDifference(const QImage& a, const QImage& b, const QRect& rect)
{
    double sum = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (rect.width() * rect.height());
}

class DeviceRatio : public ::testing::TestWithParam<double> {
  protected:
    std::unique_ptr<AppHarness> h;
    void SetUp() override
    {
        h = std::make_unique<AppHarness>(startupWithProjects(3));
        h->openTracking(1);
        h->ticks(60);
    }
};

TEST_P(DeviceRatio, TextCarriesDetailAScaledUpFrameLacks)
{
    const double ratio = GetParam();
    const QImage one = h->stage->renderImage(1.0);
    const QImage fine = h->stage->renderImage(ratio);
    ASSERT_EQ(fine.size(),
              QSize(static_cast<int>(std::ceil(519 * ratio)), static_cast<int>(std::ceil(263 * ratio))));
    const QRect text = onDevice(kHeaderText, ratio);
    // Whichever way the 1x frame is scaled up, it differs from the finer frame along
    // the letters' edges.
    for (Qt::TransformationMode mode : {Qt::FastTransformation, Qt::SmoothTransformation}) {
        SCOPED_TRACE(mode == Qt::FastTransformation ? "nearest" : "bilinear");
        const QImage scaled = one.scaled(fine.size(), Qt::IgnoreAspectRatio, mode);
        EXPECT_GT(meanDifference(fine, scaled, text), 6.0);
    }
    // Yet it is the same picture: brought back to 1x it matches the 1x frame closely.
    const QImage back = fine.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(meanDifference(back, one, one.rect()), 6.0);
}

TEST_P(DeviceRatio, ClicksLandInStagePixels)
{
    // The list, drawn at the ratio between events: New Task (x 11..87) answers, the
    // frame beside it (x 90) does not, and so do the popup's buttons.
    AppHarness list(startupWithProjects(3));
    list.ticks(1);
    list.settle();
    list.ticks(24);
    auto popup = [&] { return list.on<ui::PopupNewTask>(u"popup_new_task_mcl"); };
    list.stage->renderImage(GetParam());
    list.click(90, 40);
    list.ticks(14);
    EXPECT_TRUE(!popup() || !popup()->_visible());
    list.stage->renderImage(GetParam());
    list.click(40, 40);
    list.ticks(14);
    ASSERT_TRUE(popup() && popup()->_visible());
    list.stage->renderImage(GetParam());
    list.type(u"Sharp");
    list.click(164, 189); // CREATE
    list.ticks(14);
    EXPECT_EQ(list.data().getNumberOfProjects(), 4);
}

std::string ratioName(const ::testing::TestParamInfo<double>& ratio)
{
    return ratio.param == 2.0 ? "Two" : "OneAndAHalf";
}

INSTANTIATE_TEST_SUITE_P(Ratios, DeviceRatio, ::testing::Values(1.5, 2.0), ratioName);

TEST(DeviceRatioTwo, HalfPixelsOfTheLettersDiffer)
{
    // A frame doubled from 1x has four equal device pixels in every stage pixel; drawn
    // at ratio 2, many stage pixels on the letters' edges hold more than one shade.
    AppHarness h(startupWithProjects(3));
    h.openTracking(1);
    h.ticks(60);
    const QImage fine = h.stage->renderImage(2.0);
    int mixed = 0, inked = 0;
    for (int y = kHeaderText.top(); y <= kHeaderText.bottom(); ++y)
        for (int x = kHeaderText.left(); x <= kHeaderText.right(); ++x) {
            const int g[] = {qGray(fine.pixel(2 * x, 2 * y)), qGray(fine.pixel(2 * x + 1, 2 * y)),
                             qGray(fine.pixel(2 * x, 2 * y + 1)), qGray(fine.pixel(2 * x + 1, 2 * y + 1))};
            const int lo = std::min({g[0], g[1], g[2], g[3]});
            const int hi = std::max({g[0], g[1], g[2], g[3]});
            if (hi > 128)
                ++inked;
            if (hi - lo > 48)
                ++mixed;
        }
    ASSERT_GT(inked, 200);
    EXPECT_GT(mixed, inked / 2);
}

TEST(FinerPictures, EveryStagePictureHasOneThreeTimesFiner)
{
    const auto assets = sharedAssets();
    int checked = 0;
    for (const std::string& name : assets->pictureNames()) {
        if (name.starts_with("app_icon_"))
            continue; // the window's icon, not drawn on the stage
        SCOPED_TRACE(name);
        const PictureRef p = assets->picture(name);
        ASSERT_TRUE(p);
        for (int scale : {2, 3}) {
            const QImage& finer = p->finer(scale);
            EXPECT_EQ(finer.size(), p->image().size() * scale);
            EXPECT_EQ(finer.devicePixelRatio(), scale);
        }
        ++checked;
    }
    EXPECT_GE(checked, 50);
}

} // namespace
} // namespace horavel::test
