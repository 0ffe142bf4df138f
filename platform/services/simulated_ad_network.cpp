/*
 * Plays the part of an ad network using timers and seeded random draws. A request is written to
 * the call record, checked against the state flags, and answered through later(), whose callback
 * draws the outcome or reports it with deliver(). Interstitials and banners load on request, while
 * rewarded videos keep themselves loaded once init has run. A show moves through putOnScreen,
 * playedToEnd and close, which share showing_ and use showSerial_ to recognise timers left over
 * from an earlier ad.
 */
#include "platform/services/simulated_ad_network.h"

#include <algorithm>
#include <atomic>

#include "platform/core/engine.h"
#include "platform/services/record_file.h"
#include "platform/services/settings.h"
#include "platform/tween/tweens.h"

namespace engine::services::ads {

namespace {

// Read when an ad is due to close, not when it opens, so a change also applies to the ad already
// on screen.
std::atomic<AdCloseMode> g_closeMode{AdCloseMode::AfterLength};

// Error codes and texts as a mediation network reports them.
const AdError kNotInitialized{508, "the ad network has not been initialised"};
const AdError kNoFill{509, "No ads to show"};
const AdError kAlreadyShowing{1036, "an ad is already showing"};
const AdError kShowFailed{1023, "the ad failed to play"};

AdEventData failure(const AdError& error) {
  AdEventData d;
  d.error = error;
  return d;
}
AdEventData availability(bool available) {
  AdEventData d;
  d.available = available;
  return d;
}
AdEventData placed(const Placement& placement) {
  AdEventData d;
  d.placement = placement;
  return d;
}

}  // namespace

std::string_view adKindName(AdKind kind) {
  return kind == AdKind::Interstitial ? "interstitial" : "rewarded_video";
}

void setAdCloseMode(AdCloseMode mode) { g_closeMode.store(mode); }
AdCloseMode adCloseMode() { return g_closeMode.load(); }

// The seed fixes the sequence of draws: the same settings and the same order of decisions give the
// same outcomes.
SimulatedAdNetwork::SimulatedAdNetwork(AdNetworkSettings settings) : settings_(settings), random_(settings.seed) {}

// Delayed calls may outlive the network. They hold only a weak pointer to this flag, so they stop
// before touching the destroyed object.
SimulatedAdNetwork::~SimulatedAdNetwork() { *alive_ = false; }

// ---------------------------------------------------------------- helpers

void SimulatedAdNetwork::later(double seconds, std::function<void()> fn) {
  // With no engine the call is dropped, not kept for later.
  Engine* engine = Engine::current();
  if (!engine) return;
  std::weak_ptr<bool> alive = alive_;
  engine->tweens().delayedCall(static_cast<float>(seconds), [alive, fn = std::move(fn)] {
    auto token = alive.lock();
    if (token && *token) fn();
  });
}

double SimulatedAdNetwork::now() const {
  Engine* engine = Engine::current();
  return engine ? engine->time().realtimeSinceStartup : 0.0;
}

bool SimulatedAdNetwork::chance(double probability) {
  // One draw per decision, whatever the probability, so that changing one rate does not shift
  // every later outcome of the run.
  double draw = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
  // The draw lies from 0 up to but not including 1, so a rate of 0 never succeeds and a rate of 1
  // always does. With a rate of 0.7, a draw of 0.69 succeeds and 0.7 does not.
  return draw < probability;
}

// Runs fields before returning, which is why callers may capture their arguments by reference
// here, unlike in callbacks given to later().
void SimulatedAdNetwork::record(const char* call, std::function<void(nlohmann::ordered_json&)> fields) {
  Record line = callRecord(call);
  if (fields) fields(line);
  appendRecordOrWarn(kAdNetworkRecords, line);
}

// ---------------------------------------------------------------- identity and start

std::string SimulatedAdNetwork::doGetAdvertiserId() { return services::settings().advertising_id; }

void SimulatedAdNetwork::doSetUserId(const std::string& userId) {
  userId_ = userId;
  record("setUserId", [&](auto& l) { l["user_id"] = userId; });
}

void SimulatedAdNetwork::doInit(const std::string& appKey) {
  // Recorded before the check, so a repeated init still appears in the record, though the first
  // app key stays in force.
  record("init", [&](auto& l) { l["app_key"] = appKey; });
  if (initialized_) return;  // a network starts once
  initialized_ = true;
  appKey_ = appKey;
  loadRewardedVideo();
}

void SimulatedAdNetwork::doOnApplicationPause(bool paused) {
  paused_ = paused;
  record("onApplicationPause", [&](auto& l) { l["paused"] = paused; });
}

// ---------------------------------------------------------------- interstitials

void SimulatedAdNetwork::doLoadInterstitial() {
  record("loadInterstitial");
  if (!initialized_) {
    later(0.0, [this] { deliver(AdEvent::InterstitialLoadFailed, failure(kNotInitialized)); });
    return;
  }
  if (interstitialReady_) {  // one is loaded already: the network says so again
    later(0.0, [this] { deliver(AdEvent::InterstitialReady); });
    return;
  }
  if (interstitialLoading_) return;  // the load in flight answers for both
  interstitialLoading_ = true;
  // The fill is drawn when the load time is over, not when the load is asked for. The loading flag
  // is cleared before the event, so a handler may ask for another load at once.
  later(settings_.interstitial.loadSeconds, [this] {
    interstitialLoading_ = false;
    if (chance(settings_.interstitial.fill)) {
      interstitialReady_ = true;
      deliver(AdEvent::InterstitialReady);
    } else {
      deliver(AdEvent::InterstitialLoadFailed, failure(kNoFill));
    }
  });
}

bool SimulatedAdNetwork::doIsInterstitialReady() { return initialized_ && interstitialReady_; }

AdCallStatus SimulatedAdNetwork::doShowInterstitial(const std::string& placementName) {
  record("showInterstitial", [&](auto& l) { l["placement"] = placementName; });
  // Before init the error goes back in the returned status and no event follows. The failures
  // below do the opposite: the status is empty and the event carries the error.
  if (!initialized_) return {kNotInitialized.description};
  // showing_ covers both kinds, so a rewarded video on screen also refuses an interstitial. A
  // loaded interstitial stays ready after this refusal.
  if (showing_) {
    later(0.0, [this] { deliver(AdEvent::InterstitialShowFailed, failure(kAlreadyShowing)); });
  } else if (!interstitialReady_) {
    later(0.0, [this] { deliver(AdEvent::InterstitialShowFailed, failure(kNoFill)); });
  } else {
    // Cleared before the draw, so a show that fails to play also uses up the ad and a new load is
    // needed.
    interstitialReady_ = false;  // an interstitial is shown once
    if (chance(settings_.interstitial.showFailure))
      later(0.0, [this] { deliver(AdEvent::InterstitialShowFailed, failure(kShowFailed)); });
    else
      later(0.0, [this, placementName] { putOnScreen(AdKind::Interstitial, placementName); });
  }
  return {};
}

// ---------------------------------------------------------------- rewarded videos

void SimulatedAdNetwork::loadRewardedVideo() {
  // Keeps a second load from starting while one is in flight or a video is waiting, whichever
  // caller comes first.
  if (rewardedLoading_ || rewardedAvailable_) return;
  rewardedLoading_ = true;
  later(settings_.rewardedVideo.loadSeconds, [this] {
    rewardedLoading_ = false;
    if (chance(settings_.rewardedVideo.fill)) {
      rewardedAvailable_ = true;
      deliver(AdEvent::RewardedVideoAvailabilityChanged, availability(true));
    } else {
      // A load that finds nothing sends no event. With a load time of 2 and a retry time of 10
      // seconds, the draws come about 2, 14 and 26 seconds after the start.
      later(settings_.rewardedVideo.retrySeconds, [this] { loadRewardedVideo(); });
    }
  });
}

// False while any ad is on screen, an interstitial included, even though a loaded video is kept.
bool SimulatedAdNetwork::doIsRewardedVideoAvailable() { return initialized_ && rewardedAvailable_ && !showing_; }

void SimulatedAdNetwork::doShowRewardedVideo() {
  record("showRewardedVideo");
  // Takes the error by value because the callback runs after this method has returned.
  auto failLater = [this](AdError error) {
    later(0.0, [this, error] { deliver(AdEvent::RewardedVideoShowFailed, failure(error)); });
  };
  if (!initialized_) return failLater(kNotInitialized);
  if (showing_) return failLater(kAlreadyShowing);
  if (!rewardedAvailable_) return failLater(kNoFill);
  rewardedAvailable_ = false;  // this video is used up; the next one loads after it
  if (chance(settings_.rewardedVideo.showFailure)) {
    // The failure is reported first, then the loss of the video, and only then does the next load
    // start. No ad was opened, so close() will not do this.
    later(0.0, [this] {
      deliver(AdEvent::RewardedVideoShowFailed, failure(kShowFailed));
      deliver(AdEvent::RewardedVideoAvailabilityChanged, availability(false));
      loadRewardedVideo();
    });
    return;
  }
  later(0.0, [this] { putOnScreen(AdKind::RewardedVideo, kDefaultRewardedPlacement.name); });
}

// ---------------------------------------------------------------- an ad on screen

void SimulatedAdNetwork::putOnScreen(AdKind kind, const std::string& placement) {
  const AdUnitSettings& unit = kind == AdKind::Interstitial ? settings_.interstitial : settings_.rewardedVideo;
  // Set before the opening events, so their handlers already find the ad through showing().
  showing_ = ShowingAd{kind, placement, now(), unit.lengthSeconds, unit.closeAfterSeconds, false};
  std::uint64_t serial = ++showSerial_;
  if (kind == AdKind::Interstitial) {
    deliver(AdEvent::InterstitialOpened);
    deliver(AdEvent::InterstitialShowSucceeded);
  } else {
    deliver(AdEvent::RewardedVideoOpened);
    deliver(AdEvent::RewardedVideoStarted);
  }
  // Only one of two timers closes the ad by itself. With length 15 and close-after 20, playedToEnd
  // leaves it open and the second timer closes it at 20. With length 30 and close-after 5, no
  // second timer is set and playedToEnd closes it at 30.
  later(unit.lengthSeconds, [this, serial] { playedToEnd(serial); });
  if (unit.closeAfterSeconds > unit.lengthSeconds)
    later(unit.closeAfterSeconds, [this, serial] {
      if (showing_ && showSerial_ == serial && adCloseMode() == AdCloseMode::AfterLength) close();
    });
}

void SimulatedAdNetwork::playedToEnd(std::uint64_t serial) {
  if (!showing_ || showSerial_ != serial) return;  // closed before its end
  // Marked before the events go out; from here pressClose() works whatever the close-after time.
  showing_->ended = true;
  if (showing_->kind == AdKind::RewardedVideo) {
    deliver(AdEvent::RewardedVideoEnded);
    deliver(AdEvent::RewardedVideoRewarded, placed(kDefaultRewardedPlacement));
  }
  // showing_ is tested again because a handler of the events above may have closed the ad.
  if (adCloseMode() == AdCloseMode::AfterLength && showing_ && showing_->closeAfter <= showing_->length) close();
}

void SimulatedAdNetwork::close() {
  if (!showing_) return;
  // The kind is copied out because reset() destroys it. Resetting before the events lets handlers
  // see a free screen, and makes a nested close() do nothing.
  AdKind kind = showing_->kind;
  showing_.reset();
  if (kind == AdKind::Interstitial) {
    deliver(AdEvent::InterstitialClosed);
  } else {
    deliver(AdEvent::RewardedVideoClosed);
    deliver(AdEvent::RewardedVideoAvailabilityChanged, availability(false));
    loadRewardedVideo();
  }
}

bool SimulatedAdNetwork::pressClose() {
  if (!showing_) return false;
  // The small margin absorbs rounding in the clock. For an ad shown at 10.0 with close-after 5, a
  // press at 14.9 is refused and one at 14.9999995 is accepted.
  if (!showing_->ended && now() - showing_->shownAt + 1e-6 < showing_->closeAfter) return false;
  close();
  return true;
}

// A click only sends its event; the ad stays on screen and its timers run on.
bool SimulatedAdNetwork::pressAd() {
  if (!showing_) return false;
  if (showing_->kind == AdKind::Interstitial)
    deliver(AdEvent::InterstitialClicked);
  else
    deliver(AdEvent::RewardedVideoClicked, placed(kDefaultRewardedPlacement));
  return true;
}

// ---------------------------------------------------------------- the banner

void SimulatedAdNetwork::doLoadBanner(BannerSize size, BannerPosition position) {
  record("loadBanner", [&](auto& l) {
    l["size"] = bannerSizeName(size);
    l["position"] = bannerPositionName(position);
  });
  if (!initialized_) {
    later(0.0, [this] { deliver(AdEvent::BannerLoadFailed, failure(kNotInitialized)); });
    return;
  }
  // Only a load in flight blocks a new one. Unlike an interstitial, a banner already loaded is
  // loaded afresh with a new draw.
  if (bannerLoading_) return;
  bannerLoading_ = true;
  later(settings_.banner.loadSeconds, [this] {
    bannerLoading_ = false;
    if (chance(settings_.banner.fill)) {
      bannerLoaded_ = true;
      deliver(AdEvent::BannerLoaded);
    } else {
      // A failed reload also gives up the earlier banner for later displayBanner calls, but does
      // not touch bannerDisplayed_.
      bannerLoaded_ = false;
      deliver(AdEvent::BannerLoadFailed, failure(kNoFill));
    }
  });
}

AdCallStatus SimulatedAdNetwork::doDisplayBanner() {
  record("displayBanner");
  if (!initialized_) return {kNotInitialized.description};
  // The request is not remembered: a banner that loads afterwards needs another displayBanner
  // call.
  if (bannerLoaded_) bannerDisplayed_ = true;  // with nothing loaded there is nothing to display
  return {};
}

AdCallStatus SimulatedAdNetwork::doHideBanner() {
  record("hideBanner");
  // bannerLoaded_ is left alone, so the banner can be displayed again without a new load.
  bannerDisplayed_ = false;
  return {};
}

bool SimulatedAdNetwork::pressBanner() {
  if (!bannerDisplayed_) return false;
  deliver(AdEvent::BannerClicked);
  return true;
}

}  // namespace engine::services::ads
