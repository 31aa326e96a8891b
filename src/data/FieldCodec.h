#pragma once
// How a project's text fields travel through data.tlg.
//
// The store cuts the file's `input` text at its two separators before it decodes
// anything, so an encoded field must never hold a separator, whatever the name is. The
// file is Windows-1252 and the app's own escapes are few:
//   "%2525"                  "%"
//   "%25" + two hex digits   the Windows-1252 character with that code: control
//                            characters, and a character that would otherwise complete
//                            a separator (see below)
//   "%25u" + four hex digits a UTF-16 unit that Windows-1252 cannot hold
//   "%26", "%2B"             "&" and "+"
// Every other character is written as it is. A "%" that does not begin one of these
// escapes is read as itself, and "&" and "+" as themselves, so files whose names were
// stored exactly as typed load with every project and every name.
//
// Both separators begin with "7" and consist of lower-case hexadecimal digits. So a
// separator can only start at a "7": either one written as it is, whose separator is
// broken by escaping the character after it, or a "7" among an escape's hex digits,
// which is broken by escaping a hexadecimal digit that follows such an escape.
#include "PayloadBytes.h"
#include "Text.h"

#include <string>

namespace horavel {

// The field as it is written between the separators of the payload.
Text encodeField(TextView field);
// The same, appended to `out`; and its length, so that a caller can reserve room first.
void appendEncodedField(Text& out, TextView field);
std::size_t encodedFieldSize(TextView field);
// The same as the Windows-1252 bytes data.tlg holds: every character of an encoded field
// has one, since whatever the code page lacks is escaped.
void appendEncodedFieldBytes(PayloadBytes& out, TextView field);
// The field as it was typed, from the text between two separators of the file.
Text decodeField(TextView field);

} // namespace horavel
