#pragma once
#include "Tween.h"

namespace horavel::Easing {

// quartic, slow end
class Type4Out final : public Tween {
  protected:
    double curve(double t) const override { return -t * t * t * t + 4 * t * t * t - 6 * t * t + 4 * t; }
};

} // namespace horavel::Easing
