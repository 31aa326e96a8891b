#pragma once
// Two versions of the projects that grew apart from one both had read or written (the
// base), brought together by what each side did since: projects created on either side
// are kept, projects deleted on one side go, and time counted on either side adds up.
// A project is known by its name and its started text; projects that share both are
// told apart by their order in the list.
#include "Data.h"

#include <vector>

namespace horavel {

struct RecordsMerge {
    // False when the two cannot both hold: a project deleted on our side was changed on
    // theirs, a total that changed on one side is no number on the other, or their side
    // has a total that is no number where the base had one (a damaged file). Then
    // `records` and `fromOurs` are empty.
    bool merged = false;
    Data::Records records;
    // For each of our projects, where it is in `records`; -1 where it is gone.
    std::vector<int> fromOurs;
};

// Theirs in their order, with our changes applied: their projects (less those we
// deleted, with the time we counted added), then those they deleted that we counted
// time on since the base (with our totals), then those we created (with our totals).
// Our project `ourTimed` (-1 for none), the one being timed here, stays even when their
// side deleted it.
RecordsMerge mergeRecords(const Data::Records& base, const Data::Records& ours, const Data::Records& theirs,
                          int ourTimed = -1);

} // namespace horavel
