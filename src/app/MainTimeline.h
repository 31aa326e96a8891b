#pragma once
// The stage's main timeline: start-up on frames 1 and 2, the two projects layouts on
// frames 3 (`projects_large`) and 4 (`projects`), the tracking screen on frames 5 to 16.
#include "Data.h"
#include "Library.h"
#include "Picture.h"
#include "SymbolDef.h"

#include <map>
#include <memory>
#include <string>

namespace horavel::app {

class AssetLibrary;

// The store's records, read ahead from the text in the root's variable `input`. The
// store is built from them while `input` still holds that very text (a stored value
// is replaced, never changed in place); otherwise it reads `input` itself.
struct ReadAhead {
    std::weak_ptr<Text> input;
    Data::Records records;
};

SymbolRef makeMainTimeline(const AssetLibrary& assets, std::shared_ptr<ReadAhead> readAhead = nullptr);

// The indicators' timelines and the header, with the tracking screen's classes.
void defineTrackingSymbols(Library& library, const std::map<std::string, PictureRef>& pictures);
void bindTrackingClasses(Library& library);

} // namespace horavel::app
