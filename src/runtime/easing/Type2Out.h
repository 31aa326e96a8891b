#pragma once
#include "Tween.h"

namespace horavel::Easing {

// quadratic, slow end
class Type2Out final : public Tween {
  protected:
    double curve(double t) const override { return -t * t + 2 * t; }
};

} // namespace horavel::Easing
