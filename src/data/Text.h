#pragma once
// The interface side works in UTF-16, as the display layer does.
#include <string>
#include <string_view>

namespace horavel {

using Text = std::u16string;
using TextView = std::u16string_view;

// ASCII-only helper for literals and numbers; every byte must be below 0x80.
Text asciiText(std::string_view ascii);
// Lossy view for diagnostics and tests (code units above 0x7F become '?').
std::string toAscii(TextView text);

// The value of a hex digit of either case, or -1 for any other character.
constexpr int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace horavel
