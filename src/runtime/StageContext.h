#pragma once
// What the content shown on a stage keeps beside its display list for the stage's
// life (the interface keeps its project store and easing controller there). The stage
// holds it and lets it go before its display list, so whatever it holds can still reach
// the objects it refers to while it goes.
#include "Accessible.h"

namespace horavel {

class StageContext {
  public:
    virtual ~StageContext() = default;
    // What a screen reader is told of the whole stage: the screen it shows.
    virtual AccessInfo describeScreen() const { return {}; }

  protected:
    StageContext() = default;
    StageContext(const StageContext&) = default;
    StageContext& operator=(const StageContext&) = default;
};

} // namespace horavel
