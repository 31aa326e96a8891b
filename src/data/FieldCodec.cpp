#include "FieldCodec.h"

#include "Data.h"
#include "Windows1252.h"

#include <algorithm>

namespace horavel {
namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

// The value of `count` hex digits at `at`, or -1 when they are not all there.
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

// The characters both separators are made of.
bool separatorCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

bool separatorAt(TextView text, std::size_t at)
{
    const TextView rest = text.substr(at);
    return rest.starts_with(Data::div) || rest.starts_with(Data::div_block);
}

// Where an encoded field goes: the payload text itself, or a count of its length, so
// that the payload takes its whole size at once and a long name is copied only once.
class LengthCount {
  public:
    void push_back(char16_t) { ++m_size; }
    LengthCount& operator+=(TextView text)
    {
        m_size += text.size();
        return *this;
    }
    std::size_t size() const { return m_size; }

  private:
    std::size_t m_size = 0;
};

// Appends the escape of a Windows-1252 code or of a UTF-16 unit; returns whether its
// hex digits hold a "7", with which a separator could begin.
template <typename Out> bool appendByteEscape(Out& out, unsigned code)
{
    out += u"%25";
    out.push_back(kHex[(code >> 4) & 0xF]);
    out.push_back(kHex[code & 0xF]);
    return ((code >> 4) & 0xF) == 7 || (code & 0xF) == 7;
}

template <typename Out> bool appendUnitEscape(Out& out, char16_t unit)
{
    out += u"%25u";
    bool seven = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const unsigned digit = (unit >> shift) & 0xF;
        out.push_back(kHex[digit]);
        seven = seven || digit == 7;
    }
    return seven;
}

// Where an encoded field goes as the bytes of the file: an escape and an ASCII character
// are their own byte, any other character written as it is has one in the code page.
class ByteSink {
  public:
    explicit ByteSink(PayloadBytes& out) : m_out(out) {}
    void push_back(char16_t c)
    {
        m_out.push_back(static_cast<char>(c < 0x80 ? c : toWindows1252Byte(c).value_or('?')));
    }
    ByteSink& operator+=(TextView text)
    {
        for (const char16_t c : text)
            push_back(c);
        return *this;
    }

  private:
    PayloadBytes& m_out;
};

bool plainField(TextView field)
{
    // Most names need nothing: nothing to escape and no "7" to begin a separator.
    return std::none_of(field.begin(), field.end(), [](char16_t c) {
        return c == u'%' || c == u'&' || c == u'+' || c == u'7' || c < 0x20 || c >= 0x80;
    });
}

template <typename Out> void encodeInto(Out& out, TextView field)
{
    if (plainField(field)) {
        out += field;
        return;
    }
    bool afterSevenEscape = false;    // the last thing written is an escape with a "7"
    bool afterSeparatorStart = false; // the last thing written is a "7" that begins a separator
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char16_t c = field[i];
        const bool breaksSeparator = (afterSevenEscape || afterSeparatorStart) && separatorCharacter(c);
        afterSeparatorStart = false;
        if (c == u'&') {
            out += u"%26";
            afterSevenEscape = false;
        } else if (c == u'+') {
            out += u"%2B";
            afterSevenEscape = false;
        } else if (c == u'%' || c < 0x20 || breaksSeparator) {
            afterSevenEscape = appendByteEscape(out, c);
        } else if (c >= 0x80 && !toWindows1252Byte(c)) {
            afterSevenEscape = appendUnitEscape(out, c);
        } else {
            out.push_back(c);
            afterSevenEscape = false;
            afterSeparatorStart = c == u'7' && separatorAt(field, i);
        }
    }
}

} // namespace

std::size_t encodedFieldSize(TextView field)
{
    LengthCount count;
    encodeInto(count, field);
    return count.size();
}

void appendEncodedField(Text& out, TextView field)
{
    encodeInto(out, field);
}

void appendEncodedFieldBytes(PayloadBytes& out, TextView field)
{
    ByteSink sink(out);
    encodeInto(sink, field);
}

Text encodeField(TextView field)
{
    Text out;
    out.reserve(encodedFieldSize(field));
    encodeInto(out, field);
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
        const TextView rest = field.substr(i);
        if (c != u'%') {
            out.push_back(c);
        } else if (rest.starts_with(u"%25")) {
            if (rest.size() > 3 && rest[3] == u'u' && hexRun(rest, 4, 4) >= 0) {
                out.push_back(static_cast<char16_t>(hexRun(rest, 4, 4)));
                i += 7;
            } else if (hexRun(rest, 3, 2) >= 0) {
                out.push_back(fromWindows1252(static_cast<unsigned char>(hexRun(rest, 3, 2))));
                i += 4;
            } else {
                out.push_back(u'%'); // an escaped "%" with nothing behind it
                i += 2;
            }
        } else if (rest.starts_with(u"%26")) {
            out.push_back(u'&');
            i += 2;
        } else if (rest.starts_with(u"%2B") || rest.starts_with(u"%2b")) {
            out.push_back(u'+');
            i += 2;
        } else {
            out.push_back(u'%'); // not one of the app's escapes: a "%" as typed
        }
    }
    return out;
}

} // namespace horavel
