#pragma once
// The device as a browser offers it: haptics through navigator.vibrate, internet reachability
// from navigator.onLine (and, where the browser tells, whether the network is a phone's), the
// target frame rate for the engine's clock.
//
// WebDevice is installed as engine::device::current() before the boot scene loads. Its calls
// are traced exactly as the desktop device's are ({"ev":"call","svc":"device",...}), so a
// trace reads the same on every front-end.
//
// HapticsForwarder carries the framework's haptic levels to the browser: the framework asks
// the Android bridge for a vibration of a level's duration (the companion plugin's "Vibrate"),
// which the desktop bridge of this build records; once a frame, every new record becomes one
// navigator.vibrate of that duration. Browsers take no strength.
//
// Neither can fail: a browser without vibration or network information reads as "no
// vibration" and "reachable", as navigator.onLine does.

#include <cstddef>

#include "platform/device/device.h"

namespace app::web {

class WebDevice final : public engine::device::Device {
 public:
  // The device's default vibration, in milliseconds: one firm buzz.
  static constexpr int kDefaultVibrationMs = 400;

  void vibrate() override;
  engine::device::Reachability internetReachability() override;
  void setTargetFrameRate(int framesPerSecond) override;
};

class HapticsForwarder {
 public:
  // Sends the bridge's vibrations recorded since the last call to the browser.
  void forward();

 private:
  std::size_t sent_ = 0;
};

}  // namespace app::web
