/*
 * Starts the advertising controller once and connects the network's events to its handlers. Init
 * records the starting play count and time, subscribes, hands the user id to the network and to
 * analytics, starts the network and schedules the first interstitial load. Small helpers read the
 * clock and the player's profile, with neutral results when the engine or profile is absent.
 */
#include "framework/services/ads.h"

#include "framework/data/profile.h"
#include "framework/services/ads_internal.h"
#include "framework/services/config.h"
#include "platform/core/engine.h"
#include "platform/services/number_text.h"
#include "platform/services/primary_analytics.h"

namespace Plumvane {

namespace net = engine::services::ads;

void Ads::Init() {
  // Repeated calls stop here, even during Initializing; going on would subscribe every handler
  // again and handle each event twice.
  if (_state != State::NotInitialized) return;
  _state = State::Initializing;
  // The present play count and time become the starting point, as if an interstitial had just been
  // shown.
  _nPlaysUntilLastAd = PlayCount();
  _lastInterstitialShowTime = Now();
  // Comes before the network is started, so events raised during its start already find their
  // handlers.
  SubscribeHandlers();
  setEnabled(false);  // nothing to do per frame

  net::AdNetwork& network = net::network();
  std::string advertisingId = network.getAdvertiserId();
  // The network receives the id before init, and analytics gets the same one, so both know the
  // user alike.
  network.setUserId(advertisingId);
  engine::services::analytics::primary().SetUserId(advertisingId);

  Config* config = Config::Instance();
  // Without a Config instance the default key is used, so the network is still started.
  network.init(config ? config->AdsAppKey() : std::string(Config::DefaultAdsAppKey));
  LoadInterstitialWithDelay(InterstitialLoadDelayTime);
  _state = State::Initialized;
}

void Ads::SubscribeHandlers() {
  engine::Ref<Ads> self(this);
  // Handlers reach the controller through its handle: after it is gone they do nothing.
  auto bound = [self](void (Ads::*handler)(const net::AdEventData&)) {
    // The reference and the member pointer are captured by value, because the returned callable
    // outlives this function.
    return [self, handler](const net::AdEventData& data) {
      if (Ads* ads = self.get()) (ads->*handler)(data);
    };
  };
  net::AdNetwork& network = net::network();
  using E = net::AdEvent;
  network.subscribe(E::RewardedVideoShowFailed, bound(&Ads::OnRewardedVideoAdShowFailed));
  network.subscribe(E::RewardedVideoOpened, bound(&Ads::OnRewardedVideoAdOpened));
  network.subscribe(E::RewardedVideoClosed, bound(&Ads::OnRewardedVideoAdClosed));
  network.subscribe(E::RewardedVideoStarted, bound(&Ads::OnRewardedVideoAdStarted));
  network.subscribe(E::RewardedVideoEnded, bound(&Ads::OnRewardedVideoAdEnded));
  network.subscribe(E::RewardedVideoRewarded, bound(&Ads::OnRewardedVideoAdRewarded));
  network.subscribe(E::RewardedVideoClicked, bound(&Ads::OnRewardedVideoAdClicked));
  network.subscribe(E::RewardedVideoAvailabilityChanged, bound(&Ads::OnRewardedVideoAvailabilityChanged));
  network.subscribe(E::InterstitialReady, bound(&Ads::OnInterstitialAdReady));
  network.subscribe(E::InterstitialLoadFailed, bound(&Ads::OnInterstitialAdLoadFailed));
  network.subscribe(E::InterstitialOpened, bound(&Ads::OnInterstitialAdOpened));
  network.subscribe(E::InterstitialClosed, bound(&Ads::OnInterstitialAdClosed));
  network.subscribe(E::InterstitialShowSucceeded, bound(&Ads::OnInterstitialAdShowSucceeded));
  network.subscribe(E::InterstitialShowFailed, bound(&Ads::OnInterstitialAdShowFailed));
  network.subscribe(E::InterstitialClicked, bound(&Ads::OnInterstitialAdClicked));
  network.subscribe(E::BannerLoaded, bound(&Ads::BannerAdLoadedEvent));
  network.subscribe(E::BannerLoadFailed, bound(&Ads::BannerAdLoadFailedEvent));
  network.subscribe(E::BannerClicked, bound(&Ads::BannerAdClickedEvent));
}

void Ads::onPause(bool paused) { net::network().onApplicationPause(paused); }

std::string Ads::InterstitialPlacementName(float cappingTime) {
  return "FS" + engine::services::shortestText(cappingTime);
}

float Ads::Now() {
  engine::Engine* running = engine::Engine::current();
  // Narrowing to float coarsens the clock as it grows: at 100,000 s neighbouring values lie 1/128
  // s apart, about 0.008 s.
  return running ? static_cast<float>(running->time().realtimeSinceStartup) : 0.f;
}

bool Ads::PlayerIsVip() {
  Profile* profile = Profile::Instance();
  return profile && profile->Vip();
}

std::int32_t Ads::PlayCount() {
  Profile* profile = Profile::Instance();
  return profile ? profile->PlayCount() : 0;
}

}  // namespace Plumvane
