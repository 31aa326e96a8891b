#include "Data.h"

#include "FieldCodec.h"
#include "IntegerReading.h"
#include "Windows1252.h"

#include <array>
#include <limits>
#include <string_view>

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

std::shared_ptr<Data> Data::create(SharedText _init_str, DataHost& host)
{
    Records records = readShared(_init_str);
    return create(std::move(_init_str), std::move(records), host);
}

std::shared_ptr<Data> Data::create(SharedText _init_str, Records records, DataHost& host)
{
    // Stopped, nothing selected (the members' initial values).
    std::shared_ptr<Data> data(new Data(host));
    data->names = std::move(records.names);
    data->started = std::move(records.started);
    data->ms_runtime = std::move(records.ms_runtime);
    data->ms_paused = std::move(records.ms_paused);
    // The diagnostic field shows the start-up value exactly as received. The text is
    // shared there: with many projects it is megabytes, and the store keeps no copy.
    host.setRootVariable(u"debug", std::move(_init_str));
    // From now on the controller steps the time accounting once per tick.
    host.easingController().register_(data);
    return data;
}

namespace {

// A field as the codec reads it: a data file's bytes are widened a field at a time, so
// that the whole text never needs to be.
TextView asField(TextView piece, Text&)
{
    return piece;
}
TextView asField(std::string_view piece, Text& widened)
{
    widened.clear();
    appendFromWindows1252(widened, piece);
    return widened;
}

// The separators in the text's own characters (both are ASCII).
template <typename Char> struct Separators {
    static constexpr std::size_t size = Data::div.size();
    static_assert(Data::div_block.size() == size);
    std::array<Char, size> div{}, block{};
    constexpr Separators()
    {
        for (std::size_t i = 0; i < size; ++i) {
            div[i] = static_cast<Char>(Data::div[i]);
            block[i] = static_cast<Char>(Data::div_block[i]);
        }
    }
};

template <typename Char> Data::Records readRecords(std::basic_string_view<Char> text)
{
    using View = std::basic_string_view<Char>;
    static constexpr Separators<Char> separators;
    const View div(separators.div.data(), separators.size);
    const View block(separators.block.data(), separators.size);
    Data::Records records;
    // "void" means no projects.
    if (text.size() == 4 && text[0] == Char('v') && text[1] == Char('o') && text[2] == Char('i') &&
        text[3] == Char('d'))
        return records;
    // Records are cut at `div_block` and their fields at `div`. Both separators begin
    // with "7" and no occurrence of one can share a character with one of the other,
    // so a single scan that cuts at whichever comes next cuts exactly there.
    static_assert(Data::div.front() == u'7' && Data::div_block.front() == u'7');
    static_assert(!canOverlap(Data::div, Data::div_block) && !canOverlap(Data::div_block, Data::div));
    // The records are counted first, so that each list is made once at its size: grown
    // step by step, lists of many projects would take twice the memory along the way.
    // The names take at most what their fields take in the text: room that is never
    // written to costs address space, not memory.
    std::size_t count = 1;
    for (std::size_t b = text.find(block); b != View::npos; b = text.find(block, b + block.size()))
        ++count;
    records.names.reserve(count, text.size() - std::min(text.size(), count * 4 * div.size()));
    records.started.reserve(count, count * 16);
    records.ms_runtime.reserve(count);
    records.ms_paused.reserve(count);
    int field = 0;
    Text name, when, widened;
    constexpr double missing = std::numeric_limits<double>::quiet_NaN(); // a missing total
    double runtime = missing;
    double pausedTotal = missing;
    const auto endField = [&](View piece) {
        switch (field++) {
        case 0:
            name = decodeField(asField(piece, widened));
            break;
        case 1:
            when = decodeField(asField(piece, widened));
            break;
        case 2:
            runtime = readInteger(asField(piece, widened));
            break;
        case 3:
            pausedTotal = readInteger(asField(piece, widened));
            break;
        default:
            break; // fields after the fourth are ignored
        }
    };
    const auto endRecord = [&] {
        records.names.push_back(name);
        records.started.push_back(when);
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
        at = text.find(Char('7'), at);
        if (at == View::npos) {
            endField(text.substr(start));
            endRecord();
            break;
        }
        const View rest = text.substr(at);
        if (rest.starts_with(block)) {
            endField(text.substr(start, at - start));
            endRecord();
            start = at = at + block.size();
        } else if (rest.starts_with(div)) {
            endField(text.substr(start, at - start));
            start = at = at + div.size();
        } else {
            ++at;
        }
    }
    return records;
}

} // namespace

Data::Records Data::read(TextView text)
{
    return readRecords(text);
}

Data::Records Data::readWindows1252(std::string_view bytes)
{
    return readRecords(bytes);
}

Data::Records Data::readShared(const SharedText& text)
{
    if (const Text* wide = text.wide())
        return read(TextView(*wide));
    return readWindows1252(text.windows1252Bytes());
}

int Data::getNumberOfProjects() const
{
    return static_cast<int>(names.size());
}

Text Data::getName(int j) const
{
    return valid(j) ? Text(names[j]) : Text();
}

Text Data::getStarted(int j) const
{
    return valid(j) ? Text(started[j]) : Text();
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
    if (!m_keys.empty())
        m_keys.push_back(m_nextKey++);
    encodedAdd();
}

void Data::deleteProject(int j)
{
    if (!valid(j))
        return;
    names.erase(static_cast<std::size_t>(j));
    started.erase(static_cast<std::size_t>(j));
    ms_runtime.erase(ms_runtime.begin() + j);
    ms_paused.erase(ms_paused.begin() + j);
    if (!m_keys.empty())
        m_keys.erase(m_keys.begin() + j);
    encodedDelete(j);
}

Data::Records Data::records() const
{
    return {names, started, ms_runtime, ms_paused};
}

void Data::replaceRecords(Records records, int selected, const std::vector<int>& fromOurs)
{
    ++m_replacements;
    if (!m_keys.empty()) {
        std::vector<ProjectKey> keys(records.names.size(), 0);
        for (std::size_t ours = 0; ours < fromOurs.size() && ours < m_keys.size(); ++ours)
            if (const int at = fromOurs[ours]; at >= 0 && static_cast<std::size_t>(at) < keys.size())
                keys[static_cast<std::size_t>(at)] = m_keys[ours];
        for (ProjectKey& key : keys)
            if (key == 0)
                key = m_nextKey++;
        m_keys = std::move(keys);
    }
    names = std::move(records.names);
    started = std::move(records.started);
    ms_runtime = std::move(records.ms_runtime);
    ms_paused = std::move(records.ms_paused);
    prj = selected;
    m_encoded.valid = false;
}

Data::ProjectKey Data::keyOf(int j)
{
    if (!valid(j))
        return 0;
    if (m_keys.empty()) {
        m_keys.resize(names.size());
        for (ProjectKey& key : m_keys)
            key = m_nextKey++;
    }
    return m_keys[static_cast<std::size_t>(j)];
}

int Data::indexOf(ProjectKey key) const
{
    for (std::size_t j = 0; j < m_keys.size(); ++j)
        if (m_keys[j] == key)
            return static_cast<int>(j);
    return -1;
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
