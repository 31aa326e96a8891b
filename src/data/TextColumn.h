#pragma once
// Many short texts kept end to end in one buffer, each found by where it ends: a list
// of 100,000 names costs its characters and one offset each, not a heap block each.
#include "Text.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace horavel {

class TextColumn {
  public:
    TextColumn() = default;
    TextColumn(std::initializer_list<TextView> texts);

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    // A view of the characters held, which `column[i] = text` cannot be mistaken to change.
    const TextView operator[](std::size_t i) const // NOLINT(readability-const-return-type)
    {
        const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return TextView(m_chars).substr(begin, m_ends[i] - begin);
    }
    TextView back() const { return (*this)[size() - 1]; }

    // Room for `count` texts of `chars` characters in all, made once.
    void reserve(std::size_t count, std::size_t chars);
    void push_back(TextView text);
    // Moves the characters of every text after it.
    void erase(std::size_t i);
    void clear();

    bool operator==(const TextColumn& other) const = default;

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TextView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TextView;
        const_iterator() = default;
        const_iterator(const TextColumn* column, std::size_t i) : m_column(column), m_i(i) {}
        TextView operator*() const { return (*m_column)[m_i]; }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator was = *this;
            ++m_i;
            return was;
        }
        bool operator==(const const_iterator& other) const { return m_i == other.m_i; }

      private:
        const TextColumn* m_column = nullptr;
        std::size_t m_i = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

  private:
    Text m_chars;
    std::vector<std::size_t> m_ends; // where text i ends; text i begins where i-1 ends
};

} // namespace horavel
