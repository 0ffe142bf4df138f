// Ads: rewarded videos, their outcome for the requester, and the notices for the user.
#include <cassert>

#include "framework/scenes/scene_manager.h"
#include "framework/services/ads.h"
#include "framework/services/ads_internal.h"
#include "platform/android/desktop_bridge.h"
#include "platform/device/device.h"

namespace Plumvane {

namespace net = engine::services::ads;
using detail::logAdEvent;

namespace {

void showLoadingScreen() {
  if (SceneManager* scenes = SceneManager::Instance()) scenes->ShowLoading(true, 0.7f, {});
}

void hideLoadingScreen() {
  if (SceneManager* scenes = SceneManager::Instance()) scenes->HideLoading();
}

}  // namespace

bool Ads::RewardedVideoReady() { return _state == State::Initialized && net::network().isRewardedVideoAvailable(); }

void Ads::ShowRewardedVideo(const std::string& place, RewardedVideoCallback callback) {
  assert(callback && "Ads::ShowRewardedVideo needs a callback for the outcome");
  // An empty callback would read as "no video in progress" while one is.
  if (!callback) callback = [](RewardedVideoState) {};

  _rewardedVideoTriggerPlace = place;  // also when turned away below
  if (_rewardedVideoCallback) {
    callback(RewardedVideoState::Closed);  // the video in progress goes on
    return;
  }
  if (!RewardedVideoReady()) {
    logAdEvent("ad_rw_not_available");
    callback(RewardedVideoState::NotReady);
    ShowAvailabilityNotice();
    return;
  }
  logAdEvent("ad_rw_clicked", "place", place);
  AttributionTracker::TrackEvent(AttributionTracker::RwClicked);
  _rewardedVideoCallback = std::move(callback);
  _rewardedVideoState = RewardedVideoState::Closed;
  showLoadingScreen();
  if (net::network().isRewardedVideoAvailable()) {
    net::network().showRewardedVideo();
    return;
  }
  // The network stopped offering the video since the check above: nothing will be shown and
  // no event will follow, so the request ends here rather than leave the loading screen up.
  hideLoadingScreen();
  logAdEvent("ad_rw_not_available");
  FinishRewardedVideo(RewardedVideoState::NotReady);
  ShowAvailabilityNotice();
}

void Ads::FinishRewardedVideo(RewardedVideoState outcome) {
  detail::runIfGiven(_rewardedVideoCallback, outcome);
  _rewardedVideoCallback = nullptr;
}

void Ads::OnRewardedVideoAdOpened(const net::AdEventData&) {
  logAdEvent("ad_rw_shown", "place", _rewardedVideoTriggerPlace.value_or(""));
  AttributionTracker::TrackEvent(AttributionTracker::RwShown);
  hideLoadingScreen();
}

void Ads::OnRewardedVideoAdEnded(const net::AdEventData&) { _rewardedVideoState = RewardedVideoState::Watched; }

void Ads::OnRewardedVideoAdRewarded(const net::AdEventData&) { _rewardedVideoState = RewardedVideoState::Watched; }

void Ads::OnRewardedVideoAdClosed(const net::AdEventData&) {
  if (_rewardedVideoState == RewardedVideoState::Watched) {
    _lastRewardedVideoShowTime = Now();
    logAdEvent("ad_rw_watched", "place", _rewardedVideoTriggerPlace.value_or(""));
    AttributionTracker::TrackEvent(AttributionTracker::RwWatched);
  }
  hideLoadingScreen();
  FinishRewardedVideo(_rewardedVideoState);
}

void Ads::OnRewardedVideoAdShowFailed(const net::AdEventData&) {
  logAdEvent("ad_rw_show_failed");
  ShowAvailabilityNotice();
  hideLoadingScreen();
  FinishRewardedVideo(RewardedVideoState::Failed);
  ShowMessage(std::string(VideoFailedMessage));
}

void Ads::ShowAvailabilityNotice() {
  bool offline = engine::device::internetReachability() == engine::device::Reachability::NotReachable;
  ShowMessage(std::string(offline ? NoInternetMessage : NoVideoMessage));
}

void Ads::ShowMessage(const std::string& msg) {
  // A short Android toast: Toast.makeText(activity, msg, Toast.LENGTH_SHORT).show(). A bridge
  // that cannot make it leaves the user without the notice; nothing else depends on it.
  engine::android::Bridge& bridge = engine::android::bridge();
  auto player = bridge.openClass(engine::android::kPlayerClass);
  if (!player.ok()) return;
  auto activity = bridge.getStaticObject(player.value, "currentActivity");
  auto toastClass = bridge.openClass("android.widget.Toast");
  if (activity.ok() && toastClass.ok()) {
    auto length = bridge.getStaticInt(toastClass.value, "LENGTH_SHORT");
    if (length.ok()) {
      auto toast = bridge.callStaticObject(toastClass.value, "makeText", {activity.value, msg, length.value});
      if (toast.ok() && toast.value) {
        (void)bridge.call(toast.value, "show");
        bridge.release(toast.value);
      }
    }
  }
  if (toastClass.ok()) bridge.release(toastClass.value);
  if (activity.ok() && activity.value) bridge.release(activity.value);
  bridge.release(player.value);
}

}  // namespace Plumvane
