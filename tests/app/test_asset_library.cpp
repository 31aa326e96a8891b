/*
 * Checks the shared asset library against fixed expectations: which names resolve, the format and
 * length of sounds, the sizes of pictures, and single pixels where the drawing depends on them.
 * Most tests walk a table of cases and ask sharedAssets() directly, without running the interface.
 * Only the row band test builds a harness, because it needs a stage to attach symbols to. The
 * numbers describe the artwork and sounds themselves, so replacing an asset means updating its
 * entry here.
 */
#include "AppHarness.h"
#include "Bitmap.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

TEST(AssetLibrary, EveryLinkageNameResolvesAndPanelOnDoesNot)
{
    const Library& lib = *sharedAssets()->library();
    EXPECT_EQ(app::AssetLibrary::linkageNames().size(), 32u);
    for (const std::string& name : app::AssetLibrary::linkageNames()) {
        // The suffix decides where a name is looked up: names ending in _SND must be sounds and
        // the rest must be symbols.
        const bool isSound = name.ends_with("_SND");
        EXPECT_TRUE(isSound ? lib.sound(name) != nullptr : lib.symbol(name) != nullptr) << name;
    }
    // Asked of both tables, so the name can't slip in as either a sound or a symbol.
    EXPECT_EQ(lib.sound("PANEL_ON_SND"), nullptr);
    EXPECT_EQ(lib.symbol("PANEL_ON_SND"), nullptr);
    for (const char* bound :
         {"LIST_MCL", "LARGE_LIST_MCL", "SCROLLBAR_MCL", "SCROLLER_MCL", "BTN_0_MCL", "POPUP_NEW_TASK_MCL",
          "POPUP_DELETE_MCL", "TRACKING_BTN_3_MCL", "RUNNING_MCL", "HEADER_MCL"})
        EXPECT_TRUE(lib.classOf(bound)) << bound;
}

TEST(AssetLibrary, SoundsHaveTheirFormats)
{
    struct Case {
        const char* name;
        int channels;
        std::size_t frames;
    };
    const Case cases[] = {
        {"LIST_ROLL_OVER_SND", 1, 2880},   {"PANEL_SELECT_SND", 1, 1168},       {"BUTTON_PRESS_SND", 2, 8527},
        {"BUTTON_ROLL_OVER_SND", 1, 6912}, {"MENU_BUTTON_PRESS_SND", 2, 25199}, {"ICON_IN_SND", 1, 23616},
        {"LABEL_IN_SND", 1, 9516},         {"ICON_OUT_SND", 1, 10944},          {"LABEL_OUT_SND", 1, 6336}};
    for (const Case& c : cases) {
        const PcmRef pcm = sharedAssets()->library()->sound(c.name);
        // Stops the test on a missing sound, since the lines below dereference it.
        ASSERT_TRUE(pcm) << c.name;
        EXPECT_EQ(pcm->rate, 22050) << c.name;
        EXPECT_EQ(pcm->channels, c.channels) << c.name;
        // Together with the rate this fixes the duration: 2880 frames at 22050 per second last
        // about 0.13 s.
        EXPECT_EQ(pcm->frames(), c.frames) << c.name;
    }
}

QSize pictureSize(const char* name)
{
    const PictureRef p = sharedAssets()->picture(name);
    // A missing picture gives an invalid QSize, which equals none of the listed sizes, so it is
    // reported as a mismatch under its name instead of crashing the test.
    return p ? p->image().size() : QSize();
}

TEST(AssetLibrary, PicturesHaveTheirSizes)
{
    struct Case {
        const char* name;
        int w, h;
    };
    const Case cases[] = {
        {"bg_startup", 520, 263},
        {"bg_projects_large", 519, 263},
        {"bg_projects", 519, 263},
        {"bg_tracking", 519, 263},
        {"light_panel", 399, 11},
        {"light_panel_large", 411, 11},
        {"dark_panel", 399, 11},
        {"dark_panel_large", 411, 11},
        {"selected_panel", 399, 11},
        {"selected_panel_large", 411, 11},
        {"colons", 206, 11},
        {"scroller_upper", 11, 2},
        {"scroller_intermed", 11, 1},
        {"scroller_downer", 11, 2},
        {"scroll_up", 11, 11},
        {"scroll_down", 11, 11},
        {"btn0_active", 65, 62},
        {"btn1_active", 65, 56},
        {"btn2_active", 65, 59},
        {"btn3_active", 65, 63},
        {"btn0_pressed", 65, 47},
        {"btn1_pressed", 65, 44},
        {"btn2_pressed", 65, 46},
        {"btn3_pressed", 65, 45},
        {"tbtn0_active", 129, 127},
        {"tbtn1_active", 129, 127},
        {"tbtn2_active", 112, 127},
        {"tbtn3_active", 127, 127},
        {"tbtn2_pressed", 112, 96},
        {"icon_running", 62, 67},
        {"icon_paused", 62, 67},
        {"icon_stopped", 62, 67},
        {"popup_new_task_bg", 519, 263},
        {"popup_delete_bg", 519, 263},
        {"popup_create_lit", 124, 24},
        {"popup_cancel_lit", 122, 24},
        {"app_icon_16", 16, 16},
        {"app_icon_32", 32, 32},
        {"app_icon_48", 48, 48},
    };
    // EXPECT keeps the loop going, so one run reports each picture whose size is wrong.
    for (const Case& c : cases)
        EXPECT_EQ(pictureSize(c.name), QSize(c.w, c.h)) << c.name;
}

