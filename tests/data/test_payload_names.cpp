// Names of any content survive a save and the next start; files written with names
// exactly as typed still load as before.
#include "FakeDataHost.h"
#include "Windows1252.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

// Saves the names, hands the payload over the way the host does (Windows-1252 bytes
// back to UTF-16, then URL decoding) and builds a new store from it.
std::shared_ptr<Data> saveAndRestart(const std::vector<Text>& names, FakeDataHost& next)
{
    FakeDataHost host;
    auto data = Data::create(u"void", host);
    for (const Text& n : names)
        data->addProject(n);
    data->flush();
    const std::string file = toWindows1252(host.lastFlush());
    return Data::create(reloadedInput(fromWindows1252(file)), next);
}

void expectSurvives(const std::vector<Text>& names)
{
    FakeDataHost next;
    auto again = saveAndRestart(names, next);
    ASSERT_EQ(again->getNumberOfProjects(), static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(again->getName(static_cast<int>(i)), names[i]) << "name " << i;
        EXPECT_EQ(again->getStarted(static_cast<int>(i)), u"10/20/2005 19 45");
        EXPECT_EQ(again->runtimeTotal(static_cast<int>(i)), 0);
    }
}

TEST(PayloadNames, EveryPrintableCharacterSurvives)
{
    std::vector<Text> names;
    for (char16_t c = 32; c < 127; ++c)
        names.push_back(Text(1, c));
    Text all;
    for (char16_t c = 32; c < 127; ++c)
        all.push_back(c);
    names.push_back(all);
    expectSurvives(names);
}

TEST(PayloadNames, EveryWindows1252CharacterSurvives)
{
    std::vector<Text> names;
    Text all;
    for (int b = 1; b < 256; ++b)
        all.push_back(fromWindows1252(static_cast<unsigned char>(b)));
    names.push_back(all);
    names.push_back(u"Caf\u00E9 \u20AC5 \u201Cquoted\u201D");
    expectSurvives(names);
}

TEST(PayloadNames, TroublesomeNamesSurvive)
{
    const Text div(Data::div), blk(Data::div_block);
    expectSurvives({
        u"a&input=void&b",
        u"50%",
        u"100%25",
        u"%41",
        u"%u0041",
        u"1+1=2",
        u"+",
        u"&",
        u"%",
        div,
        blk,
        div + blk,
        u"7" + div,
        div + u"7",
        u"x" + div + u"y" + blk + u"z",
        div.substr(0, 10),
        div.substr(5),
        blk.substr(0, 17) + div,
        u"77" + blk + blk,
        u"\u0141\u00F3d\u017A \u65E5\u672C \U0001F600", // beyond Windows-1252 too
        u"tab\there",
        u"",
    });
}

TEST(PayloadNames, EveryCutOfTheSeparatorsSurvives)
{
    // Pieces of both separators next to each other, and next to the separators the
    // payload puts around every name.
    const Text both = Text(Data::div) + Text(Data::div_block) + Text(Data::div);
    std::vector<Text> names;
    for (std::size_t a = 0; a < both.size(); a += 3)
        for (std::size_t len = 1; a + len <= both.size(); len += 5)
            names.push_back(both.substr(a, len));
    expectSurvives(names);
}

TEST(PayloadNames, EscapesNeverCompleteASeparator)
{
    // An escape whose digits hold a "7", followed by the rest of a separator, once wrote
    // a whole separator into the payload and split the project at the next start.
    const Text blkRest = Text(Data::div_block).substr(1), divRest = Text(Data::div).substr(1);
    std::vector<Text> names = {
        Text(u"Tax\u0417") + blkRest,
        Text(u"Tax\u0417") + divRest, // %25u0417
        Text(1, u'\u0007') + blkRest,
        Text(1, u'\u0017') + divRest, // %2507, %2517
        Text(u"%7") + blkRest,
        Text(u"\u7588") + Text(Data::div_block).substr(5), // a "7" inside the digits
        Text(u"\u0758") + Text(Data::div_block).substr(3),
        Text(u"\u2075") + blkRest.substr(1),
        Text(u"\u0007") + Text(Data::div_block),
        Text(u"\u0007777") + blkRest,
    };
    for (const Text& name : names) {
        FakeDataHost host;
        auto data = Data::create(u"void", host);
        data->addProject(name);
        data->flush();
        const Text body = host.lastFlush().substr(6);
        EXPECT_EQ(body.find(Data::div_block), Text::npos) << str(body);
        EXPECT_EQ(body.find(Data::div), body.find(u"10/20") - Data::div.size()) << str(body);
    }
    expectSurvives(names);
}

