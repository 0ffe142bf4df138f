// Ads: interstitials, their loading with retries, the capping rules and the show.
#include "framework/services/ads.h"
#include "framework/services/ads_internal.h"
#include "framework/services/config.h"
#include "platform/core/engine.h"

namespace Plumvane {

namespace net = engine::services::ads;
using detail::logAdEvent;
using detail::runIfGiven;

// Returns at once; the load happens in a later step of the task. The first step hands the wait to
// the scheduler and the next one loads and ends the task, so the lambda is mutable to keep
// `waited` between steps.
void Ads::LoadInterstitialWithDelay(float waitTime) {
  engine::WaitForSeconds wait(waitTime);
  bool waited = false;
  // A task of this component: it ends with it, so `this` is alive whenever the step runs.
  engine().tasks().start(*this, [this, wait, waited]() mutable -> engine::Wait {
    if (!waited) {
      waited = true;
      return wait;
    }
    LoadInterstitial(false);
    return engine::Wait::done();
  });
}

// Begins a fresh round with the full number of attempts. `_requestingInterstitial` makes
// CanShowInterstitial refuse until the ad is ready or the attempts run out. The fields are set
// before the network is called, so an event delivered during the call finds them in place.
void Ads::LoadInterstitial(bool showWhenLoaded) {
  _showingInterstitial = showWhenLoaded;
  _interstitialState = InterstitialState::NotReady;
  _nInterstitialAttempts = 0;
  _requestingInterstitial = true;
  net::network().loadInterstitial();
}

// Counts failures within the round that LoadInterstitial began. With a maximum of 3, for example,
// the first and second failures load again and the third gives up. Clearing both flags then lifts
// their block on CanShowInterstitial, so a later ShowInterstitial can begin a new round.
void Ads::RetryInterstitial() {
  ++_nInterstitialAttempts;
  if (_nInterstitialAttempts < MAXInterstitialAttempts) {
    net::network().loadInterstitial();  // at once; the flags stay as they are
    return;
  }
  _showingInterstitial = false;
  _requestingInterstitial = false;
}

void Ads::OnInterstitialAdReady(const net::AdEventData&) {
  _requestingInterstitial = false;
  _interstitialState = InterstitialState::Available;
  // An ad loaded with showWhenLoaded false just waits here for a ShowInterstitial call.
  if (_showingInterstitial) ShowReadyInterstitial(_onIntersitialRequestProcessed);
}

void Ads::OnInterstitialAdLoadFailed(const net::AdEventData&) {
  _interstitialState = InterstitialState::LoadFailed;
  RetryInterstitial();
}

void Ads::OnInterstitialAdClosed(const net::AdEventData&) { LoadInterstitial(false); }

bool Ads::CanShowInterstitial() {
  if (PlayerIsVip() || _state != State::Initialized || _showingInterstitial || _requestingInterstitial) return false;
  Config* config = Config::Instance();
  if (!config) return false;
  float now = Now();
  // The rewarded-video capping holds even after enough games.
  if (now - _lastRewardedVideoShowTime < config->InterstitialRewardedVideoCappingTime()) return false;
  // Enough games open the way whatever the time since the last interstitial. With a threshold of
  // 10 and the last ad shown at play 15, play 25 gives 10 >= 10 and passes.
  if (PlayCount() - _nPlaysUntilLastAd >= config->GamesForInterstitial()) return true;
  // With cappings of 30 s for the first ad and 45 s for later ones, 40 s since
  // `_lastInterstitialShowTime` is enough before any interstitial has been shown, but not after
  // one.
  float capping = _interstitialShown ? config->InterstitialCappingTime() : config->FirstInterstitialCappingTime();
  return now - _lastInterstitialShowTime >= capping;
}

// True means that a ready ad was passed to ShowReadyInterstitial, not that it appeared. When the
// result is false, onFinished has already run by the time this returns.
bool Ads::ShowInterstitial(Callback onFinished) {
  if (!CanShowInterstitial()) {
    runIfGiven(onFinished);
    return false;
  }
  logAdEvent("ad_fs_requested");
  if (net::network().isInterstitialReady()) {
    _showingInterstitial = false;
    ShowReadyInterstitial(std::move(onFinished));
    return true;
  }
  // The state only selects which event is logged. It must be read before LoadInterstitial, which
  // resets it to NotReady.
  switch (_interstitialState) {
    case InterstitialState::Available: logAdEvent("ad_fs_ready"); break;
    case InterstitialState::LoadFailed: logAdEvent("ad_fs_load_failed"); break;
    case InterstitialState::NotReady: logAdEvent("ad_fs_not_ready"); break;
  }
  LoadInterstitial(false);
  runIfGiven(onFinished);
  return false;
}

void Ads::ShowReadyInterstitial(Callback callback) {
  if (!_interstitialAllowed) {
    runIfGiven(callback);
    return;
  }
  // Stored before the network is asked to show, because the show events take the callback from
  // this field.
  _onIntersitialRequestProcessed = callback;
  _showingInterstitial = false;
  Config* config = Config::Instance();
  float capping = config ? config->InterstitialCappingTime() : 45.f;
  net::AdCallStatus status = net::network().showInterstitial(InterstitialPlacementName(capping));
  if (!status.ok()) runIfGiven(callback);  // the network raised: the outcome is known now
}

// Restarts both capping measures, plays and time, from this ad. The callback runs last, so it sees
// the new values, and it runs when the ad appears rather than when it closes.
void Ads::OnInterstitialAdShowSucceeded(const net::AdEventData&) {
  _nPlaysUntilLastAd = PlayCount();
  logAdEvent("ad_fs_shown");
  AttributionTracker::TrackEvent(AttributionTracker::FsShown);
  _lastInterstitialShowTime = Now();
  _interstitialShown = true;
  runIfGiven(_onIntersitialRequestProcessed);
}

// The capping values stay untouched, since no ad was seen. The callback still runs, so the
// requester is not left waiting.
void Ads::OnInterstitialAdShowFailed(const net::AdEventData&) {
  logAdEvent("ad_fs_show_failed");
  RetryInterstitial();
  runIfGiven(_onIntersitialRequestProcessed);
}

}  // namespace Plumvane
