#pragma once
// Files are 8-bit Windows-1252 text; the interface side is UTF-16.
#include "Text.h"

#include <optional>
#include <string>
#include <string_view>

namespace horavel {

// The UTF-16 code unit for one Windows-1252 byte. The five bytes that the code page
// leaves undefined map to the C1 control with the same number, as Windows does.
char16_t fromWindows1252(unsigned char byte);
Text fromWindows1252(std::string_view bytes);
// Appends the bytes' code units to `out`: a text arriving in pieces is widened as it
// comes. A byte is a character, so pieces may be cut anywhere.
void appendFromWindows1252(Text& out, std::string_view bytes);

// The Windows-1252 byte for one code unit, or nothing when the code page cannot hold it.
std::optional<unsigned char> toWindows1252Byte(char16_t unit);
// Characters that the code page cannot hold become '?'.
std::string toWindows1252(TextView text);

} // namespace horavel