TEST(AssetLibrary, ColonsOverlayHasExactlyItsTwentyPixels)
{
    // ARGB32 keeps the colour unpremultiplied beside an 8-bit alpha, so the two can be checked
    // separately.
    const QImage img = sharedAssets()->picture("colons")->image().convertToFormat(QImage::Format_ARGB32);
    int marked = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int a = qAlpha(img.pixel(x, y));
            if (a == 0)
                continue;
            ++marked;
            const bool dotRow = y == 4 || y == 7;
            const bool solid = x == 69 || x == 114 || x == 126 || x == 171 || x == 183;
            // Each faint column lies directly right of a solid one, such as 70 after 69.
            const bool faint = x == 70 || x == 115 || x == 127 || x == 172 || x == 184;
            EXPECT_TRUE(dotRow && (solid || faint)) << x << "," << y;
            // Solid pixels are opaque; the faint ones have alpha 78 of 255, about 31 percent.
            EXPECT_EQ(a, solid ? 255 : 78) << x << "," << y;
            // The mask drops the alpha, leaving a colour that must be pure black.
            EXPECT_EQ(img.pixel(x, y) & 0xFFFFFF, 0u);
        }
    // The loop only judges pixels that are present, so the count is what catches missing ones: 5
    // solid and 5 faint columns in 2 rows make 20.
    EXPECT_EQ(marked, 20);
}

TEST(AssetLibrary, BandsHaveTransparentColumnGaps)
{
    struct Case {
        const char* name;
        int gaps[3];
    };
    // The large bands are 12 pixels wider, 411 against 399, and their gaps lie 12 further right:
    // 192 becomes 204, 285 becomes 297 and 342 becomes 354.
    const Case cases[] = {{"light_panel", {192, 285, 342}},
                          {"selected_panel", {192, 285, 342}},
                          {"light_panel_large", {204, 297, 354}},
                          {"selected_panel_large", {204, 297, 354}}};
    for (const Case& c : cases) {
        const QImage img = sharedAssets()->picture(c.name)->image().convertToFormat(QImage::Format_ARGB32);
        for (int x = 0; x < img.width(); ++x) {
            const bool gap = x == c.gaps[0] || x == c.gaps[1] || x == c.gaps[2];
            // Covers the full height of 11 that PicturesHaveTheirSizes expects of these bands. The
            // ASSERT inside ends the test at the first wrong pixel, where an EXPECT could report
            // thousands.
            for (int y = 0; y < 11; ++y)
                ASSERT_EQ(qAlpha(img.pixel(x, y)), gap ? 0 : 255) << c.name << " " << x << "," << y;
        }
    }
}

TEST(AssetLibrary, RowBandsLieFromYOneOfTheirRow)
{
    AppHarness h;
    auto holder = h.root().createEmptyMovieClip(u"probe", 500);
    for (const char* symbol : {"LIGHT_PANEL_MCL", "DARK_PANEL_LARGE_MCL", "COLONS_MCL"}) {
        auto band = holder->attachMovie(symbol, u"b", 0);
        ASSERT_TRUE(band) << symbol;
        EXPECT_EQ(band->contentBounds().top(), 1) << symbol;
        // The bounds run from 1 to 12, which is the 11 pixel height of the pictures moved down by
        // one.
        EXPECT_EQ(band->contentBounds().bottom(), 12) << symbol;
    }
}

TEST(AssetLibrary, IconComesInThreeSizes)
{
    const QIcon icon = sharedAssets()->icon();
    const auto sizes = icon.availableSizes();
    // Only asks that these three sizes are among those available; further sizes would not fail the
    // test.
    for (int s : {16, 32, 48})
        EXPECT_TRUE(sizes.contains(QSize(s, s))) << s;
}

} // namespace
} // namespace horavel::test
