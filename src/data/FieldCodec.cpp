#include "FieldCodec.h"

#include "Data.h"
#include "Windows1252.h"

#include <algorithm>

namespace horavel {
namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

void appendByteEscape(Text& out, unsigned code)
{
    out.push_back(u'%');
    out.push_back(kHex[(code >> 4) & 0xF]);
    out.push_back(kHex[code & 0xF]);
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

int hexRun(TextView text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const int digit = hexValue(text[at + k]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

Text innerEscape(TextView field)
{
    Text out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char16_t c = field[i];
        const bool separator_here =
            field.substr(i).starts_with(Data::div) || field.substr(i).starts_with(Data::div_block);
        if (separator_here) {
            // Escaping the second character breaks this occurrence without making a new
            // one: the escape brings no '7', with which both separators begin.
            out.push_back(c);
            appendByteEscape(out, field[i + 1]);
            ++i;
        } else if (c == u'%' || c < 0x20) {
            appendByteEscape(out, c);
        } else if (!toWindows1252Byte(c)) {
            out += u"%u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out.push_back(kHex[(c >> shift) & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

Text encodeField(TextView field)
{
    // Most names need nothing: no escape-worthy character and no '7' to begin a separator.
    const bool plain = std::none_of(field.begin(), field.end(), [](char16_t c) {
        return c == u'%' || c == u'&' || c == u'+' || c == u'7' || c < 0x20 || c >= 0x80;
    });
    if (plain)
        return Text(field);
    const Text inner = innerEscape(field);
    Text out;
    out.reserve(inner.size());
    for (char16_t c : inner) {
        if (c == u'%' || c == u'&' || c == u'+')
            appendByteEscape(out, c);
        else
            out.push_back(c);
    }
    return out;
}

Text decodeField(TextView field)
{
    if (field.find(u'%') == TextView::npos)
        return Text(field);
    Text out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char16_t c = field[i];
        if (c == u'%') {
            if (i + 1 < field.size() && field[i + 1] == u'u') {
                const int unit = hexRun(field, i + 2, 4);
                if (unit >= 0) {
                    out.push_back(static_cast<char16_t>(unit));
                    i += 5;
                    continue;
                }
            }
            const int code = hexRun(field, i + 1, 2);
            if (code >= 0) {
                out.push_back(fromWindows1252(static_cast<unsigned char>(code)));
                i += 2;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

} // namespace horavel
