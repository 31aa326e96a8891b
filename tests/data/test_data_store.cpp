/*
 * Drives a Data store through its public calls and compares what it holds, and what it sends to
 * the fake host, with text built from the same separators. Stored text goes in through
 * Data::create, changes are made by index, and flush or pause sends a payload that the host keeps
 * for the test to read. A saved payload can be decoded and given to a second store, as happens at
 * the next start.
 */
#include "FakeDataHost.h"
#include "FieldCodec.h"
#include "IntegerReading.h"
#include "StartupVariables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace horavel::test {

// Undoes the URL layer of a payload and returns its input variable, ready for Data::create. It
// stands outside the unnamed namespace so that the payload name tests can call it too.
Text reloadedInput(const Text& payload)
{
    return decodeStartupVariables(payload).at(u"input");
}

namespace {

Text record(const Text& name, const Text& when, const Text& run, const Text& pause)
{
    return name + Text(Data::div) + when + Text(Data::div) + run + Text(Data::div) + pause;
}

TEST(DataStore, VoidGivesEmptyStoreSetsDebugAndRegisters)
{
    FakeDataHost host;
    auto data = Data::create(u"void", host);
    EXPECT_EQ(data->getNumberOfProjects(), 0);
    // The text given to create is kept unchanged in the root variable, here the word itself,
    // although it yields no project.
    EXPECT_EQ(host.rootVariables.at(u"debug"), u"void");
    ASSERT_EQ(host.registered.size(), 1u);
    EXPECT_EQ(host.registered[0].get(), data.get());
    EXPECT_EQ(data->getSelectedProject(), -1);
    EXPECT_FALSE(data->isRunning());
    EXPECT_FALSE(data->isPaused());
}

TEST(DataStore, RecordsLoadInOrderWithTheirFields)
{
    FakeDataHost host;
    const Text text = record(u"Alpha", u"10/20/2005 19 45", u"3600000", u"60000") + Text(Data::div_block) +
                      record(u"Beta", u"01/03/2006 09 05", u"0", u"12") + Text(Data::div_block) +
                      record(u"Gamma", u"12/31/2007 23 59", u"5", u"7");
    auto data = Data::create(text, host);
    ASSERT_EQ(data->getNumberOfProjects(), 3);
    EXPECT_EQ(data->getName(0), u"Alpha");
    EXPECT_EQ(data->getName(1), u"Beta");
    EXPECT_EQ(data->getName(2), u"Gamma");
    EXPECT_EQ(data->getStarted(1), u"01/03/2006 09 05");
    EXPECT_EQ(data->runtimeTotal(0), 3600000);
    EXPECT_EQ(data->pausedTotal(0), 60000);
    EXPECT_EQ(data->pausedTotal(2), 7);
    EXPECT_EQ(host.rootVariables.at(u"debug"), text);
}

// The format's own definition of a record's fields: the text cut at every `div_block`,
// then each record at every `div`.
std::vector<std::vector<TextView>> recordsThenFields(TextView text)
{
    // Gives one piece more than there are separators, so an empty text is one empty piece and two
    // separators side by side have an empty piece between them. The search goes on behind the
    // whole separator, which settles how overlapping matches are cut: the leftmost one wins.
    const auto cut = [](TextView t, TextView sep) {
        std::vector<TextView> pieces;
        for (std::size_t start = 0;;) {
            const std::size_t at = t.find(sep, start);
            pieces.push_back(t.substr(start, at == TextView::npos ? TextView::npos : at - start));
            if (at == TextView::npos)
                return pieces;
            start = at + sep.size();
        }
    };
    std::vector<std::vector<TextView>> records;
    for (TextView record : cut(text, Data::div_block))
        records.push_back(cut(record, Data::div));
    return records;
}

// NaN is unequal to itself, so a plain comparison would fail for two totals that are both
// unreadable.
bool sameTotal(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

TEST(DataStore, CutsExactlyWhereRecordsThenFieldsAreCut)
{
    // Texts strung together from separators, their beginnings and ends, sevens (with
    // which both begin), escapes and numbers, so near misses sit right beside real
    // separators and separators beside each other.
    const Text d(Data::div), b(Data::div_block);
    const std::vector<Text> pieces = {d,
                                      b,
                                      d.substr(0, 6),
                                      b.substr(0, 9),
                                      d.substr(0, d.size() - 1),
                                      b.substr(0, b.size() - 1),
                                      d.substr(1),
                                      b.substr(13),
                                      u"7",
                                      u"77",
                                      u"A",
                                      u"12",
                                      u"%2537",
                                      u"-3"};
    // A fixed seed repeats the same texts on each run, and the trace below prints the text of a
    // failing round.
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    // Length 0 gives the empty text, which must load as one project with empty fields, unlike
    // "void", which loads none.
    std::uniform_int_distribution<int> length(0, 14);
    for (int round = 0; round < 3000; ++round) {
        Text text;
        for (int n = length(rng); n > 0; --n)
            text += pieces[pick(rng)];
        SCOPED_TRACE(str(text));
        FakeDataHost host;
        auto data = Data::create(text, host);
        const auto records = recordsThenFields(text);
        // Stops here on a wrong count, since the loop below uses the record indexes to read the
        // store.
        ASSERT_EQ(data->getNumberOfProjects(), static_cast<int>(records.size()));
        for (std::size_t j = 0; j < records.size(); ++j) {
            const auto& fields = records[j];
            const int at = static_cast<int>(j);
            EXPECT_EQ(data->getName(at), decodeField(fields[0]));
            // A record may end early: a missing start time reads as empty text and a missing total
            // as NaN, not as zero. The field at index 0 needs no check because a cut yields at
            // least one piece.
            EXPECT_EQ(data->getStarted(at), fields.size() > 1 ? decodeField(fields[1]) : Text());
            const double nan = std::numeric_limits<double>::quiet_NaN();
            EXPECT_TRUE(sameTotal(data->runtimeTotal(at), fields.size() > 2 ? readInteger(fields[2]) : nan));
            EXPECT_TRUE(sameTotal(data->pausedTotal(at), fields.size() > 3 ? readInteger(fields[3]) : nan));
        }
        EXPECT_EQ(host.rootVariables.at(u"debug"), text);
    }
}

TEST(DataStore, FieldsAfterTheFourthAreIgnored)
{
    FakeDataHost host;
    // The fifth and sixth fields must neither shift the totals nor start another project.
    auto data = Data::create(
        record(u"A", u"x", u"1", u"2") + Text(Data::div) + u"extra" + Text(Data::div) + u"9", host);
    ASSERT_EQ(data->getNumberOfProjects(), 1);
    EXPECT_EQ(data->runtimeTotal(0), 1);
    EXPECT_EQ(data->pausedTotal(0), 2);
}

TEST(DataStore, EmptyStoreFlushesExactlyInputEquals)
{
    FakeDataHost host;
    auto data = Data::create(u"void", host);
    data->flush();
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0].name, u"flush");
    EXPECT_EQ(host.commands[0].argument, u"input=");
}

