/*
 * Checks the conversion between Windows-1252 bytes and UTF-16 units in both directions, then the
 * decoding of a startup string into named values. The two meet in urlDecode, where a percent
 * escape names a byte of that code page, not a piece of UTF-8. Malformed escapes and an empty
 * string are covered too.
 */
#include "StartupVariables.h"
#include "Windows1252.h"

#include <gtest/gtest.h>

namespace horavel {
namespace {

TEST(Windows1252, EveryByteRoundTrips)
{
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b) {
        const char16_t unit = fromWindows1252(static_cast<unsigned char>(b));
        const auto back = toWindows1252Byte(unit);
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, b);
    }
}

TEST(Windows1252, IsNotLatin1)
{
    EXPECT_EQ(fromWindows1252(0x80), u'\u20AC'); // euro sign
    EXPECT_EQ(fromWindows1252(0x93), u'\u201C');
    EXPECT_EQ(fromWindows1252(0x9F), u'\u0178');
    EXPECT_EQ(fromWindows1252(0xE9), u'\u00E9');
    EXPECT_EQ(toWindows1252(u"\u20AC\u2122\u00FF"), "\x80\x99\xFF");
}

TEST(Windows1252, UnrepresentableBecomesQuestionMark)
{
    // The literal is cut after \xF3 because a hex escape takes every hex digit that follows, and
    // the d would be read as part of it.
    EXPECT_EQ(toWindows1252(u"\u0141\u00F3d\u017A\u017E"), "?\xF3"
                                                           "d?\x9E"); // \u017E is in the page, \u017A not
    EXPECT_EQ(toWindows1252(u"a\U0001F600b"), "a?b");                 // one character, one '?'
    EXPECT_EQ(toWindows1252(u"\u00A0"), "\xA0");
}

TEST(StartupVariables, DecodesPairs)
{
    // Pairs are cut at & before escapes are decoded, so %26 and %3D end up as plain characters
    // inside the value.
    const auto vars = decodeStartupVariables(u"debug=x&input=a+b%26c%25d%3D&input=second&flag");
    EXPECT_EQ(vars.at(u"input"), u"a b&c%d="); // the first value of a name wins
    EXPECT_EQ(vars.at(u"debug"), u"x");
    EXPECT_EQ(vars.at(u"flag"), u"");
}

TEST(StartupVariables, DataFileHandsItsWholeInputOverUndecoded)
{
    // The store decodes each field after cutting; here "&", "+" and "%" stay as they are.
    const auto vars = decodeStartupVariables(u"input=R&D+x%25&debug=y");
    ASSERT_EQ(vars.size(), 1u);
    EXPECT_EQ(vars.at(u"input"), u"R&D+x%25&debug=y");
}

TEST(StartupVariables, PercentTakesTheWindows1252Character)
{
    EXPECT_EQ(urlDecode(u"%80%e9%E9"), u"\u20AC\u00E9\u00E9");
}

TEST(StartupVariables, IncompleteEscapesStayAsTheyAre)
{
    EXPECT_EQ(urlDecode(u"100%"), u"100%");
    EXPECT_EQ(urlDecode(u"%4"), u"%4");
    EXPECT_EQ(urlDecode(u"%zz%4g"), u"%zz%4g");
    EXPECT_EQ(urlDecode(u"50%off"), u"50%off");
}

TEST(StartupVariables, ValueMayHoldEqualsSigns)
{
    EXPECT_EQ(decodeStartupVariables(u"input=a=b").at(u"input"), u"a=b");
    EXPECT_EQ(decodeStartupVariables(u"input=void").at(u"input"), u"void");
    EXPECT_TRUE(decodeStartupVariables(u"").empty());
}

} // namespace
} // namespace horavel