TEST(PayloadNames, RawNamesOfOlderFilesKeepEveryProject)
{
    // Files that stored names exactly as typed: "&", "+" and a "%" that is not one of
    // the app's escapes are read as themselves, and nothing behind them shifts.
    const Text d(Data::div), b(Data::div_block);
    const std::vector<Text> raw = {u"R&D",  u"100%",         u"a+b", u"%41 off",
                                   u"50%2", u"x&input=void", u"%",   u"%u12"};
    Text file = u"input=";
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (i)
            file += b;
        file += raw[i] + d + u"10/20/2005 19 45" + d + asciiText(std::to_string(i + 1)) + d + u"7";
    }
    FakeDataHost host;
    auto data = Data::create(reloadedInput(fromWindows1252(toWindows1252(file))), host);
    ASSERT_EQ(data->getNumberOfProjects(), static_cast<int>(raw.size()));
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const int j = static_cast<int>(i);
        EXPECT_EQ(data->getName(j), raw[i]) << i;
        EXPECT_EQ(data->getStarted(j), u"10/20/2005 19 45") << i;
        EXPECT_EQ(data->runtimeTotal(j), static_cast<double>(i + 1)) << i;
        EXPECT_EQ(data->pausedTotal(j), 7) << i;
    }
    // Saved again in the current form, they come back the same.
    data->flush();
    FakeDataHost next;
    auto again = Data::create(reloadedInput(host.lastFlush()), next);
    ASSERT_EQ(again->getNumberOfProjects(), static_cast<int>(raw.size()));
    for (std::size_t i = 0; i < raw.size(); ++i)
        EXPECT_EQ(again->getName(static_cast<int>(i)), raw[i]);
}

TEST(PayloadNames, FilesOfTheEarlierEscapingReadAsBefore)
{
    // Written by the previous form of the codec: the same escapes, nothing new to read.
    const Text d(Data::div);
    const Text file =
        u"input=50%2525 %26 1%2B1 tab%2509 %25u0141%25uD83D%25uDE00 7%2538" + d + u"s" + d + u"1" + d + u"2";
    FakeDataHost host;
    auto data = Data::create(reloadedInput(file), host);
    ASSERT_EQ(data->getNumberOfProjects(), 1);
    EXPECT_EQ(data->getName(0), u"50% & 1+1 tab\t \u0141\U0001F600 78");
}

TEST(PayloadNames, PlainNamesAreStoredAsTyped)
{
    FakeDataHost host;
    auto data = Data::create(u"void", host);
    data->addProject(u"Client work, 7 hours (caf\u00E9)");
    data->flush();
    EXPECT_EQ(host.lastFlush().substr(0, 33), u"input=Client work, 7 hours (caf\u00E9)");
}

TEST(PayloadNames, OriginalFormatLoadsAsBefore)
{
    // Names written exactly as typed, as older files hold them.
    const Text d(Data::div), b(Data::div_block);
    const Text file = u"input=Design 50%off" + d + u"10/20/2005 19 45" + d + u"1" + d + u"2" + b +
                      u"caf\xE9 #7 (x)" + d + u"01/03/2006 09 05" + d + u"3" + d + u"4";
    FakeDataHost host;
    auto data = Data::create(reloadedInput(file), host);
    ASSERT_EQ(data->getNumberOfProjects(), 2);
    EXPECT_EQ(data->getName(0), u"Design 50%off");
    EXPECT_EQ(data->getName(1), u"caf\u00E9 #7 (x)");
    EXPECT_EQ(data->pausedTotal(1), 4);
}

} // namespace
} // namespace horavel::test
