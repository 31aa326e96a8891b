#pragma once
// The start-up text arrives as URL-encoded name=value pairs joined by "&".
#include "SharedText.h"
#include "Text.h"

#include <map>
#include <memory>
#include <string>

namespace horavel {

// "+" is a blank and "%XX" the character whose Windows-1252 code is XX; a "%" not
// followed by two hexadecimal digits stays as it is. A name given twice keeps its
// first value, so text after a stray "&" cannot override an earlier variable.
//
// A start-up text that begins with "input=" is a data file: everything after it is
// the value of `input`, not decoded here, because the store cuts it at its separators
// first and then decodes each field itself (FieldCodec.h). That keeps a raw "&", "+"
// or "%" in a name of an older file from cutting or shifting the projects behind it.
// The text is taken: a data file's text becomes `input` without being copied.
std::map<Text, Text> decodeStartupVariables(Text startup);

// The same for a data file's Windows-1252 bytes, as start-up hands them over: a data
// file's `input` shares the bytes rather than holding them again, widened.
std::map<Text, SharedText> decodeStartupVariables(std::shared_ptr<const std::string> windows1252);

// Decodes one URL-encoded component as above.
Text urlDecode(TextView component);

} // namespace horavel