TEST(DataStore, PayloadOfOneProjectMatchesTheFormat)
{
    FakeDataHost host;
    auto data = Data::create(record(u"Alpha", u"10/20/2005 19 45", u"3600000", u"60000"), host);
    data->flush();
    EXPECT_EQ(host.lastFlush(), u"input=" + record(u"Alpha", u"10/20/2005 19 45", u"3600000", u"60000"));
}

// Counts matches that do not overlap. The text looked for must not be empty, because the search
// would then find the same place forever.
std::size_t occurrences(const Text& text, TextView what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != Text::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

TEST(DataStore, SeparatorsCountMatchesProjects)
{
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        FakeDataHost host;
        auto data = Data::create(u"void", host);
        for (int i = 0; i < n; ++i)
            data->addProject(Text(u"P") + asciiText(std::to_string(i)));
        data->flush();
        const Text payload = host.lastFlush();
        // Blocks stand only between records, while each record holds three field separators around
        // its four fields: 3 projects give 2 and 9. The names are plain, so they add no separators
        // of their own.
        EXPECT_EQ(occurrences(payload, Data::div_block), static_cast<std::size_t>(n - 1));
        EXPECT_EQ(occurrences(payload, Data::div), static_cast<std::size_t>(3 * n));
        // The last character is the paused total of a new project, 0. A separator after it would
        // be read at the next start as one more, empty project.
        EXPECT_EQ(payload.back(), u'0'); // nothing after the last record
    }
}

