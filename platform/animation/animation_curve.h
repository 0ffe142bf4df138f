// AnimationCurve: a value over time given by keys, with smooth (cubic Hermite) segments.
//
// Each key has a time, a value and the slopes going in and out. Between two keys the curve is
// the cubic Hermite spline of their values and slopes; before the first key and after the last
// it holds the end value. An empty curve evaluates to 0. Keys are kept sorted by time; two keys
// at the same time make a step. A plain value type, authored as a field:
//   "curve": [[0, 0], [1, 1, 0, 0]]   (time, value[, inSlope, outSlope]) per key
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/fields.h"

namespace engine::animation {

struct CurveKey {
  float time = 0.f;
  float value = 0.f;
  float inSlope = 0.f;
  float outSlope = 0.f;
  constexpr bool operator==(const CurveKey&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> keys);
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve linear(float t0, float v0, float t1, float v1);

  const std::vector<CurveKey>& keys() const { return keys_; }
  void addKey(CurveKey key);
  float evaluate(float time) const;
  bool empty() const { return keys_.empty(); }
  float firstTime() const { return keys_.empty() ? 0.f : keys_.front().time; }
  float lastTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace engine::animation

template <>
struct engine::FieldTraits<engine::animation::AnimationCurve> {
  static constexpr const char* label = "curve";
  static bool read(const nlohmann::json& j, engine::animation::AnimationCurve& v, FieldReadContext&, std::string* e);
  static nlohmann::json write(const engine::animation::AnimationCurve& v);
  static void remap(engine::animation::AnimationCurve&, const RefRemap&) {}
};
