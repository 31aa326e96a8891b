/*
 * Changes the joined characters and their end offsets together, because each text's start is read
 * from the offset before it.
 */
#include "TextColumn.h"

namespace horavel {

TextColumn::TextColumn(std::initializer_list<TextView> texts)
{
    for (TextView text : texts)
        push_back(text);
}

void TextColumn::reserve(std::size_t count, std::size_t chars)
{
    m_ends.reserve(count);
    m_chars.reserve(chars);
}

void TextColumn::push_back(TextView text)
{
    m_chars.append(text);
    m_ends.push_back(m_chars.size());
}

void TextColumn::erase(std::size_t i)
{
    const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
    const std::size_t length = m_ends[i] - begin;
    m_chars.erase(begin, length);
    m_ends.erase(m_ends.begin() + static_cast<std::ptrdiff_t>(i));
    // With ends 2, 5, 9, erasing text 1 removes 3 characters and leaves ends 2, 6.
    for (std::size_t k = i; k < m_ends.size(); ++k)
        m_ends[k] -= length;
}

void TextColumn::clear()
{
    m_chars.clear();
    m_ends.clear();
}

} // namespace horavel
