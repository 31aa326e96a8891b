#include "Windows1252.h"

#include <algorithm>
#include <array>

namespace horavel {
namespace {

// Bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

} // namespace

char16_t fromWindows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return static_cast<char16_t>(byte);
}

Text fromWindows1252(std::string_view bytes)
{
    Text out;
    appendFromWindows1252(out, bytes);
    return out;
}

void appendFromWindows1252(Text& out, std::string_view bytes)
{
    // Widened a block at a time on the stack and appended from there: the whole data
    // file arrives through here at start-up, and a text resized first would have its
    // megabytes written twice, zeros and then characters.
    constexpr std::size_t kBlock = 2048;
    char16_t block[kBlock];
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), kBlock);
        for (std::size_t i = 0; i < n; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            block[i] = byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : static_cast<char16_t>(byte);
        }
        out.append(block, n);
        bytes.remove_prefix(n);
    }
}

std::optional<unsigned char> toWindows1252Byte(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<unsigned char>(unit);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == unit)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

std::string toWindows1252(TextView text)
{
    // Written in place into a buffer of the text's length: a save converts its whole
    // payload, which may be many megabytes.
    std::string out(text.size(), '\0');
    char* to = out.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            *to++ = static_cast<char>(unit);
            continue;
        }
        const auto byte = toWindows1252Byte(unit);
        *to++ = static_cast<char>(byte ? *byte : '?');
        // A character outside the BMP is one character, so one '?'.
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        if (pair)
            ++i;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

} // namespace horavel
