/*
 * Turns a clip name into a kind, then a kind and a clip time into a pose, using only sines and
 * ramps. Nothing is remembered between calls, so the same kind and time give the same pose.
 * Repeating motions take their phase from cycles, while one-shot motions divide elapsed by a
 * duration and clamp it, which makes them hold at their end. The body and interface functions both
 * start from the identity and return it for the other's clips.
 */
#include "platform/render/pose.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

namespace engine::render {
namespace {

constexpr float kTwoPi = 2.f * kPi;

float clamp01(float t) { return std::clamp(t, 0.f, 1.f); }
float smooth(float t) {
  t = clamp01(t);
  return t * t * (3.f - 2.f * t);
}

// Phase of a repeating motion, in cycles. A looping clip runs a whole number of cycles per
// loop (as near the natural period as possible), so the motion joins up where the loop
// restarts; anything else runs at the natural period.
float cycles(const ClipTime& t, float naturalPeriod) {
  // With a period of 0.9, a 2 s loop gives round(2.22) = 2 cycles. A 0.3 s loop would round to 0
  // and freeze the motion, so at least one cycle is kept.
  if (t.looping && t.length > 0.f) {
    float perLoop = std::max(1.f, std::round(t.length / naturalPeriod));
    return t.normalized * perLoop;
  }
  return (static_cast<float>(t.loops) * t.length + t.seconds) / naturalPeriod;
}

// Seconds since the state began, across loops: one-shot motions (a fall) use it so that they
// play once and then hold.
float elapsed(const ClipTime& t) { return static_cast<float>(t.loops) * t.length + t.seconds; }

}  // namespace

ClipKind clipKindFromName(std::string_view clip) {
  std::string key;
  key.reserve(clip.size());
  // The cast to unsigned char matters because tolower is undefined for negative char values.
  for (char c : clip)
    if (c != '_' && c != ' ' && c != '-') key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  static const std::array<std::pair<std::string_view, ClipKind>, 12> kNames{{
      {"idle", ClipKind::Idle},
      {"walk", ClipKind::Walk},
      {"run", ClipKind::Run},
      {"jump", ClipKind::Jump},
      {"attack", ClipKind::Attack},
      {"attackboss", ClipKind::AttackBoss},
      {"prepareattack", ClipKind::PrepareAttack},
      {"die", ClipKind::Die},
      {"win", ClipKind::Win},
      {"lvup", ClipKind::LvUp},
      {"hidden", ClipKind::Hidden},
      {"pulse", ClipKind::Pulse},
  }};
  for (const auto& [name, kind] : kNames)
    if (key == name) return kind;
  return ClipKind::None;
}

bool isInterfaceClip(ClipKind clip) {
  return clip == ClipKind::LvUp || clip == ClipKind::Hidden || clip == ClipKind::Pulse;
}

BodyPose bodyPose(ClipKind clip, const ClipTime& t) {
  BodyPose p;
  switch (clip) {
    case ClipKind::Idle: {
      float c = cycles(t, 1.6f), b = std::sin(kTwoPi * c);
      p.scale = {1.f - 0.02f * b, 1.f + 0.05f * b, 1.f - 0.02f * b};
      // Sways at half the breathing rate; the sine is zero at each whole cycle, so a loop restart
      // causes no jump.
      p.eulerDegrees.z = 2.f * std::sin(kPi * c);
      break;
    }
    case ClipKind::Walk: {
      float c = cycles(t, 0.9f);
      // The absolute value gives two bobs per cycle against one full side-to-side sway.
      p.offset.y = 0.06f * std::fabs(std::sin(kTwoPi * c));
      p.eulerDegrees.z = 3.f * std::sin(kTwoPi * c);
      break;
    }
    case ClipKind::Run: {
      // Two strides per cycle: up on each, a little squash where a foot lands.
      float c = cycles(t, 0.5f);
      float stride = std::fabs(std::sin(kTwoPi * c));
      p.offset.y = 0.16f * stride;
      p.eulerDegrees = {12.f, 0.f, 5.f * std::sin(kTwoPi * c)};
      p.scale = {1.f + 0.03f * (1.f - stride), 1.f - 0.05f * (1.f - stride), 1.f + 0.03f * (1.f - stride)};
      break;
    }
    case ClipKind::Jump: {
      // The floor of 0.05 s avoids dividing by a zero length. The arc is 0 at both ends and 1
      // halfway, so the hop peaks at 1.3; past the end the clamp holds the landed pose.
      float n = clamp01(elapsed(t) / std::max(t.length, 0.05f));
      float arc = 4.f * n * (1.f - n);
      p.offset.y = 1.3f * arc;
      p.eulerDegrees.x = -15.f * std::sin(kPi * n);
      float tuck = std::sin(kPi * n);
      p.scale = {1.f + 0.06f * tuck, 1.f - 0.12f * tuck, 1.f + 0.06f * tuck};
      break;
    }
    case ClipKind::Attack: {
      // One lunge, furthest at 0.175 s and back at rest by 0.35 s, whatever the clip's length.
      float lunge = std::sin(kPi * clamp01(elapsed(t) / 0.35f));
      p.eulerDegrees.x = 16.f * lunge;
      p.offset.z = 0.25f * lunge;
      p.punch = 0.9f * lunge;
      break;
    }
    case ClipKind::AttackBoss: {
      // Two blows in each 0.6 s, with a little jump into the first.
      float c = cycles(t, 0.6f);
      float blow = std::fabs(std::sin(kTwoPi * c));
      p.eulerDegrees = {20.f * blow, 12.f * std::sin(kTwoPi * c), 0.f};
      p.offset = {0.f, 0.25f * blow, 0.3f * blow};
      p.punch = 1.3f * blow;
      break;
    }
    case ClipKind::PrepareAttack: {
      float w = std::sin(kTwoPi * cycles(t, 0.8f));
      p.scale = {1.07f, 0.86f + 0.02f * w, 1.07f};
      p.eulerDegrees = {-9.f, 0.f, 4.f * w};
      p.punch = -0.25f;
      break;
    }
    case ClipKind::Die: {
      // At 0.3 s smooth gives 0.5, a tilt of -44 degrees; from 0.6 s on it stays at -88.
      float a = smooth(elapsed(t) / 0.6f);
      p.eulerDegrees.x = -88.f * a;
      p.offset.y = -0.05f * a;
      break;
    }
    case ClipKind::Win: {
      p.offset.y = 0.35f * std::fabs(std::sin(kTwoPi * cycles(t, 0.7f)));
      break;
    }
    case ClipKind::None:
    case ClipKind::LvUp:
    case ClipKind::Hidden:
    case ClipKind::Pulse:
      break;
  }
  return p;
}

InterfacePose interfacePose(ClipKind clip, const ClipTime& t) {
  InterfacePose p;
  switch (clip) {
    case ClipKind::LvUp: {
      float n = clamp01(elapsed(t) / std::max(t.length, 0.05f));
      // Grows from 0.4 to 1.35, then eases back to 1 by n = 0.3, where the default scale takes
      // over without a step.
      if (n < 0.15f)
        p.scale = 0.4f + (1.35f - 0.4f) * (n / 0.15f);
      else if (n < 0.3f)
        p.scale = 1.35f - 0.35f * smooth((n - 0.15f) / 0.15f);
      p.offset.y = 90.f * smooth(n);
      p.alpha = n < 0.65f ? 1.f : 1.f - (n - 0.65f) / 0.35f;
      break;
    }
    case ClipKind::Hidden:
      p.alpha = 0.f;
      break;
    case ClipKind::Pulse:
      p.scale = 1.f + 0.06f * std::sin(kTwoPi * cycles(t, 0.8f));
      break;
    default:
      break;
  }
  return p;
}

}  // namespace engine::render
