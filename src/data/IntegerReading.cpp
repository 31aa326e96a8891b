#include "IntegerReading.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace horavel {

double readInteger(TextView field)
{
    std::size_t i = 0;
    while (i < field.size() && (field[i] == u' ' || field[i] == u'\t' || field[i] == u'\n' ||
                                field[i] == u'\r' || field[i] == u'\f' || field[i] == u'\v'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == u'+' || field[i] == u'-')) {
        negative = field[i] == u'-';
        ++i;
    }
    const std::size_t first = i;
    while (i < field.size() && field[i] >= u'0' && field[i] <= u'9')
        ++i;
    if (i == first)
        return std::numeric_limits<double>::quiet_NaN();
    if (i - first <= 15) {
        // Every total a clock can produce: exact in an integer, and in a double.
        long long value = 0;
        for (std::size_t k = first; k < i; ++k)
            value = value * 10 + (field[k] - u'0');
        return negative ? -static_cast<double>(value) : static_cast<double>(value);
    }
    std::string digits;
    for (std::size_t k = first; k < i; ++k)
        digits.push_back(static_cast<char>(field[k]));
    // strtod rounds a long digit run correctly; beyond the double range it is infinite.
    const double value = std::strtod(digits.c_str(), nullptr);
    if (std::isinf(value))
        return std::numeric_limits<double>::quiet_NaN();
    return negative ? -value : value;
}

} // namespace horavel
