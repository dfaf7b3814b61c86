// Easings: how an animation's progress (0..1 of its duration) maps to the share of the change
// applied. Standard curves; Back and Elastic overshoot. Animations that do not name an easing
// use DEFAULT_EASE (OutQuad: quick start, gentle stop, the feel of the game's movements).
#pragma once

#include <string_view>

namespace Engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// Eased share at progress t (clamped to 0..1); 0 at 0 and 1 at 1 for every curve.
float Evaluate(Ease ease, float t);

std::string_view EaseName(Ease ease);

}  // namespace Engine
