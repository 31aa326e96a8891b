#pragma once
// How a project's text fields travel through data.tlg.
//
// The file is read back through URL decoding, which runs before the store cuts the
// text at its separators, and it is written in Windows-1252. So a text field is
// escaped twice on its way out:
//   inner: "%" -> %25, a control character -> %XX, a unit Windows-1252 cannot hold ->
//          %uXXXX, and the second character of every separator found in the text ->
//          %XX, so the store never sees a separator inside a field;
//   outer: "%" -> %25, "&" -> %26, "+" -> %2B, which URL decoding turns back.
// Reading undoes the inner layer after the cut. Texts without "%" are unchanged by
// reading, so files whose names were stored exactly as typed load as they always did.
#include "Text.h"

namespace horavel {

Text encodeField(TextView field);
// Applied to a field after the start-up text has been URL-decoded and cut.
Text decodeField(TextView field);

} // namespace horavel
