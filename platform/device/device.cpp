/*
 * Holds the running device and implements the desktop one, which answers from its settings and
 * records what it is asked. Each desktop call goes through traceCall before it returns. The device
 * is created on the first current() unless setCurrent has already installed one.
 */
#include "platform/device/device.h"

#include "platform/core/engine.h"

namespace engine::device {

namespace {
std::unique_ptr<Device> g_device;

void traceCall(std::string_view fn, TraceFields args, const TraceFields* result = nullptr) {
  Engine* engine = Engine::current();
  if (!engine) return;
  TraceFields line = {{"svc", "device"}, {"fn", fn}, {"args", std::move(args)}};
  // A null result leaves the key out, which is how calls that return nothing are told apart in the
  // trace.
  if (result) line["result"] = *result;
  engine->trace().emit("call", line);
}
}  // namespace

std::string_view reachabilityName(Reachability reachability) {
  switch (reachability) {
    case Reachability::NotReachable: return "NotReachable";
    case Reachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case Reachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  return "NotReachable";
}

bool parseReachability(std::string_view name, Reachability* out) {
  // Comparing against reachabilityName keeps the spellings in one place. Without a match *out is
  // left unchanged.
  for (Reachability r : {Reachability::NotReachable, Reachability::ReachableViaCarrierDataNetwork,
                         Reachability::ReachableViaLocalAreaNetwork})
    if (reachabilityName(r) == name) {
      *out = r;
      return true;
    }
  return false;
}

void DesktopDevice::vibrate() {
  ++vibrations_;
  traceCall("vibrate", TraceFields::array());
}

Reachability DesktopDevice::internetReachability() {
  const TraceFields result = std::string(reachabilityName(settings_.reachability));
  traceCall("internetReachability", TraceFields::array(), &result);
  return settings_.reachability;
}

void DesktopDevice::setTargetFrameRate(int framesPerSecond) {
  targetFrameRate_ = framesPerSecond;
  traceCall("setTargetFrameRate", TraceFields::array({framesPerSecond}));
  if (Engine* engine = Engine::current()) engine->time().targetFrameRate = framesPerSecond;
}

Device& current() {
  if (!g_device) g_device = std::make_unique<DesktopDevice>();
  return *g_device;
}

// Returns null if no device existed yet. The caller owns the returned device, and references taken
// earlier from current() refer to it, so they last only as long as it does.
std::unique_ptr<Device> setCurrent(std::unique_ptr<Device> device) {
  std::unique_ptr<Device> previous = std::move(g_device);
  g_device = device ? std::move(device) : std::make_unique<DesktopDevice>();
  return previous;
}

}  // namespace engine::device
