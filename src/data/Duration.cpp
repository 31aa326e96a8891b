#include "Duration.h"

#include <charconv>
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
    // Whole numbers a long long holds exactly: the fast, common case.
    if (value == std::floor(value) && std::abs(value) < 9007199254740992.0) {
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value)).ptr;
        return asciiText(std::string_view(buf, static_cast<std::size_t>(end - buf)));
    }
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
