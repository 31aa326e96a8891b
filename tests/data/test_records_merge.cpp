/*
 * Checks mergeRecords, which joins two sets of records that both grew out of a common base. Each
 * case writes base, ours and theirs as short project lists, which records turns into the columns
 * the merge takes. The result is compared as one line of text made by shown, together with the map
 * from our old indexes to the merged ones. Cases without an expected text are those the merge must
 * refuse.
 */
#include "RecordsMerge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace horavel::test {
namespace {

// A project as the cases write it: name, started text (one letter stands for a minute),
// running and paused totals.
struct P {
    const char16_t* name;
    const char16_t* started;
    double runtime;
    double paused = 0;
};

// Fills the four columns in step, because one index must name the same project in all of them.
Data::Records records(std::initializer_list<P> projects)
{
    Data::Records r;
    for (const P& p : projects) {
        r.names.push_back(p.name);
        r.started.push_back(p.started);
        r.ms_runtime.push_back(p.runtime);
        r.ms_paused.push_back(p.paused);
    }
    return r;
}

// NaN is caught first, since converting it to an integer has no defined result.
std::string total(double ms)
{
    return std::isnan(ms) ? std::string("NaN") : std::to_string(static_cast<long long>(ms));
}

// Narrows each character to one byte, which keeps only ASCII intact; the names in the cases stay
// within that.
void appendAscii(std::string& out, TextView text)
{
    for (char16_t c : text)
        out.push_back(static_cast<char>(c));
}

// Writes each project as name@started running/paused, such as "A@a 10/0; Far@f 5/0", so that one
// comparison covers order, names and totals. It takes the number of projects from the names
// column.
std::string shown(const Data::Records& r)
{
    std::string out;
    for (std::size_t i = 0; i < r.names.size(); ++i) {
        if (i > 0)
            out.append("; ");
        appendAscii(out, r.names[i]);
        out.push_back('@');
        appendAscii(out, r.started[i]);
        out.push_back(' ');
        out.append(total(r.ms_runtime[i]));
        out.push_back('/');
        out.append(total(r.ms_paused[i]));
    }
    return out;
}

// Stands for a total that could not be read. It never equals itself, so a total left alone on both
// sides cannot be recognized by a plain comparison.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(RecordsMerge, AppliesWhatEachSideDid)
{
    struct Case {
        const char* label;
        Data::Records base, ours, theirs;
        const char* expected; // null: cannot be merged
        // Holds, for each of our projects in order, its index in the merged records, or -1 when it
        // is gone. With ours A, B and merged B, A it is {1, 0}.
        std::vector<int> fromOurs;
    };
    // Their order comes first and what only we have follows. Totals add our change since the base
    // to theirs: 100 here to 160 and there to 1100 gives 1100 + 60 = 1160. A sum below zero
    // becomes 0, as in -5000 + 1. Twins with equal name and start are paired by position, so the
    // second T gains 9 - 2 = 7 and ends at 9. A merge is refused when time counted there would be
    // lost by our deletion, or when their side brings in a new NaN.
    const Case cases[] = {
        {"nothing here: theirs as it is",
         records({{u"A", u"a", 10}}),
         records({{u"A", u"a", 10}}),
         records({{u"A", u"a", 10}, {u"Far", u"f", 7200000}}),
         "A@a 10/0; Far@f 7200000/0",
         {0}},
        {"created on both sides",
         records({{u"A", u"a", 10}}),
         records({{u"A", u"a", 10}, {u"Local", u"l", 0}}),
         records({{u"A", u"a", 10}, {u"Far", u"f", 5}}),
         "A@a 10/0; Far@f 5/0; Local@l 0/0",
         {0, 2}},
        {"deleted here, unchanged there",
         records({{u"A", u"a", 10}, {u"B", u"b", 20}}),
         records({{u"B", u"b", 20}}),
         records({{u"A", u"a", 10}, {u"B", u"b", 20}, {u"Far", u"f", 5}}),
         "B@b 20/0; Far@f 5/0",
         {0}},
        {"time counted on both sides adds up",
         records({{u"A", u"a", 100, 10}}),
         records({{u"A", u"a", 160, 10}}),
         records({{u"A", u"a", 1100, 30}}),
         "A@a 1160/30",
         {0}},
        {"timed here, deleted there: back with our totals",
         records({{u"A", u"a", 100}, {u"B", u"b", 5}}),
         records({{u"A", u"a", 150}, {u"B", u"b", 5}}),
         records({{u"B", u"b", 5}}),
         "B@b 5/0; A@a 150/0",
         {1, 0}},
        {"untouched here, deleted there: gone",
         records({{u"A", u"a", 100}, {u"B", u"b", 5}}),
         records({{u"A", u"a", 100}, {u"B", u"b", 5}}),
         records({{u"B", u"b", 5}}),
         "B@b 5/0",
         {-1, 0}},
        {"deleted on both sides",
         records({{u"A", u"a", 1}, {u"B", u"b", 2}}),
         records({{u"B", u"b", 2}}),
         records({{u"B", u"b", 2}}),
         "B@b 2/0",
         {0}},
        {"same name and minute: told apart by order",
         records({{u"T", u"t", 1}, {u"T", u"t", 2}}),
         records({{u"T", u"t", 1}, {u"T", u"t", 9}}),
         records({{u"T", u"t", 1}, {u"T", u"t", 2}, {u"T", u"t", 0}}),
         "T@t 1/0; T@t 9/0; T@t 0/0",
         {0, 1}},
        {"a twin created here",
         records({{u"T", u"t", 1}}),
         records({{u"T", u"t", 1}, {u"T", u"t", 0}}),
         records({{u"T", u"t", 4}}),
         "T@t 4/0; T@t 0/0",
         {0, 1}},
        {"a damaged total left alone on both sides stays",
         records({{u"A", u"a", kNaN}}),
         records({{u"A", u"a", kNaN}, {u"N", u"n", 0}}),
         records({{u"A", u"a", kNaN}}),
         "A@a NaN/0; N@n 0/0",
         {0, 1}},
        {"deleted here, time counted there",
         records({{u"A", u"a", 10}}),
         records({}),
         records({{u"A", u"a", 99}}),
         nullptr,
         {}},
        {"counted here, damaged there",
         records({{u"A", u"a", 10}}),
         records({{u"A", u"a", 20}}),
         records({{u"A", u"a", kNaN}}),
         nullptr,
         {}},
        {"a total cut short there",
         records({{u"A", u"a", 10}}),
         records({{u"A", u"a", 10}}),
         records({{u"A", u"a", kNaN}}),
         nullptr,
         {}},
        {"a project cut short there",
         records({{u"A", u"a", 10}}),
         records({{u"A", u"a", 10}}),
         records({{u"A", u"a", 10}, {u"Cut", u"c", 5, kNaN}}),
         nullptr,
         {}},
        {"a total lowered there below what was counted here stays at zero",
         records({{u"A", u"a", 1000}}),
         records({{u"A", u"a", 1001}}),
         records({{u"A", u"a", -5000}}),
         "A@a 0/0",
         {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RecordsMerge m = mergeRecords(c.base, c.ours, c.theirs);
        ASSERT_EQ(m.merged, c.expected != nullptr);
        if (!c.expected) {
            // A refused merge must leave no half-joined records behind, and there is no text or
            // index map to compare.
            EXPECT_TRUE(m.records.names.empty());
            continue;
        }
        EXPECT_EQ(shown(m.records), c.expected);
        EXPECT_EQ(m.fromOurs, c.fromOurs);
    }
}

// The project being timed here stays when their side deleted it, even before any time
// was counted on it since the base.
TEST(RecordsMerge, TheTimedProjectStays)
{
    const Data::Records base = records({{u"A", u"a", 10}, {u"B", u"b", 20}});
    const Data::Records theirs = records({{u"B", u"b", 20}});
    // The last argument is the index in ours of the project being timed. With 0, A stays and goes
    // behind B, although its total never changed; with 1, A is merely untouched here, so their
    // deletion holds.
    EXPECT_EQ(shown(mergeRecords(base, base, theirs, 0).records), "B@b 20/0; A@a 10/0");
    EXPECT_EQ(mergeRecords(base, base, theirs, 0).fromOurs, (std::vector<int>{1, 0}));
    EXPECT_EQ(shown(mergeRecords(base, base, theirs, 1).records), "B@b 20/0");
}

} // namespace
} // namespace horavel::test
