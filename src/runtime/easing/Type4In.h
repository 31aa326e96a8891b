#pragma once
#include "Tween.h"

namespace horavel::Easing {

// quartic, slow start
class Type4In final : public Tween {
  protected:
    double curve(double t) const override { return t * t * t * t; }
};

} // namespace horavel::Easing
