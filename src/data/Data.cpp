#include "Data.h"

#include "FieldCodec.h"
#include "IntegerReading.h"

#include <limits>

namespace horavel {
namespace {

// Whether some end of `a` is a beginning of `b`, or `b` holds all of `a`: then an
// occurrence of one separator could share characters with one of the other.
constexpr bool canOverlap(TextView a, TextView b)
{
    for (std::size_t k = 1; k < a.size() && k <= b.size(); ++k)
        if (a.substr(a.size() - k) == b.substr(0, k))
            return true;
    return b.find(a) != TextView::npos;
}

Text twoDigits(int value)
{
    Text out = asciiText(std::to_string(value));
    if (value < 10)
        out.insert(out.begin(), u'0');
    return out;
}

} // namespace

Data::Data(DataHost& host) : m_host(host)
{
}

std::shared_ptr<Data> Data::create(Text _init_str, DataHost& host)
{
    Records records = read(_init_str);
    return create(std::move(_init_str), std::move(records), host);
}

std::shared_ptr<Data> Data::create(Text _init_str, Records records, DataHost& host)
{
    // Stopped, nothing selected (the members' initial values).
    std::shared_ptr<Data> data(new Data(host));
    data->names = std::move(records.names);
    data->started = std::move(records.started);
    data->ms_runtime = std::move(records.ms_runtime);
    data->ms_paused = std::move(records.ms_paused);
    // The diagnostic field shows the start-up value exactly as received. The text moves
    // there: with many projects it is megabytes, and the store keeps no other copy.
    host.setRootVariable(u"debug", std::move(_init_str));
    // From now on the controller steps the time accounting once per tick.
    host.easingController().register_(data);
    return data;
}

Data::Records Data::read(TextView text)
{
    Records records;
    // "void" means no projects.
    if (text == u"void")
        return records;
    // Records are cut at `div_block` and their fields at `div`. Both separators begin
    // with "7" and no occurrence of one can share a character with one of the other,
    // so a single scan that cuts at whichever comes next cuts exactly there.
    static_assert(div.front() == u'7' && div_block.front() == u'7');
    static_assert(!canOverlap(div, div_block) && !canOverlap(div_block, div));
    // The records are counted first, so that each list is made once at its size: grown
    // step by step, lists of many projects would take twice the memory along the way.
    std::size_t count = 1;
    for (std::size_t b = text.find(div_block); b != TextView::npos;
         b = text.find(div_block, b + div_block.size()))
        ++count;
    records.names.reserve(count);
    records.started.reserve(count);
    records.ms_runtime.reserve(count);
    records.ms_paused.reserve(count);
    int field = 0;
    Text name, when;
    constexpr double missing = std::numeric_limits<double>::quiet_NaN(); // a missing total
    double runtime = missing;
    double pausedTotal = missing;
    const auto endField = [&](TextView piece) {
        switch (field++) {
        case 0:
            name = decodeField(piece);
            break;
        case 1:
            when = decodeField(piece);
            break;
        case 2:
            runtime = readInteger(piece);
            break;
        case 3:
            pausedTotal = readInteger(piece);
            break;
        default:
            break; // fields after the fourth are ignored
        }
    };
    const auto endRecord = [&] {
        records.names.push_back(std::move(name));
        records.started.push_back(std::move(when));
        records.ms_runtime.push_back(runtime);
        records.ms_paused.push_back(pausedTotal);
        name.clear();
        when.clear();
        runtime = pausedTotal = missing;
        field = 0;
    };
    std::size_t start = 0; // where the current field begins
    std::size_t at = 0;    // where the next separator may begin
    for (;;) {
        at = text.find(u'7', at);
        if (at == TextView::npos) {
            endField(text.substr(start));
            endRecord();
            return records;
        }
        const TextView rest = text.substr(at);
        if (rest.starts_with(div_block)) {
            endField(text.substr(start, at - start));
            endRecord();
            start = at = at + div_block.size();
        } else if (rest.starts_with(div)) {
            endField(text.substr(start, at - start));
            start = at = at + div.size();
        } else {
            ++at;
        }
    }
}

int Data::getNumberOfProjects() const
{
    return static_cast<int>(names.size());
}

Text Data::getName(int j) const
{
    return valid(j) ? names[j] : Text();
}

Text Data::getStarted(int j) const
{
    return valid(j) ? started[j] : Text();
}

void Data::addProject(const Text& _prj_name)
{
    names.push_back(_prj_name);
    const LocalDateTime now = m_host.localDateTime();
    started.push_back(twoDigits(now.month) + u"/" + twoDigits(now.day) + u"/" +
                      asciiText(std::to_string(now.year)) + u" " + twoDigits(now.hour) + u" " +
                      twoDigits(now.minute));
    ms_runtime.push_back(0);
    ms_paused.push_back(0);
    encodedAdd();
}

void Data::deleteProject(int j)
{
    if (!valid(j))
        return;
    names.erase(names.begin() + j);
    started.erase(started.begin() + j);
    ms_runtime.erase(ms_runtime.begin() + j);
    ms_paused.erase(ms_paused.begin() + j);
    encodedDelete(j);
}

Data::Records Data::records() const
{
    return {names, started, ms_runtime, ms_paused};
}

void Data::replaceRecords(Records records, int selected)
{
    names = std::move(records.names);
    started = std::move(records.started);
    ms_runtime = std::move(records.ms_runtime);
    ms_paused = std::move(records.ms_paused);
    prj = selected;
    m_encoded.valid = false;
}

void Data::selectProject(int _prj)
{
    prj = _prj;
}

int Data::getSelectedProject() const
{
    return prj;
}

double Data::runtimeTotal(int j) const
{
    return valid(j) ? ms_runtime[j] : 0;
}

double Data::pausedTotal(int j) const
{
    return valid(j) ? ms_paused[j] : 0;
}

} // namespace horavel
