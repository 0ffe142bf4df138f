/*
 * Keeps curve keys sorted by time, evaluates the curve between them and converts it to and from
 * JSON. The constructor sorts once and addKey inserts in place, because evaluate finds its segment
 * by binary search and relies on that order. Reading goes through the constructor, so authored
 * keys may come in any order.
 */
#include "platform/animation/animation_curve.h"

#include <algorithm>

namespace engine::animation {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  // Stable, so keys sharing a time keep their given order, which decides the two sides of a step.
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  return AnimationCurve({{t0, v0, 0.f, slope}, {t1, v1, slope, 0.f}});
}

void AnimationCurve::addKey(CurveKey key) {
  // Inserts after any keys with the same time, so the newest becomes the later side of the step.
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const CurveKey& k) { return t < k.time; });
  keys_.insert(at, key);
}

float AnimationCurve::evaluate(float time) const {
  if (keys_.empty()) return 0.f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The segment whose start is the last key at or before `time`.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
  // For a time strictly between the end keys, next is neither the first key nor the end. With keys
  // at times 0, 1, 1, 2, time 1 takes the second of the pair as a.
  const CurveKey& b = *next;
  const CurveKey& a = *(next - 1);
  const float dt = b.time - a.time;
  if (dt <= 0.f) return b.value;
  const float s = (time - a.time) / dt, s2 = s * s, s3 = s2 * s;
  // Slopes are per unit of time, hence the dt factor below. From value 0 to 1 with flat slopes, s
  // = 0.25 gives h01 = 0.15625.
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outSlope + h01 * b.value + h11 * dt * b.inSlope;
}

}  // namespace engine::animation

bool engine::FieldTraits<engine::animation::AnimationCurve>::read(const nlohmann::json& j,
                                                                  engine::animation::AnimationCurve& v,
                                                                  FieldReadContext&, std::string* e) {
  if (!j.is_array()) return (*e = "expected a list of keys [time, value] or [time, value, inSlope, outSlope]", false);
  std::vector<engine::animation::CurveKey> keys;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& k = j[i];
    if (!k.is_array() || (k.size() != 2 && k.size() != 4))
      return (*e = "key " + std::to_string(i) + ": expected [time, value] or [time, value, inSlope, outSlope]", false);
    // A two-number key leaves both slopes at 0, so the curve is flat there.
    float f[4] = {0, 0, 0, 0};
    for (std::size_t n = 0; n < k.size(); ++n) {
      if (!k[n].is_number()) return (*e = "key " + std::to_string(i) + ": expected numbers", false);
      f[n] = k[n].get<float>();
    }
    keys.push_back({f[0], f[1], f[2], f[3]});
  }
  // Assigned only once every key has parsed; a failed read leaves v as it was.
  v = engine::animation::AnimationCurve(std::move(keys));
  return true;
}

nlohmann::json engine::FieldTraits<engine::animation::AnimationCurve>::write(const engine::animation::AnimationCurve& v) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& k : v.keys()) out.push_back({k.time, k.value, k.inSlope, k.outSlope});
  return out;
}