TEST(DataStore, AddProjectStampsLocalTimeAndDoesNotSave)
{
    struct Case {
        LocalDateTime when;
        const char16_t* expected;
    };
    // Month, day, hour and minute are padded to two digits, month first, and midnight is written
    // as 00 00.
    const Case cases[] = {
        {{2006, 1, 3, 9, 5}, u"01/03/2006 09 05"},
        {{2007, 12, 31, 23, 59}, u"12/31/2007 23 59"},
        {{2026, 10, 9, 0, 0}, u"10/09/2026 00 00"},
    };
    for (const Case& c : cases) {
        FakeDataHost host;
        host.local = c.when;
        auto data = Data::create(u"void", host);
        data->addProject(u"");
        EXPECT_EQ(data->getStarted(0), c.expected);
        EXPECT_EQ(data->getName(0), u"");
        EXPECT_EQ(data->runtimeTotal(0), 0);
        EXPECT_EQ(data->pausedTotal(0), 0);
        EXPECT_EQ(data->getRuntime(0), u"00 00 00");
        // Adding a project only changes the store; nothing reaches the host until a save is asked
        // for.
        EXPECT_TRUE(host.commands.empty());
    }
}

TEST(DataStore, DeleteClosesTheGapAndKeepsSelection)
{
    FakeDataHost host;
    auto data =
        Data::create(record(u"A", u"s", u"1", u"1") + Text(Data::div_block) + record(u"B", u"s", u"2", u"2") +
                         Text(Data::div_block) + record(u"C", u"s", u"3", u"3"),
                     host);
    data->selectProject(2);
    data->deleteProject(0);
    ASSERT_EQ(data->getNumberOfProjects(), 2);
    EXPECT_EQ(data->getName(0), u"B");
    EXPECT_EQ(data->getName(1), u"C");
    EXPECT_EQ(data->runtimeTotal(1), 3);
    // The selection is a bare index that a deletion does not adjust: C has moved from 2 to 1, yet
    // the answer is still 2.
    EXPECT_EQ(data->getSelectedProject(), 2);
    EXPECT_TRUE(host.commands.empty());
    data->flush();
    EXPECT_EQ(reloadedInput(host.lastFlush()),
              record(u"B", u"s", u"2", u"2") + Text(Data::div_block) + record(u"C", u"s", u"3", u"3"));
}

TEST(DataStore, TotalsAreWrittenAsPlainIntegers)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // Totals are read leniently and written in one form: leading spaces, a plus sign and zeros
    // vanish, reading stops at the first character that is not a digit, and text without a number
    // becomes NaN. The last case exceeds what a double holds exactly; near that size doubles lie
    // 16 apart, so ...678 is stored as ...680.
    const Case cases[] = {{u"3600000", u"3600000"},
                          {u"0", u"0"},
                          {u"007", u"7"},
                          {u"-0", u"0"},
                          {u"abc", u"NaN"},
                          {u"", u"NaN"},
                          {u"NaN", u"NaN"},
                          {u"  42x", u"42"},
                          {u"+5", u"5"},
                          {u"123456789012345678", u"123456789012345680"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.in));
        FakeDataHost host;
        auto data = Data::create(record(u"N", u"s", c.in, u"0"), host);
        data->flush();
        EXPECT_EQ(host.lastFlush(), u"input=" + record(u"N", u"s", c.out, u"0"));
    }
}

TEST(DataStore, PayloadRoundTripsThroughTheNextStart)
{
    FakeDataHost host;
    auto data = Data::create(u"void", host);
    for (const char16_t* name : {u"Alpha", u"Beta gamma", u"", u"Zeta 7 (client)"})
        data->addProject(name);
    // Only project 1 is timed, for 4321 ms of the fake clock, so a total loaded into the wrong
    // project would show.
    data->selectProject(1);
    data->resume();
    host.now += 4321;
    data->pause();
    // No flush is called here: pause itself has sent the payload.
    const Text saved = host.lastFlush();

    // A second host keeps the new store apart from the first, so that its contents can come only
    // from the saved payload.
    FakeDataHost next;
    auto again = Data::create(reloadedInput(saved), next);
    ASSERT_EQ(again->getNumberOfProjects(), 4);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(again->getName(j), data->getName(j));
        EXPECT_EQ(again->getStarted(j), data->getStarted(j));
        EXPECT_EQ(again->runtimeTotal(j), data->runtimeTotal(j));
        EXPECT_EQ(again->pausedTotal(j), data->pausedTotal(j));
    }
    EXPECT_EQ(again->runtimeTotal(1), 4321);
}

} // namespace
} // namespace horavel::test
