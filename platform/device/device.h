// Device facts and haptics, as platform calls.
//
// Code asks engine::device::current() (or the free functions below) for the device's default
// vibration, its internet reachability and to set the target frame rate. The running device is
// an implementation of the Device interface that the front-end installs with setCurrent(): the
// desktop one by default, a browser one later (navigator.vibrate, navigator.onLine). The
// desktop device vibrates nothing; it takes its answers from DeviceSettings, which the
// front-end fills (from a services settings file) with setSettings().
//
// Every call crosses to the device and is traced on the running engine as
//   {"ev":"call","svc":"device","fn":<name>,"args":[...]}  (and "result" where there is one),
// so a replay shows what the game asked of the device. Without a running engine nothing is
// traced and setTargetFrameRate only records the value.
#pragma once

#include <memory>
#include <string_view>

namespace engine::device {

enum class Reachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

std::string_view reachabilityName(Reachability reachability);
[[nodiscard]] bool parseReachability(std::string_view name, Reachability* out);

struct DeviceSettings {
  Reachability reachability = Reachability::ReachableViaLocalAreaNetwork;
};

class Device {
 public:
  virtual ~Device() = default;
  // The device's default vibration (one short buzz).
  virtual void vibrate() = 0;
  virtual Reachability internetReachability() = 0;
  // Frames per second to aim for; -1 is the platform's default. Also written to the running
  // engine's time().targetFrameRate, which the front-end's loop reads.
  virtual void setTargetFrameRate(int framesPerSecond) = 0;
};

// The traced desktop device.
class DesktopDevice : public Device {
 public:
  explicit DesktopDevice(DeviceSettings settings = {}) : settings_(settings) {}

  void vibrate() override;
  Reachability internetReachability() override;
  void setTargetFrameRate(int framesPerSecond) override;

  const DeviceSettings& settings() const { return settings_; }
  void setSettings(const DeviceSettings& settings) { settings_ = settings; }
  int vibrationCount() const { return vibrations_; }
  int targetFrameRate() const { return targetFrameRate_; }

 private:
  DeviceSettings settings_;
  int vibrations_ = 0;
  int targetFrameRate_ = -1;
};

// The running device; a DesktopDevice until setCurrent installs another.
Device& current();
// Installs a device (none puts a fresh DesktopDevice back). Returns the previous one.
std::unique_ptr<Device> setCurrent(std::unique_ptr<Device> device);

inline void vibrate() { current().vibrate(); }
inline Reachability internetReachability() { return current().internetReachability(); }
inline void setTargetFrameRate(int framesPerSecond) { current().setTargetFrameRate(framesPerSecond); }

}  // namespace engine::device
