// Damaged start-up texts load without a crash; every record still gives one project.
#include "FakeDataHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace horavel::test {
namespace {

// Each text is loaded, flushed and loaded again from what was flushed, so a damaged record must
// keep both its place in the count and its NaN or numeric runtime across a save.
TEST(BadInput, DamagedRecordsKeepTheirCount)
{
    const Text d(Data::div), b(Data::div_block);
    struct Case {
        Text text;
        int projects;
        bool runtimeIsNaN; // of the first project
    };
    // The count is the number of block separators plus one: the empty text gives 1 project and
    // three bare separators give 4. The runtime is the third field, so a record that ends before
    // it reads as NaN, while one that lacks only the fourth field keeps its number.
    const std::vector<Case> cases = {
        {u"", 1, true},
        {u"Only a name", 1, true},
        {u"A" + d + u"10/20/2005 19 45", 1, true},
        {u"A" + d + u"s" + d + u"12", 1, false},
        {u"A" + d + u"s" + d + u"x12" + d + u"3", 1, true},
        {u"A" + d + u"s" + d + u"9" + Text(400, u'9') + d + u"3", 1, true}, // beyond a double
        {b, 2, true},
        {b + b + b, 4, true},
        {u"A" + d + u"s" + d + u"1" + d + u"2" + b + u"truncated" + d + u"1", 2, false},
        {Text(1, u'\0') + u"\uFFFF\u0001" + d + d + d + d, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.text));
        FakeDataHost host;
        auto data = Data::create(c.text, host);
        EXPECT_EQ(data->getNumberOfProjects(), c.projects);
        EXPECT_EQ(std::isnan(data->runtimeTotal(0)), c.runtimeIsNaN);
        data->flush();
        FakeDataHost next;
        auto again = Data::create(reloadedInput(host.lastFlush()), next);
        EXPECT_EQ(again->getNumberOfProjects(), c.projects);
        EXPECT_EQ(std::isnan(again->runtimeTotal(0)), c.runtimeIsNaN);
    }
}

TEST(BadInput, BinaryJunkLoadsAndSavesStably)
{
    // A fixed seed keeps a failure repeatable.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> unit(0, 0xFFFF);
    Text junk;
    for (int i = 0; i < 200000; ++i)
        junk.push_back(static_cast<char16_t>(unit(rng)));
    // This separator guarantees at least two projects; the random units may happen to form more,
    // hence the GE check below.
    junk += Data::div_block;
    junk += u"tail";
    FakeDataHost host;
    auto data = Data::create(junk, host);
    ASSERT_GE(data->getNumberOfProjects(), 2);
    data->flush();
    FakeDataHost next;
    auto again = Data::create(reloadedInput(host.lastFlush()), next);
    ASSERT_EQ(again->getNumberOfProjects(), data->getNumberOfProjects());
    for (int j = 0; j < data->getNumberOfProjects(); ++j)
        EXPECT_EQ(again->getName(j), data->getName(j));
}

TEST(BadInput, FiftyMegabytesLoad)
{
    const Text d(Data::div), b(Data::div_block);
    const Text rec =
        u"Project with a fairly long name" + d + u"10/20/2005 19 45" + d + u"3600000" + d + u"60000";
    Text big;
    // The size counts UTF-16 units, not bytes, and the division rounds down to whole records.
    const int records = 50 * 1024 * 1024 / static_cast<int>((rec.size() + b.size()));
    big.reserve(static_cast<std::size_t>(records) * (rec.size() + b.size()));
    for (int i = 0; i < records; ++i) {
        // Separators go only between records, since a trailing one would add an empty project.
        if (i)
            big += b;
        big += rec;
    }
    FakeDataHost host;
    auto data = Data::create(big, host);
    EXPECT_EQ(data->getNumberOfProjects(), records);
    // The last record is checked because it shows that parsing stayed aligned to the end.
    EXPECT_EQ(data->runtimeTotal(records - 1), 3600000);
}

} // namespace
} // namespace horavel::test
