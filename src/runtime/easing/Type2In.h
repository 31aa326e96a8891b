#pragma once
#include "Tween.h"

namespace horavel::Easing {

// quadratic, slow start
class Type2In final : public Tween {
  protected:
    double curve(double t) const override { return t * t; }
};

} // namespace horavel::Easing
