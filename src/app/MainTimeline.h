#pragma once
// The stage's main timeline: start-up on frames 1 and 2, the two projects layouts on
// frames 3 (`projects_large`) and 4 (`projects`), the tracking screen on frames 5 to 16.
#include "Data.h"
#include "Library.h"
#include "Picture.h"
#include "SymbolDef.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace horavel {
class Stage;
}

namespace horavel::app {

class AssetLibrary;

// The store's records, read ahead from the text in the root's variable `input`. The
// store is built from them while `input` still holds that very text (a stored value
// is replaced, never changed in place); otherwise it reads `input` itself.
struct ReadAhead {
    SharedText input;
    Data::Records records;
};

// Asked by the start-up script (frame 2) just before it builds the store, so that a data
// file still being read keeps only that frame waiting, not the first one: the host puts
// the start-up variables in then, if it has not before, and gives the records it read
// from `input`, or null.
using ReadAheadSource = std::function<std::shared_ptr<ReadAhead>(Stage&)>;

SymbolRef makeMainTimeline(const AssetLibrary& assets, ReadAheadSource readAhead = {});

// The indicators' timelines and the header, with the tracking screen's classes.
void defineTrackingSymbols(Library& library, const std::map<std::string, PictureRef>& pictures);
void bindTrackingClasses(Library& library);

} // namespace horavel::app
