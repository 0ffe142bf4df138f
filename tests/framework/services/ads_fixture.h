// The advertising controller with its companions: a boot scene with the scene manager and its
// loading screen, the platform ready (so analytics events reach the primary service with their
// parameters), the attribution tracker started, and a quick simulated ad network.
#pragma once

#include "framework/data/profile.h"
#include "framework/scenes/scene_manager.h"
#include "framework/scenes/scene_shield.h"
#include "framework/services/ads.h"
#include "framework/services/attribution_tracker.h"
#include "framework/services/config.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/analytics_collection.h"
#include "platform/ui/image.h"
#include "tests/framework/services/scripted_ad_network.h"
#include "tests/framework/services/services_frame_fixture.h"

namespace services_frame_test {

// Interstitials load in 1 s and play 2 s (close button after 1 s); rewarded videos load in
// 1 s and play 4 s (close button after 2 s).
inline constexpr const char* kQuickAds = R"({"ads":{
    "interstitial":{"load_seconds":1,"length_seconds":2,"close_after_seconds":1},
    "rewarded_video":{"load_seconds":1,"length_seconds":4,"close_after_seconds":2,"retry_seconds":2},
    "banner":{"load_seconds":1}}})";

class AdsFixture : public ServicesFrameFixture {
 protected:
  using RewardedVideoState = Plumvane::RewardedVideoState;

  void SetUp() override {
    ServicesFrameFixture::SetUp();
    defineScene("Boot", [](engine::Engine& e, engine::SceneHandle s) {
      engine::Object& root = e.createObject("SceneManager", s);
      engine::Object& loading = e.createObject("Loading", root.transform());
      loading.setActive(false);
      auto& image = loading.add<engine::ui::Image>();
      engine::Object& icon = e.createObject("Icon", loading.transform());
      auto& iconImage = icon.add<engine::ui::Image>();
      auto& shield = loading.add<Plumvane::LoadingShield>();
      shield.image = &image;
      shield.icon = &iconImage;
      root.add<Plumvane::SceneManager>().loadingShield = &shield;
    });
    loadNow("Boot");
    useSettings(kQuickAds);
    platformReady();
    engine::services::analytics::SetAnalyticsCollectionEnabled(true);
  }

  Plumvane::Ads& ads() { return *Plumvane::Ads::Instance(); }
  Plumvane::Profile& profile() { return *Plumvane::Profile::Instance(); }

  // Starts the attribution tracker and the advertising now, with the built-in configuration.
  void startAds() {
    Plumvane::AttributionTracker::Instance()->Init();
    ads().Init();
    initAt = now();
  }
  // Starts them the way the game does: through the remote configuration, with these values.
  void startThroughConfig(const std::string& values) {
    remoteValues(values);
    Plumvane::AttributionTracker::Instance()->Init();
    Plumvane::Config::Instance()->Init();
    frames(3);
    ASSERT_EQ(ads().CurrentState(), Plumvane::Ads::State::Initialized);
    for (const auto& line : traceOf("call"))
      if (line["svc"] == "ads" && line["fn"] == "init") initAt = line["t"].get<double>();
  }
  ScriptedAdNetwork& scripted() {
    auto made = std::make_unique<ScriptedAdNetwork>();
    ScriptedAdNetwork& ref = *made;
    (void)engine::services::ads::setNetwork(std::move(made));
    return ref;
  }

  // A requester of rewarded videos that keeps every outcome it is handed.
  Plumvane::Ads::RewardedVideoCallback requester(std::vector<RewardedVideoState>* outcomes) {
    return [outcomes](RewardedVideoState s) { outcomes->push_back(s); };
  }
  bool loadingShown() { return Plumvane::SceneManager::Instance()->loadingShield->object().activeSelf(); }
  // Reported items since the index `from` of reported().
  Strings reportedSince(std::size_t from) const {
    Strings all = reported();
    return from < all.size() ? Strings(all.begin() + static_cast<long>(from), all.end()) : Strings{};
  }

  double initAt = 0.0;
};

}  // namespace services_frame_test
