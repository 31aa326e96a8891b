/*
 * Holds one text in either of two stored forms, UTF-16 or the tail of a shared Windows-1252
 * buffer, and reads the same characters from both. Reads look for the UTF-16 pointer first and
 * fall back to the bytes; with neither set the text is empty.
 */
#include "SharedText.h"

#include "Windows1252.h"

#include <algorithm>
#include <ostream>

namespace horavel {

SharedText::SharedText(Text text) : m_wide(std::make_shared<const Text>(std::move(text)))
{
}

SharedText SharedText::windows1252(std::shared_ptr<const std::string> bytes, std::size_t from)
{
    SharedText text;
    if (!bytes)
        return text;
    // Clamped while `bytes` is still held, so that size() cannot wrap below zero and
    // windows1252Bytes() cannot throw on a start past the end.
    text.m_from = std::min(from, bytes->size());
    text.m_bytes = std::move(bytes);
    return text;
}

std::size_t SharedText::size() const
{
    if (m_wide)
        return m_wide->size();
    return m_bytes ? m_bytes->size() - m_from : 0;
}

char16_t SharedText::operator[](std::size_t i) const
{
    if (m_wide)
        return (*m_wide)[i];
    // `i` counts from m_from, not from the buffer's start, and must be below size().
    return fromWindows1252(static_cast<unsigned char>((*m_bytes)[m_from + i]));
}

Text SharedText::substr(std::size_t from, std::size_t count) const
{
    if (m_wide)
        return from < m_wide->size() ? m_wide->substr(from, count) : Text();
    const std::string_view bytes = windows1252Bytes();
    return from < bytes.size() ? fromWindows1252(bytes.substr(from, count)) : Text();
}

std::string_view SharedText::windows1252Bytes() const
{
    return m_bytes ? std::string_view(*m_bytes).substr(m_from) : std::string_view();
}

bool SharedText::sameAs(const SharedText& other) const
{
    // Compares pointers only, so a UTF-16 text and a byte-held one are never the same.
    if (m_wide || other.m_wide)
        return m_wide == other.m_wide;
    return m_bytes == other.m_bytes && m_from == other.m_from;
}

bool SharedText::sameCharacters(const SharedText& other) const
{
    if (other.m_wide)
        return *this == TextView(*other.m_wide);
    if (m_wide)
        return other == TextView(*m_wide);
    // Both are byte-held here, so nothing needs widening.
    return windows1252Bytes() == other.windows1252Bytes();
}

bool operator==(const SharedText& a, TextView b)
{
    if (a.m_wide)
        return TextView(*a.m_wide) == b;
    const std::string_view bytes = a.windows1252Bytes();
    // The sizes are compared first because std::equal would otherwise read past a shorter `b`.
    return bytes.size() == b.size() &&
           std::equal(bytes.begin(), bytes.end(), b.begin(), [](char byte, char16_t c) {
               return fromWindows1252(static_cast<unsigned char>(byte)) == c;
           });
}

void PrintTo(const SharedText& text, std::ostream* os)
{
    constexpr std::size_t kShown = 200;
    *os << '"' << toAscii(text.substr(0, kShown)) << (text.size() > kShown ? "...\"" : "\"");
}

} // namespace horavel
