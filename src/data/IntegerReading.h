#pragma once
#include "Text.h"

namespace horavel {

// Skips leading blanks, takes an optional sign and the longest run of decimal digits
// and yields their value. No digit there (or an empty field) is not a number, and so
// is a value too large for a double, so that a damaged total stays recognisably bad.
double readInteger(TextView field);

} // namespace horavel
