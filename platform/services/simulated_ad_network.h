// The simulated ad network: the ad-mediation network of every build that has no real one.
//
// It answers as a network would, from its settings (ad_network_settings.h): loads take their
// load time and find an ad with the fill rate; shows fail with the show-failure rate; an ad on
// screen plays for its length, offers its close button after `close_after_seconds`, and sends
// its events in a real network's order (ad_network.h). Rewarded videos are loaded by the
// network itself from `init` on, and again after each show; a load that finds none is tried
// again after `retry_seconds`. Nothing is delivered inside the call that caused it: events
// arrive through the running engine's real-time delayed calls (step 7 of a later frame), on the
// main thread. Without a running engine nothing is delivered.
//
// Closing: with AdCloseMode::AfterLength (the default: headless runs) an ad closes by itself
// once it has played and its close button is there; with AdCloseMode::ByUser (the desktop and
// browser front-ends, which draw the ad, ad_overlay.h) it stays until pressClose(). A rewarded
// video closed before its end grants nothing.
//
// Calls received are kept in the data folder ("services/ads.jsonl"). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/services/ad_network.h"
#include "platform/services/ad_network_settings.h"

namespace engine::services::ads {

enum class AdKind { Interstitial, RewardedVideo };
std::string_view adKindName(AdKind kind);  // "interstitial", "rewarded_video"

enum class AdCloseMode { AfterLength, ByUser };
// Process-wide; set by a front-end before its first frame.
void setAdCloseMode(AdCloseMode mode);
AdCloseMode adCloseMode();

// The default rewarded-video placement, with its reward.
inline const Placement kDefaultRewardedPlacement{"DefaultRewardedVideo", "Virtual Item", 1};

class SimulatedAdNetwork final : public AdNetwork {
 public:
  struct ShowingAd {
    AdKind kind = AdKind::Interstitial;
    std::string placement;
    double shownAt = 0.0;     // real seconds since start-up
    double length = 0.0;
    double closeAfter = 0.0;
    bool ended = false;       // played to its end
  };

  explicit SimulatedAdNetwork(AdNetworkSettings settings = {});
  ~SimulatedAdNetwork() override;

  const AdNetworkSettings& settings() const { return settings_; }
  bool initialized() const { return initialized_; }
  const std::string& userId() const { return userId_; }
  const std::string& appKey() const { return appKey_; }

  // What is on screen.
  const ShowingAd* showing() const { return showing_ ? &*showing_ : nullptr; }
  bool bannerDisplayed() const { return bannerDisplayed_; }

  // What a user does: the ad's close button (false, and nothing happens, with no ad on screen or
  // before its button is there), a click on the ad, a click on the banner.
  [[nodiscard]] bool pressClose();
  bool pressAd();
  bool pressBanner();

 protected:
  std::string doGetAdvertiserId() override;
  void doSetUserId(const std::string& userId) override;
  void doInit(const std::string& appKey) override;
  void doLoadInterstitial() override;
  bool doIsInterstitialReady() override;
  AdCallStatus doShowInterstitial(const std::string& placementName) override;
  bool doIsRewardedVideoAvailable() override;
  void doShowRewardedVideo() override;
  void doLoadBanner(BannerSize size, BannerPosition position) override;
  AdCallStatus doDisplayBanner() override;
  AdCallStatus doHideBanner() override;
  void doOnApplicationPause(bool paused) override;

 private:
  void later(double seconds, std::function<void()> fn);
  double now() const;
  bool chance(double probability);
  void loadRewardedVideo();
  void putOnScreen(AdKind kind, const std::string& placement);
  void playedToEnd(std::uint64_t serial);
  void close();
  void record(const char* call, std::function<void(nlohmann::ordered_json&)> fields = {});

  AdNetworkSettings settings_;
  std::mt19937 random_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // delayed calls check it
  bool initialized_ = false;
  std::string userId_;
  std::string appKey_;
  bool paused_ = false;

  bool interstitialLoading_ = false;
  bool interstitialReady_ = false;
  bool rewardedLoading_ = false;
  bool rewardedAvailable_ = false;
  bool bannerLoading_ = false;
  bool bannerLoaded_ = false;
  bool bannerDisplayed_ = false;

  std::optional<ShowingAd> showing_;
  std::uint64_t showSerial_ = 0;  // tells a late end-of-play call from the ad on screen now
};

}  // namespace engine::services::ads
