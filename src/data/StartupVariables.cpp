/*
 * Turns the start-up text into a map of variables by one of two routes. A text with the data
 * file's prefix becomes a single entry, undecoded; any other is cut into pairs, and each half is
 * decoded only after the cut, so an escaped "&" or "=" stays inside its name or value. The byte
 * overload takes the first route on the shared buffer and widens the text for the second.
 */
#include "StartupVariables.h"

#include "Windows1252.h"

#include <string_view>

namespace horavel {

Text urlDecode(TextView component)
{
    Text out;
    out.reserve(component.size());
    std::size_t i = 0;
    while (i < component.size()) {
        // Plain runs are copied whole; only '+' and '%' need a look.
        std::size_t runEnd = i;
        while (runEnd < component.size() && component[runEnd] != u'+' && component[runEnd] != u'%')
            ++runEnd;
        out.append(component.data() + i, runEnd - i);
        i = runEnd;
        if (i >= component.size())
            break;
        if (component[i] == u'+') {
            out.push_back(u' ');
            ++i;
        } else if (i + 2 < component.size() && hexValue(component[i + 1]) >= 0 &&
                   hexValue(component[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter "A".
            const int code = hexValue(component[i + 1]) * 16 + hexValue(component[i + 2]);
            out.push_back(fromWindows1252(static_cast<unsigned char>(code)));
            i += 3;
        } else {
            // Only the "%" is consumed, so what follows is looked at afresh: "%%41" becomes "%A".
            out.push_back(u'%'); // not an escape: kept as it is
            ++i;
        }
    }
    return out;
}

std::map<Text, Text> decodeStartupVariables(Text startup)
{
    std::map<Text, Text> vars;
    constexpr TextView dataFile = u"input=";
    if (startup.starts_with(dataFile)) {
        // A data file may be megabytes: its text is shifted down in its own buffer
        // rather than copied into a new one.
        startup.erase(0, dataFile.size());
        vars.emplace(u"input", std::move(startup));
        return vars;
    }
    const TextView text = startup;
    std::size_t start = 0;
    // After the last pair `start` is size + 1, which ends the loop; a start equal to the size
    // yields an empty pair, skipped below.
    while (start <= text.size()) {
        std::size_t end = text.find(u'&', start);
        if (end == TextView::npos)
            end = text.size();
        const TextView pair = text.substr(start, end - start);
        if (!pair.empty()) {
            // Only the first "=" divides: "a=b=c" gives `a` the value "b=c". Without one, the
            // whole pair is the name.
            const std::size_t eq = pair.find(u'=');
            const Text name = urlDecode(pair.substr(0, eq));
            const Text value = eq == TextView::npos ? Text() : urlDecode(pair.substr(eq + 1));
            vars.emplace(name, value); // keeps the first value of a name
        }
        start = end + 1;
    }
    return vars;
}

std::map<Text, SharedText> decodeStartupVariables(std::shared_ptr<const std::string> windows1252)
{
    std::map<Text, SharedText> variables;
    if (!windows1252)
        return variables;
    constexpr std::string_view inputName = "input=";
    if (std::string_view(*windows1252).starts_with(inputName)) {
        variables.emplace(u"input", SharedText::windows1252(std::move(windows1252), inputName.size()));
        return variables;
    }
    // Keys of a map are const and get copied; the values are moved into their SharedText.
    for (auto& [name, value] : decodeStartupVariables(fromWindows1252(*windows1252)))
        variables.emplace(name, std::move(value));
    return variables;
}

} // namespace horavel
