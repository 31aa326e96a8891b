#pragma once
#include "Tween.h"

namespace horavel::Easing {

// cubic, slow end
class Type3Out final : public Tween {
  protected:
    double curve(double t) const override { return t * t * t - 3 * t * t + 3 * t; }
};

} // namespace horavel::Easing
