/*
 * Converts between ASCII bytes and UTF-16 unit by unit, so lengths always match and a surrogate
 * pair becomes two '?'.
 */
#include "Text.h"

namespace horavel {

Text asciiText(std::string_view ascii)
{
    Text out;
    out.reserve(ascii.size());
    for (unsigned char c : ascii)
        out.push_back(static_cast<char16_t>(c));
    return out;
}

std::string toAscii(TextView text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

} // namespace horavel
