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
    std::string digits;
    while (i < field.size() && field[i] >= u'0' && field[i] <= u'9')
        digits.push_back(static_cast<char>(field[i++]));
    if (digits.empty())
        return std::numeric_limits<double>::quiet_NaN();
    // strtod rounds a long digit run correctly; beyond the double range it is infinite.
    const double value = std::strtod(digits.c_str(), nullptr);
    if (std::isinf(value))
        return std::numeric_limits<double>::quiet_NaN();
    return negative ? -value : value;
}

} // namespace horavel
