// An ad network whose answers a test sets and whose events a test fires, for the cases the
// simulated network does not produce by itself (a show call that raises, a video that stops
// being available between two questions).
#pragma once

#include <deque>
#include <string>

#include "platform/services/ad_network.h"

namespace services_frame_test {

class ScriptedAdNetwork : public engine::services::ads::AdNetwork {
 public:
  bool interstitialReady = false;
  // Answers to isRewardedVideoAvailable, one per question; `rewardedAvailable` once they run out.
  std::deque<bool> rewardedAnswers;
  bool rewardedAvailable = false;
  std::string showError;  // raised by showInterstitial when set

  void fire(engine::services::ads::AdEvent event, engine::services::ads::AdEventData data = {}) { deliver(event, data); }

 protected:
  using AdCallStatus = engine::services::ads::AdCallStatus;
  std::string doGetAdvertiserId() override { return "scripted-id"; }
  void doSetUserId(const std::string&) override {}
  void doInit(const std::string&) override {}
  void doLoadInterstitial() override {}
  bool doIsInterstitialReady() override { return interstitialReady; }
  AdCallStatus doShowInterstitial(const std::string&) override { return {showError}; }
  bool doIsRewardedVideoAvailable() override {
    if (rewardedAnswers.empty()) return rewardedAvailable;
    bool answer = rewardedAnswers.front();
    rewardedAnswers.pop_front();
    return answer;
  }
  void doShowRewardedVideo() override {}
  void doLoadBanner(engine::services::ads::BannerSize, engine::services::ads::BannerPosition) override {}
  AdCallStatus doDisplayBanner() override { return {}; }
  AdCallStatus doHideBanner() override { return {}; }
  void doOnApplicationPause(bool) override {}
};

}  // namespace services_frame_test
