/*
 * Reads a number out of an underscore-separated instance name, or gives -1.
 */
#include "Interface.h"

namespace horavel::ui {

// Index 1 of "btn_12_mcl" starts past the first underscore and builds 1, then 1 * 10 + 2 = 12.
int numberInName(const Text& name, int index)
{
    std::size_t start = 0;
    for (int part = 0; part < index; ++part) {
        start = name.find(u'_', start);
        if (start == Text::npos)
            return -1;
        ++start;
    }
    const std::size_t end = name.find(u'_', start);
    const Text piece = name.substr(start, end == Text::npos ? Text::npos : end - start);
    if (piece.empty())
        return -1;
    int value = 0;
    for (char16_t c : piece) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace horavel::ui
