/*
 * Checks the CSV text that Data builds from its records, both as the argument of the export
 * command sent to the host and as the return value of csvText. Stored text goes in through
 * Data::create, and the replacing helper is tested apart.
 */
#include "FakeDataHost.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

Text record(const Text& name, const Text& when, const Text& run, const Text& pause)
{
    return name + Text(Data::div) + when + Text(Data::div) + run + Text(Data::div) + pause;
}

TEST(CsvExport, OneQuotedLinePerProjectWithCrLf)
{
    FakeDataHost host;
    auto data =
        Data::create(record(u"Alpha", u"10/20/2005 19 45", u"3723000", u"60000") + Text(Data::div_block) +
                         record(u"Say \"hi\", then go", u"01/03/2006 09 05", u"360000000", u"0"),
                     host);
    data->export_();
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0].name, u"export");
    EXPECT_EQ(host.commands[0].argument,
              u"\"Alpha\",\"10/20/2005 19:45\",\"01:02:03\",\"00:01:00\"\r\n"
              u"\"Say \"\"hi\"\", then go\",\"01/03/2006 09:05\",\"100:00:00\",\"00:00:00\"\r\n");
    EXPECT_EQ(host.flushCount(), 0); // export does not save
}

TEST(CsvExport, EdgeFields)
{
    FakeDataHost host;
    auto data = Data::create(record(u"", u"short", u"x", u"5"), host);
    // The 5 paused milliseconds are less than a second and show as zero, while the unreadable
    // running total "x" gives NaN in all three places.
    EXPECT_EQ(data->csvText(), u"\"\",\"short:\",\"NaN:NaN:NaN\",\"00:00:00\"\r\n");
    FakeDataHost empty;
    EXPECT_EQ(Data::create(u"void", empty)->csvText(), u"");
}

TEST(CsvExport, SearchAndReplace)
{
    struct Case {
        const char16_t *text, *search, *replace, *expected;
    };
    // Replaced text is not scanned again, so doubling quotes comes to an end, and an empty search
    // text changes nothing.
    const Case cases[] = {
        {u"", u"\"", u"\"\"", u""},       {u"plain", u"\"", u"\"\"", u"plain"},
        {u"\"", u"\"", u"\"\"", u"\"\""}, {u"a\"\"b\"", u"\"", u"\"\"", u"a\"\"\"\"b\"\""},
        {u"aaaa", u"aa", u"b", u"bb"}, // left to right, no overlaps
        {u"abc", u"", u"x", u"abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Data::searchAndReplace(c.text, c.search, c.replace), c.expected) << str(c.text);
}

} // namespace
} // namespace horavel::test
