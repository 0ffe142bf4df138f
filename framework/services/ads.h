// Ads: the advertising controller, which drives the ad-mediation network for game code.
//
// It offers three kinds of advertising:
//   - interstitials, preloaded in the background and shown on request when the capping rules
//     allow it (ShowInterstitial);
//   - rewarded videos, shown on request over the loading screen and reported back to the
//     requester with their outcome, exactly once per request (ShowRewardedVideo);
//   - a banner at the bottom of the screen (LoadBanner, ShowBanner, HideBanner).
// Every step is reported to Analytics, a few to the AttributionTracker; rewarded-video failures
// are told to the user with short Android toasts.
//
// Lifecycle: NotInitialized -> Initializing -> Initialized, in Init, which the remote
// configuration calls each time it has loaded its values and which acts only the first time.
// Init subscribes the network's events, switches the component off (it has no per-frame work),
// starts the network with Config's app key and, 3 s of game time later, the first interstitial
// load. Before Initialized the capping rules and RewardedVideoReady are false.
//
// Time: the capping rules count real seconds since the application started, which keep counting
// while the game is paused. Settings are Config's, read afresh at every decision; the VIP flag
// and the games count are the Profile's (a missing profile, during teardown, reads as a non-VIP
// player with no games).
//
// Threads: main thread only; the network delivers its events on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/core/singleton.h"
#include "framework/services/rewarded_video_state.h"
#include "platform/services/ad_network.h"

namespace Plumvane {

class Ads : public Singleton<Ads> {
  PLUMVANE_SERVICE(Ads)

 public:
  enum class State : std::int32_t { NotInitialized = 0, Initializing = 1, Initialized = 2 };
  enum class InterstitialState : std::int32_t { NotReady = 0, LoadFailed = 1, Available = 2 };

  // Game seconds from Init to the first interstitial load.
  static constexpr float InterstitialLoadDelayTime = 3.0f;
  // Loads of one interstitial, the first included.
  static constexpr std::int32_t MAXInterstitialAttempts = 3;

  // The notices of rewarded videos.
  static constexpr std::string_view NoInternetMessage = "No internet connection. Try again";
  static constexpr std::string_view NoVideoMessage = "No video available at the moment. Try again later";
  static constexpr std::string_view VideoFailedMessage = "Video failed to show. Please retry";

  using Callback = std::function<void()>;
  using RewardedVideoCallback = std::function<void(RewardedVideoState)>;

  // ---- offered to game code ----
  void Init();
  // Shows an interstitial if the capping rules allow it and one is ready. True when one was
  // handed on to be shown (not that it was seen). `onFinished` may be empty; it runs when the
  // request is refused or when the network reports the outcome.
  bool ShowInterstitial(Callback onFinished);
  // `callback` receives the outcome exactly once and must not be empty. `place` is reported.
  void ShowRewardedVideo(const std::string& place, RewardedVideoCallback callback);
  bool RewardedVideoReady();
  // The banner (nothing in the framework asks for one: game code decides when a banner is
  // allowed and when the first one loads).
  void LoadBanner();
  void ShowBanner();
  void HideBanner();
  bool BannerAllowed() const { return _bannerAllowed; }
  void BannerAllowed(bool allowed) { _bannerAllowed = allowed; }
  bool InterstitialAllowed() const { return _interstitialAllowed; }

  // ---- engine handlers ----
  void onPause(bool paused) override;

  // ---- state, for tests and tools ----
  State CurrentState() const { return _state; }
  InterstitialState CurrentInterstitialState() const { return _interstitialState; }
  bool CanShowInterstitial();
  bool CanShowBanner();
  bool RewardedVideoInProgress() const { return static_cast<bool>(_rewardedVideoCallback); }
  std::int32_t InterstitialAttempts() const { return _nInterstitialAttempts; }
  bool RequestingInterstitial() const { return _requestingInterstitial; }
  bool BannerReady() const { return _isBannerReady; }

  // The placement of an interstitial: "FS" and the capping time in its shortest form
  // (45 -> "FS45", 30.5 -> "FS30.5").
  static std::string InterstitialPlacementName(float cappingTime);

 private:
  // Interstitials.
  void LoadInterstitialWithDelay(float waitTime);
  void LoadInterstitial(bool showWhenLoaded);
  void RetryInterstitial();
  void ShowReadyInterstitial(Callback callback);
  void OnInterstitialAdReady(const engine::services::ads::AdEventData&);
  void OnInterstitialAdLoadFailed(const engine::services::ads::AdEventData&);
  void OnInterstitialAdOpened(const engine::services::ads::AdEventData&) {}
  void OnInterstitialAdClosed(const engine::services::ads::AdEventData&);
  void OnInterstitialAdShowSucceeded(const engine::services::ads::AdEventData&);
  void OnInterstitialAdShowFailed(const engine::services::ads::AdEventData&);
  void OnInterstitialAdClicked(const engine::services::ads::AdEventData&) {}

  // Rewarded videos.
  void OnRewardedVideoAdShowFailed(const engine::services::ads::AdEventData&);
  void OnRewardedVideoAdOpened(const engine::services::ads::AdEventData&);
  void OnRewardedVideoAdClosed(const engine::services::ads::AdEventData&);
  void OnRewardedVideoAdStarted(const engine::services::ads::AdEventData&) {}
  void OnRewardedVideoAdEnded(const engine::services::ads::AdEventData&);
  void OnRewardedVideoAdRewarded(const engine::services::ads::AdEventData&);
  void OnRewardedVideoAdClicked(const engine::services::ads::AdEventData&) {}
  void OnRewardedVideoAvailabilityChanged(const engine::services::ads::AdEventData&) {}
  void ShowAvailabilityNotice();
  void FinishRewardedVideo(RewardedVideoState outcome);
  static void ShowMessage(const std::string& msg);

  // The banner.
  void BannerAdLoadedEvent(const engine::services::ads::AdEventData&);
  void BannerAdLoadFailedEvent(const engine::services::ads::AdEventData&);
  void BannerAdClickedEvent(const engine::services::ads::AdEventData&);

  void SubscribeHandlers();
  static float Now();
  static bool PlayerIsVip();
  static std::int32_t PlayCount();

  std::int32_t _nInterstitialAttempts = 0;
  bool _interstitialShown = false;
  bool _showingInterstitial = false;
  bool _requestingInterstitial = false;
  float _lastInterstitialShowTime = 0.f;
  float _lastRewardedVideoShowTime = 0.f;
  std::int32_t _nPlaysUntilLastAd = 0;
  InterstitialState _interstitialState = InterstitialState::NotReady;
  bool _interstitialAllowed = true;
  bool _bannerAllowed = false;
  State _state = State::NotInitialized;
  RewardedVideoCallback _rewardedVideoCallback;
  RewardedVideoState _rewardedVideoState = RewardedVideoState::Closed;
  std::optional<std::string> _rewardedVideoTriggerPlace;
  Callback _onIntersitialRequestProcessed;
  bool _isBannerReady = false;
};

}  // namespace Plumvane
