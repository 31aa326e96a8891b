// The CSV text: every field quoted, quotes doubled, CR LF after every line.
#include "Data.h"

namespace horavel {

Text Data::searchAndReplace(TextView _string, TextView _search, TextView _replace)
{
    if (_search.empty())
        return Text(_string);
    Text out;
    out.reserve(_string.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = _string.find(_search, start);
        if (at == Text::npos)
            break;
        out.append(_string, start, at - start);
        out += _replace;
        start = at + _search.size();
    }
    out.append(_string, start, Text::npos);
    return out;
}

Text Data::startedWithColon(TextView when)
{
    Text out(when.substr(0, 13));
    out += u":";
    if (when.size() > 14)
        out += when.substr(14, 2);
    return out;
}

Text Data::csvText() const
{
    const Text quote = u"\"";
    const Text twoQuotes = u"\"\"";
    const Text between = u"\",\"";
    // Room for every line at once, so a long name is not copied again as the text grows.
    std::size_t size = 0;
    for (const TextView name : names)
        size += name.size() + 64;
    Text out;
    out.reserve(size);
    for (int j = 0; j < getNumberOfProjects(); ++j) {
        const Text stamp = startedWithColon(started[j]);
        out += quote;
        out += searchAndReplace(names[j], quote, twoQuotes);
        out += between;
        out += searchAndReplace(stamp, quote, twoQuotes);
        out += between;
        out += searchAndReplace(getRuntime(j, DurationForm::Colons), quote, twoQuotes);
        out += between;
        out += searchAndReplace(getPaused(j, DurationForm::Colons), quote, twoQuotes);
        out += u"\"\r\n";
    }
    return out;
}

void Data::export_()
{
    m_host.sendCommand(u"export", csvText());
}

} // namespace horavel
