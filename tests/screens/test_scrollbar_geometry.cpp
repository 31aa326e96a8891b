// The scrollbar of the projects screen on its own: the thumb it builds for the store's
// number of projects, and how far that thumb can travel.
#include "ScreenHarness.h"
#include "screens/projects/Scrollbar.h"
#include "screens/projects/Scroller.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace horavel::test {
namespace {

using ui::Scrollbar;

struct Geometry {
    int projects;
    int thumb;
    int travel;
};

void PrintTo(const Geometry& g, std::ostream* os)
{
    *os << g.projects << " projects: thumb " << g.thumb << " px, travel " << g.travel << " px";
}

// The bar as the projects screen holds it: the arrows at both ends and the thumb below
// the upper arrow, built from caps 2 px high and slices of 1 px, all 11 px wide.
void defineScrollbar(ScreenHarness& h)
{
    const std::pair<const char*, int> pieces[] = {
        {"SCROLLER_UPPER_MCL", 2}, {"SCROLLER_INTERMED_MCL", 1}, {"SCROLLER_DOWNER_MCL", 2}};
    for (const auto& [linkage, height] : pieces) {
        auto piece = std::make_shared<SymbolDef>(linkage);
        piece->frame(1).place.push_back(placement(1, solidPicture(11, height, 0xFF808080)));
        h.define(piece);
    }
    h.define<ui::Scroller>(std::make_shared<SymbolDef>("SCROLLER_MCL"));
    auto bar = std::make_shared<SymbolDef>("SCROLLBAR_MCL");
    auto& f = bar->frame(1);
    f.place.push_back(placement(1, SimpleButtonDef{QRectF(0, 0, 11, 11), nullptr, {}, {}}, u"up_btn"));
    f.place.push_back(placement(2, std::string("SCROLLER_MCL"), u"scroller_mcl", 0, Scrollbar::scroll_min_y));
    f.place.push_back(placement(3, SimpleButtonDef{QRectF(0, 0, 11, 11), nullptr, {}, {}}, u"down_btn", 0,
                                Scrollbar::scroll_max_y));
    h.define<Scrollbar>(bar);
}

class ScrollbarGeometry : public ::testing::TestWithParam<Geometry> {};

TEST_P(ScrollbarGeometry, ThumbHeightAndTravel)
{
    const Geometry g = GetParam();
    ScreenHarness h(startupWithProjects(g.projects));
    defineScrollbar(h);
    auto bar = h.place<Scrollbar>("SCROLLBAR_MCL", u"scrollbar_mcl", 497, 11);
    ASSERT_TRUE(bar);
    bar->init(); // as the list does when its reveal starts
    h.ticks(1);
    EXPECT_EQ(bar->thumbHeight(), g.thumb);
    EXPECT_EQ(bar->effScrollInterval(), g.travel);
    // Caps and slices span the thumb exactly.
    auto thumb = bar->thumb();
    EXPECT_EQ(thumb->children().size(), static_cast<std::size_t>(g.thumb - 4 + 2));
    EXPECT_EQ(thumb->contentBounds(), QRectF(0, 0, 11, g.thumb));
    EXPECT_EQ(thumb->_y(), 11);
    EXPECT_EQ(bar->_alpha(), 0); // invisible until the reveal reaches row 19
}

INSTANTIATE_TEST_SUITE_P(Counts, ScrollbarGeometry,
                         ::testing::Values(Geometry{20, 208, 11}, Geometry{25, 166, 53},
                                           Geometry{38, 110, 109}, Geometry{100, 42, 177},
                                           Geometry{133, 32, 187}, Geometry{10000, 32, 187}),
                         [](const auto& test) { return std::to_string(test.param.projects) + "Projects"; });

} // namespace
} // namespace horavel::test
