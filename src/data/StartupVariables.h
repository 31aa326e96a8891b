#pragma once
// The start-up text arrives as URL-encoded name=value pairs joined by "&".
#include "Text.h"

#include <map>

namespace horavel {

// "+" is a blank and "%XX" the character whose Windows-1252 code is XX; a "%" not
// followed by two hexadecimal digits stays as it is. A name given twice keeps its
// first value, so text after a stray "&" cannot override an earlier variable.
std::map<Text, Text> decodeStartupVariables(TextView startup);

// Decodes one URL-encoded component as above.
Text urlDecode(TextView component);

} // namespace horavel
