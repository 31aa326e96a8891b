#pragma once
// Another version of data.tlg, put in its place by another program (a sync tool
// bringing another machine's saves), joined with the store's projects. Plain C++.
#include "CommandBridge.h"
#include "Data.h"

#include <optional>
#include <string>

namespace horavel::host {

// The projects of a data file's bytes, read as start-up reads them (six bytes hold
// none); nothing for a file not read whole, or one that holds no `input`.
std::optional<Data::Records> projectsInDataFile(const CommandBridge::OnDisk& file);

// Joins `other` with the store, by what was done on either side since `known` (what
// this process last read or wrote there; none: no file): the store then holds the
// projects of both, the one being timed where it went, and the payload to save is
// returned in the file's encoding. Nothing, and the store as it was, where `other` is
// damaged or the two cannot both hold.
std::optional<std::string> mergeIntoStore(Data& store, const CommandBridge::OnDisk* known,
                                          const CommandBridge::OnDisk& other);

// With nothing of this Horavel's own waiting to be saved: takes the other version of
// data.tlg in place now, if there is one and it joins with the store (true: the store
// changed). One that does not join is left alone, and not looked into again until
// another version takes its place.
bool takeOtherVersionAtRest(Data& store, CommandBridge& bridge);

} // namespace horavel::host
