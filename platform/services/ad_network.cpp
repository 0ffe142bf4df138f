/*
 * Puts a trace line around the calls made on the ad network, then hands each one to the `do...`
 * virtual of the implementation in use. Events travel the other way: an implementation calls
 * deliver, which traces the event and runs the handlers stored by subscribe. One process-wide
 * instance sits behind installed(); network() fills it on demand and setNetwork swaps it. Nothing
 * here locks.
 */
#include "platform/services/ad_network.h"

#include "platform/services/call_trace.h"
#include "platform/services/settings.h"
#include "platform/services/simulated_ad_network.h"

namespace engine::services::ads {

namespace {

constexpr std::string_view kSvc = "ads";

// Indexed by the numeric value of AdEvent, so the order must match the enum: InterstitialReady is
// 8 and reads the ninth entry. A missing name would still compile and leave an empty one at the
// end.
constexpr std::array<std::string_view, kAdEventCount> kEventNames = {
    "RewardedVideoShowFailed",  "RewardedVideoOpened",       "RewardedVideoClosed",
    "RewardedVideoStarted",     "RewardedVideoEnded",        "RewardedVideoRewarded",
    "RewardedVideoClicked",     "RewardedVideoAvailabilityChanged", "InterstitialReady",
    "InterstitialLoadFailed",   "InterstitialOpened",        "InterstitialClosed",
    "InterstitialShowSucceeded", "InterstitialShowFailed",   "InterstitialClicked",
    "BannerLoaded",             "BannerLoadFailed",          "BannerClicked",
};

// Built on the first call, so it does not depend on the order in which static objects are
// initialised. The reference lets callers replace the pointer in place.
std::unique_ptr<AdNetwork>& installed() {
  static std::unique_ptr<AdNetwork> n;
  return n;
}

// Needs the outcome, so callers run the implementation first and trace afterwards.
void traceStatus(std::string_view fn, TraceFields args, const AdCallStatus& status) {
  if (status.ok())
    traceCall(kSvc, fn, std::move(args));
  else
    traceCallError(kSvc, fn, std::move(args), status.error);
}

// The trace arguments follow the event: failures give one object with code and description, a
// reward or a rewarded-video click only the placement's name (not the reward), availability one
// boolean, the rest an empty array.
TraceFields eventArgs(AdEvent event, const AdEventData& data) {
  switch (event) {
    case AdEvent::RewardedVideoShowFailed:
    case AdEvent::InterstitialLoadFailed:
    case AdEvent::InterstitialShowFailed:
    case AdEvent::BannerLoadFailed:
      return TraceFields::array({TraceFields::object({{"code", data.error.code}, {"description", data.error.description}})});
    case AdEvent::RewardedVideoRewarded:
    case AdEvent::RewardedVideoClicked:
      return TraceFields::array({data.placement.name});
    case AdEvent::RewardedVideoAvailabilityChanged:
      return TraceFields::array({data.available});
    default:
      return TraceFields::array();
  }
}

}  // namespace

std::string_view adEventName(AdEvent event) {
  // A negative value becomes a huge index here, so it too ends up as "unknown".
  auto i = static_cast<std::size_t>(event);
  return i < kEventNames.size() ? kEventNames[i] : std::string_view("unknown");
}

std::string_view bannerSizeName(BannerSize size) {
  switch (size) {
    case BannerSize::Banner: return "BANNER";
    case BannerSize::Large: return "LARGE";
    case BannerSize::Rectangle: return "RECTANGLE";
    case BannerSize::Smart: return "SMART";
  }
  // Reached only by a value outside the enum. With no default case above, compilers can warn when
  // a new size is not handled.
  return "BANNER";
}

std::string_view bannerPositionName(BannerPosition position) {
  return position == BannerPosition::Top ? "TOP" : "BOTTOM";
}

// ---------------------------------------------------------------- the traced interface

std::string AdNetwork::getAdvertiserId() {
  // The result belongs in the trace line, so the implementation runs first and anything it traces
  // itself comes before this line.
  std::string id = doGetAdvertiserId();
  traceCallResult(kSvc, "getAdvertiserId", TraceFields::array(), id);
  return id;
}

void AdNetwork::setUserId(const std::string& userId) {
  // Calls without a result are traced before the work, so lines written by the implementation
  // follow the call that led to them.
  traceCall(kSvc, "setUserId", TraceFields::array({userId}));
  doSetUserId(userId);
}

void AdNetwork::init(const std::string& appKey) {
  traceCall(kSvc, "init", TraceFields::array({appKey}));
  doInit(appKey);
}

void AdNetwork::loadInterstitial() {
  traceCall(kSvc, "loadInterstitial");
  doLoadInterstitial();
}

bool AdNetwork::isInterstitialReady() {
  bool ready = doIsInterstitialReady();
  traceCallResult(kSvc, "isInterstitialReady", TraceFields::array(), ready);
  return ready;
}

AdCallStatus AdNetwork::showInterstitial(const std::string& placementName) {
  AdCallStatus status = doShowInterstitial(placementName);
  traceStatus("showInterstitial", TraceFields::array({placementName}), status);
  return status;
}

bool AdNetwork::isRewardedVideoAvailable() {
  bool available = doIsRewardedVideoAvailable();
  traceCallResult(kSvc, "isRewardedVideoAvailable", TraceFields::array(), available);
  return available;
}

void AdNetwork::showRewardedVideo() {
  traceCall(kSvc, "showRewardedVideo");
  doShowRewardedVideo();
}

void AdNetwork::loadBanner(BannerSize size, BannerPosition position) {
  traceCall(kSvc, "loadBanner", TraceFields::array({std::string(bannerSizeName(size)), std::string(bannerPositionName(position))}));
  doLoadBanner(size, position);
}

AdCallStatus AdNetwork::displayBanner() {
  AdCallStatus status = doDisplayBanner();
  traceStatus("displayBanner", TraceFields::array(), status);
  return status;
}

AdCallStatus AdNetwork::hideBanner() {
  AdCallStatus status = doHideBanner();
  traceStatus("hideBanner", TraceFields::array(), status);
  return status;
}

void AdNetwork::onApplicationPause(bool paused) {
  traceCall(kSvc, "onApplicationPause", TraceFields::array({paused}));
  doOnApplicationPause(paused);
}

void AdNetwork::subscribe(AdEvent event, AdEventHandler handler) {
  traceCall(kSvc, "subscribe", TraceFields::array({std::string(adEventName(event))}));
  // An empty handler is traced but not stored, since calling an empty std::function throws. There
  // is no check for duplicates: a handler subscribed twice runs twice per event.
  if (handler) handlers_[static_cast<std::size_t>(event)].push_back(std::move(handler));
}

void AdNetwork::deliver(AdEvent event, const AdEventData& data) {
  // Traced before the handlers run, and even when there are none, so calls made by a handler
  // appear after the event that led to them.
  traceCallback(kSvc, adEventName(event), eventArgs(event, data));
  // A copy: a handler may subscribe more handlers, which take part from the next event.
  std::vector<AdEventHandler> handlers = handlers_[static_cast<std::size_t>(event)];
  for (const AdEventHandler& handler : handlers) handler(data);
}

// ---------------------------------------------------------------- the network in use

AdNetwork& network() {
  auto& n = installed();
  // Settings are read only when the network is made; later changes to them take effect once
  // setNetwork(nullptr) has made way for a fresh one.
  if (!n) n = std::make_unique<SimulatedAdNetwork>(adNetworkSettingsFrom(settings().ads));
  return *n;
}

std::unique_ptr<AdNetwork> setNetwork(std::unique_ptr<AdNetwork> next) {
  // Ownership of the old network passes to the caller. Dropping the result destroys it, and
  // references obtained earlier from network() then dangle.
  std::unique_ptr<AdNetwork> previous = std::move(installed());
  installed() = std::move(next);
  return previous;
}

AdNetwork* currentNetwork() { return installed().get(); }

}  // namespace engine::services::ads
