/*
 * Carries the engine's device calls to the page's bridge functions and notes them in the current
 * engine's trace. Vibration and frame rate are traced before they act, reachability after, because
 * its line includes the answer. The haptics forwarder writes no trace line here; it keeps only a
 * count of the records already handled.
 */
#include "app/web/web_device.h"

#include "app/web/web_bridge.h"
#include "platform/android/desktop_bridge.h"
#include "platform/core/engine.h"
#include "platform/log/trace.h"

namespace app::web {

namespace {

using engine::device::Reachability;

// Without a current engine nothing is traced, yet the caller still does its work. A null result
// leaves the "result" key out of the line.
void traceCall(const char* fn, engine::TraceFields args, const engine::TraceFields* result = nullptr) {
  engine::Engine* engine = engine::Engine::current();
  if (!engine) return;
  engine::TraceFields line = {{"svc", "device"}, {"fn", fn}, {"args", std::move(args)}};
  if (result) line["result"] = *result;
  engine->trace().emit("call", line);
}

}  // namespace

void WebDevice::vibrate() {
  traceCall("vibrate", engine::TraceFields::array());
  (void)plumvane_web_vibrate(kDefaultVibrationMs);
}

Reachability WebDevice::internetReachability() {
  Reachability reachability = Reachability::ReachableViaLocalAreaNetwork;
  switch (plumvane_web_network_kind()) {
    case 0: reachability = Reachability::NotReachable; break;
    case 1: reachability = Reachability::ReachableViaCarrierDataNetwork; break;
    // Kind 2 keeps the local-network value set above.
    default: break;
  }
  const engine::TraceFields result = std::string(engine::device::reachabilityName(reachability));
  traceCall("internetReachability", engine::TraceFields::array(), &result);
  return reachability;
}

void WebDevice::setTargetFrameRate(int framesPerSecond) {
  traceCall("setTargetFrameRate", engine::TraceFields::array({framesPerSecond}));
  // The browser paces frames with the screen; the engine's clock still records the wish.
  if (engine::Engine* engine = engine::Engine::current()) engine->time().targetFrameRate = framesPerSecond;
}

void HapticsForwarder::forward() {
  // With another kind of bridge the cast gives null and there is nothing to forward.
  auto* bridge = dynamic_cast<engine::android::DesktopBridge*>(&engine::android::bridge());
  if (!bridge) return;
  const auto& records = bridge->vibrations();
  if (records.size() < sent_) sent_ = 0;  // the records were cleared
  for (; sent_ < records.size(); ++sent_) {
    const auto ms = records[sent_].milliseconds;
    // Capped before the narrowing to int: 15000 is sent as 10000. Zero or less is skipped but
    // still counted as handled.
    if (ms > 0) (void)plumvane_web_vibrate(static_cast<int>(ms > 10000 ? 10000 : ms));
  }
}

}  // namespace app::web
