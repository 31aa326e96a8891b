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

} // namespace horavel
