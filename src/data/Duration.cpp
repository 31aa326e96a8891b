#include "Duration.h"

#include <cmath>
#include <cstdio>

namespace horavel {

Text wholeNumberText(double value)
{
    if (std::isnan(value))
        return u"NaN";
    if (std::isinf(value))
        return value > 0 ? u"Infinity" : u"-Infinity";
    if (value == 0)
        return u"0"; // also for -0
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return asciiText(buf);
}

namespace {

Text part(double value)
{
    Text digits = wholeNumberText(value);
    if (value < 10) // also a negative part from a damaged total, like the original form
        digits.insert(digits.begin(), u'0');
    return digits;
}

} // namespace

Text durationText(double total_ms, DurationForm form)
{
    const char16_t sep = form == DurationForm::Colons ? u':' : u' ';
    if (std::isnan(total_ms))
        return Text(u"NaN") + sep + u"NaN" + sep + u"NaN";
    // Each unit is truncated from the total, never rounded.
    const double s = std::floor(total_ms / 1000);
    const double m = std::floor(total_ms / 60000);
    const double h = std::floor(total_ms / 3600000);
    return part(h) + sep + part(m - 60 * h) + sep + part(s - 60 * m);
}

} // namespace horavel
