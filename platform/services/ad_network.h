// The ad-mediation network: interstitials, rewarded videos and a banner, and the events through
// which the network reports what happened to them.
//
// The public calls are the network's interface. Each is traced as a `call` line (svc "ads")
// and handed to the implementation in use, which is process-wide: the simulated network
// (simulated_ad_network.h) unless another is installed with setNetwork.
//
// Events: a handler is subscribed to one AdEvent; a network delivers each event to its
// handlers in the order they were subscribed, always on the main thread and never inside the
// call that caused it, and traces the delivery as a `callback` line ("fn": the event's name).
// The order in which a network sends the events of one ad is a real network's:
//   interstitial   load -> InterstitialReady | InterstitialLoadFailed
//                  show -> InterstitialOpened, InterstitialShowSucceeded, ... InterstitialClosed
//                          | InterstitialShowFailed
//   rewarded video (loaded by the network itself, reported by RewardedVideoAvailabilityChanged)
//                  show -> RewardedVideoOpened, RewardedVideoStarted, [RewardedVideoEnded,
//                          RewardedVideoRewarded when watched to the end], RewardedVideoClosed
//                          | RewardedVideoShowFailed
//   banner         load -> BannerLoaded | BannerLoadFailed
// with the Clicked events whenever the user clicks an ad.
//
// Failures: the show, display and hide calls can raise an error on a real network; here they
// return it as an AdCallStatus for the caller to look at. Everything else reports failures
// through the events. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::services::ads {

enum class AdEvent : int {
  RewardedVideoShowFailed,
  RewardedVideoOpened,
  RewardedVideoClosed,
  RewardedVideoStarted,
  RewardedVideoEnded,
  RewardedVideoRewarded,
  RewardedVideoClicked,
  RewardedVideoAvailabilityChanged,
  InterstitialReady,
  InterstitialLoadFailed,
  InterstitialOpened,
  InterstitialClosed,
  InterstitialShowSucceeded,
  InterstitialShowFailed,
  InterstitialClicked,
  BannerLoaded,
  BannerLoadFailed,
  BannerClicked,
};
inline constexpr std::size_t kAdEventCount = 18;
std::string_view adEventName(AdEvent event);

struct AdError {
  int code = 0;
  std::string description;
};

// Where a rewarded video was placed, and the reward it grants.
struct Placement {
  std::string name;
  std::string rewardName;
  int rewardAmount = 0;
};

// What an event carries; each event fills the parts that concern it.
struct AdEventData {
  AdError error;          // the ...Failed events
  Placement placement;    // RewardedVideoRewarded, RewardedVideoClicked
  bool available = false; // RewardedVideoAvailabilityChanged
};
using AdEventHandler = std::function<void(const AdEventData&)>;

enum class BannerSize { Banner, Large, Rectangle, Smart };
enum class BannerPosition { Top, Bottom };
std::string_view bannerSizeName(BannerSize size);
std::string_view bannerPositionName(BannerPosition position);

struct [[nodiscard]] AdCallStatus {
  std::string error;  // the error the call raised; empty when it did not
  bool ok() const { return error.empty(); }
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // The device's advertising identifier, as the network reads it.
  std::string getAdvertiserId();
  void setUserId(const std::string& userId);
  void init(const std::string& appKey);

  void loadInterstitial();
  bool isInterstitialReady();
  AdCallStatus showInterstitial(const std::string& placementName);

  bool isRewardedVideoAvailable();
  void showRewardedVideo();

  void loadBanner(BannerSize size, BannerPosition position);
  AdCallStatus displayBanner();
  AdCallStatus hideBanner();

  void onApplicationPause(bool paused);

  void subscribe(AdEvent event, AdEventHandler handler);
  std::size_t handlerCount(AdEvent event) const { return handlers_[static_cast<std::size_t>(event)].size(); }

 protected:
  // For implementations: delivers an event to its handlers now (main thread) and traces it.
  void deliver(AdEvent event, const AdEventData& data = {});

  virtual std::string doGetAdvertiserId() = 0;
  virtual void doSetUserId(const std::string& userId) = 0;
  virtual void doInit(const std::string& appKey) = 0;
  virtual void doLoadInterstitial() = 0;
  virtual bool doIsInterstitialReady() = 0;
  virtual AdCallStatus doShowInterstitial(const std::string& placementName) = 0;
  virtual bool doIsRewardedVideoAvailable() = 0;
  virtual void doShowRewardedVideo() = 0;
  virtual void doLoadBanner(BannerSize size, BannerPosition position) = 0;
  virtual AdCallStatus doDisplayBanner() = 0;
  virtual AdCallStatus doHideBanner() = 0;
  virtual void doOnApplicationPause(bool paused) = 0;

 private:
  std::array<std::vector<AdEventHandler>, kAdEventCount> handlers_;
};

// The network in use; made on first use as a simulated network with the services settings'
// "ads" (settings.h), until setNetwork installs another.
AdNetwork& network();
// Installs a network (null: forget it, so the next use makes a fresh simulated one) and returns
// the previous one.
std::unique_ptr<AdNetwork> setNetwork(std::unique_ptr<AdNetwork> next);
// The network in use if one has been made, else null (front-ends drawing the overlay).
AdNetwork* currentNetwork();

}  // namespace engine::services::ads
