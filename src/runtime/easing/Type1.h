/*
 * Gives a tween equal steps: tick 6 of 24 yields 0.25.
 */
#pragma once
#include "Tween.h"

namespace horavel::Easing {

// linear
class Type1 final : public Tween {
  protected:
    double curve(double t) const override { return t; }
};

} // namespace horavel::Easing
