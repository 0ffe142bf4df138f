// Easing curves: map a tween's linear progress 0..1 to an eased progress.
//
// The usual set of Robert Penner's curves. OutQuad is the default of every tween that sets no
// easing. The back curves overshoot by 1.70158 unless told otherwise.
#pragma once

#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

constexpr float kDefaultOvershoot = 1.70158f;

float evaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot);
bool parseEase(std::string_view name, Ease* out);

}  // namespace engine
