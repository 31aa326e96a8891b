#pragma once
#include "Text.h"

namespace horavel {

// Blanks is the default form; both forms are equally wide in the interface's faces.
enum class DurationForm { Blanks, Colons };

// Hours, minutes and seconds of a total in milliseconds, each part at least two
// digits, hours not wrapped. A total that is not a number gives NaN for each part.
Text durationText(double total_ms, DurationForm form = DurationForm::Blanks);

// A whole number as plain decimal digits (no exponent, no grouping); NaN as "NaN".
Text wholeNumberText(double value);

} // namespace horavel
