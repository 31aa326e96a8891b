#include "RecordsMerge.h"

#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace horavel {
namespace {

using Key = std::pair<TextView, TextView>; // name, started

// For each record of `side`, the record of `base` it is: the k-th of a key on one side
// is the k-th of that key on the other. -1 where base has no such record.
std::vector<int> matchToBase(const Data::Records& base, const Data::Records& side)
{
    std::map<Key, std::vector<int>> byKey;
    for (std::size_t b = 0; b < base.names.size(); ++b)
        byKey[{base.names[b], base.started[b]}].push_back(static_cast<int>(b));
    std::map<Key, std::size_t> seen;
    std::vector<int> match(side.names.size(), -1);
    for (std::size_t i = 0; i < side.names.size(); ++i) {
        const Key key{side.names[i], side.started[i]};
        const auto found = byKey.find(key);
        std::size_t& k = seen[key];
        if (found != byKey.end() && k < found->second.size())
            match[i] = found->second[k];
        ++k;
    }
    return match;
}

std::vector<int> inverse(const std::vector<int>& match, std::size_t baseCount)
{
    std::vector<int> back(baseCount, -1);
    for (std::size_t i = 0; i < match.size(); ++i)
        if (match[i] >= 0)
            back[static_cast<std::size_t>(match[i])] = static_cast<int>(i);
    return back;
}

// A damaged total (NaN) is the same as another damaged one.
bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// One total changed on either side, both, or neither. Both: the time each side counted
// adds up; nothing when that cannot be a number.
std::optional<double> mergeTotal(double base, double ours, double theirs)
{
    // A total that turned into no number on their side is damage, not a change.
    if (std::isnan(theirs) && !std::isnan(base))
        return std::nullopt;
    if (same(ours, base))
        return theirs;
    if (same(theirs, base))
        return ours;
    const double merged = theirs + (ours - base);
    if (!std::isfinite(merged))
        return std::nullopt;
    return merged < 0 ? 0 : merged;
}

void append(Data::Records& to, const Data::Records& from, std::size_t i, double runtime, double paused)
{
    to.names.push_back(from.names[i]);
    to.started.push_back(from.started[i]);
    to.ms_runtime.push_back(runtime);
    to.ms_paused.push_back(paused);
}

} // namespace

RecordsMerge mergeRecords(const Data::Records& base, const Data::Records& ours, const Data::Records& theirs,
                          int ourTimed)
{
    const std::vector<int> ourBase = matchToBase(base, ours);
    const std::vector<int> theirBase = matchToBase(base, theirs);
    const std::vector<int> baseOurs = inverse(ourBase, base.names.size());
    const std::vector<int> baseTheirs = inverse(theirBase, base.names.size());
    const auto changedHere = [&](std::size_t o, std::size_t b) {
        return !same(ours.ms_runtime[o], base.ms_runtime[b]) || !same(ours.ms_paused[o], base.ms_paused[b]);
    };

    RecordsMerge result;
    Data::Records& out = result.records;
    result.fromOurs.assign(ours.names.size(), -1);
    const auto placeOurs = [&](int o) {
        result.fromOurs[static_cast<std::size_t>(o)] = static_cast<int>(out.names.size() - 1);
    };

    for (std::size_t t = 0; t < theirs.names.size(); ++t) {
        const int b = theirBase[t];
        if (b < 0) { // created on their side
            if (std::isnan(theirs.ms_runtime[t]) || std::isnan(theirs.ms_paused[t]))
                return {}; // a record cut short
            append(out, theirs, t, theirs.ms_runtime[t], theirs.ms_paused[t]);
            continue;
        }
        const auto bi = static_cast<std::size_t>(b);
        const int o = baseOurs[bi];
        if (o < 0) {
            // Deleted here: it goes, unless their side changed it meanwhile.
            if (!same(theirs.ms_runtime[t], base.ms_runtime[bi]) ||
                !same(theirs.ms_paused[t], base.ms_paused[bi]))
                return {};
            continue;
        }
        const auto oi = static_cast<std::size_t>(o);
        const auto runtime = mergeTotal(base.ms_runtime[bi], ours.ms_runtime[oi], theirs.ms_runtime[t]);
        const auto paused = mergeTotal(base.ms_paused[bi], ours.ms_paused[oi], theirs.ms_paused[t]);
        if (!runtime || !paused)
            return {};
        append(out, theirs, t, *runtime, *paused);
        placeOurs(o);
    }
    // Deleted on their side: back only where time was counted on it here.
    for (std::size_t b = 0; b < base.names.size(); ++b) {
        const int o = baseOurs[b];
        if (baseTheirs[b] >= 0 || o < 0 || (o != ourTimed && !changedHere(static_cast<std::size_t>(o), b)))
            continue;
        const auto oi = static_cast<std::size_t>(o);
        append(out, ours, oi, ours.ms_runtime[oi], ours.ms_paused[oi]);
        placeOurs(o);
    }
    // Created here.
    for (std::size_t o = 0; o < ours.names.size(); ++o) {
        if (ourBase[o] >= 0)
            continue;
        append(out, ours, o, ours.ms_runtime[o], ours.ms_paused[o]);
        placeOurs(static_cast<int>(o));
    }
    result.merged = true;
    return result;
}

} // namespace horavel
