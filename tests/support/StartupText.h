#pragma once
// Start-up texts as the host hands them over, for suites that build a store on a stage.
#include "Data.h"

#include <string>

namespace horavel::test {

// A start-up text with n projects named "Project 0" ... in a data file.
inline Text startupWithProjects(int n)
{
    if (n == 0)
        return u"input=void"; // what the host hands over for an empty store's file
    Text text = u"input=";
    for (int i = 0; i < n; ++i) {
        if (i)
            text += Data::div_block;
        text += u"Project " + asciiText(std::to_string(i)) + Text(Data::div) + u"10/20/2005 19 45" +
                Text(Data::div) + u"3723000" + Text(Data::div) + u"60000";
    }
    return text;
}

} // namespace horavel::test
