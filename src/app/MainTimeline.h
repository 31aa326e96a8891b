#pragma once
// The stage's main timeline: start-up on frames 1 and 2, the two projects layouts on
// frames 3 (`projects_large`) and 4 (`projects`), the tracking screen on frames 5 to 16.
#include "Library.h"
#include "Picture.h"
#include "SymbolDef.h"

#include <map>
#include <string>

namespace horavel::app {

class AssetLibrary;

SymbolRef makeMainTimeline(const AssetLibrary& assets);

// The indicators' timelines and the header, with the tracking screen's classes.
void defineTrackingSymbols(Library& library, const std::map<std::string, PictureRef>& pictures);
void bindTrackingClasses(Library& library);

} // namespace horavel::app
