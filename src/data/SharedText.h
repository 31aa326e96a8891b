#pragma once
// A text that never changes once made, shared by whoever shows or keeps it, without a
// copy of their own. A text read from a file may stay that file's Windows-1252 bytes,
// one byte for each character, widened only where it is read: a data file of 100,000
// projects then costs its 13 MB once, not a second time as 26 MB of UTF-16.
#include "Text.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace horavel {

class SharedText {
  public:
    static constexpr std::size_t npos = Text::npos;

    SharedText() = default;
    // Any text may be stored as it is: taken, not copied.
    SharedText(Text text);                                       // NOLINT(google-explicit-constructor)
    SharedText(const char16_t* text) : SharedText(Text(text)) {} // NOLINT(google-explicit-constructor)
    // The characters of `bytes` from `from` on, each byte one Windows-1252 character.
    static SharedText windows1252(std::shared_ptr<const std::string> bytes, std::size_t from = 0);

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    char16_t operator[](std::size_t i) const;
    // Characters [from, from + count), clamped to the text.
    Text substr(std::size_t from, std::size_t count = npos) const;
    Text toText() const { return substr(0); }

    // Held as UTF-16: that text; otherwise null.
    const Text* wide() const { return m_wide.get(); }
    // Held as Windows-1252 bytes: those bytes; otherwise empty.
    std::string_view windows1252Bytes() const;

    // The very same stored text, not merely the same characters.
    bool sameAs(const SharedText& other) const;
    bool sameCharacters(const SharedText& other) const;

    friend bool operator==(const SharedText& a, TextView b);

  private:
    std::shared_ptr<const Text> m_wide;
    std::shared_ptr<const std::string> m_bytes;
    std::size_t m_from = 0;
};

// For test output.
void PrintTo(const SharedText& text, std::ostream* os);

} // namespace horavel
