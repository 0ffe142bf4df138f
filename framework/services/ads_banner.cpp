// Ads: the banner at the bottom of the screen.
#include "framework/data/profile.h"
#include "framework/services/ads.h"
#include "framework/services/ads_internal.h"
#include "framework/services/config.h"

namespace Plumvane {

namespace net = engine::services::ads;
using detail::logAdEvent;

bool Ads::CanShowBanner() {
  Config* config = Config::Instance();
  return !PlayerIsVip() && config && config->BannerEnabled() && _state == State::Initialized && _isBannerReady;
}

void Ads::LoadBanner() {
  Config* config = Config::Instance();
  if (!config || !config->BannerEnabled() || _isBannerReady) return;
  net::network().loadBanner(net::BannerSize::Smart, net::BannerPosition::Bottom);
}

void Ads::BannerAdLoadedEvent(const net::AdEventData&) {
  logAdEvent("ad_bn_loaded");
  _isBannerReady = true;
  ShowBanner();
}

void Ads::BannerAdLoadFailedEvent(const net::AdEventData&) {
  logAdEvent("ad_bn_load_failed");
  _isBannerReady = false;
}

void Ads::BannerAdClickedEvent(const net::AdEventData&) { logAdEvent("ad_bn_clicked"); }

void Ads::ShowBanner() {
  if (!_bannerAllowed || !CanShowBanner()) return;
  // A display that raises is dropped: the banner is reported as shown all the same.
  (void)net::network().displayBanner();
  logAdEvent("ad_bn_shown");
}

void Ads::HideBanner() {
  // Errors are dropped; the banner stays loaded, so a later ShowBanner displays it again.
  (void)net::network().hideBanner();
}

}  // namespace Plumvane
