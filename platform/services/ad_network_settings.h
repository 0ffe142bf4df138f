// How the simulated ad network (simulated_ad_network.h) answers: fill rates, load times,
// failures and ad lengths, from the "ads" object of the services settings (settings.h,
// docs/services-settings.md).
//
//   "ads": {
//     "seed": 1,
//     "interstitial":   {"fill": 1.0, "load_seconds": 2.0, "show_failure": 0.0,
//                        "length_seconds": 5.0, "close_after_seconds": 3.0},
//     "rewarded_video": {"fill": 1.0, "load_seconds": 3.0, "retry_seconds": 10.0,
//                        "show_failure": 0.0, "length_seconds": 15.0, "close_after_seconds": 5.0},
//     "banner":         {"fill": 1.0, "load_seconds": 1.0}
//   }
// `fill` is the chance that a load finds an ad, `show_failure` the chance that a show fails;
// both from 0 to 1, drawn from the network's own random numbers, seeded with `seed`, so a run
// is the same every time. Times are real seconds. Every key is optional; a misspelt key or a
// value out of range is refused with an error naming it.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace engine::services::ads {

struct AdUnitSettings {
  double fill = 1.0;
  double loadSeconds = 1.0;
  double showFailure = 0.0;
  double lengthSeconds = 0.0;      // how long the ad plays
  double closeAfterSeconds = 0.0;  // when its close button appears
  double retrySeconds = 0.0;       // rewarded videos: the wait before loading again after no fill
};

struct AdNetworkSettings {
  std::uint32_t seed = 1;
  AdUnitSettings interstitial{.fill = 1.0, .loadSeconds = 2.0, .showFailure = 0.0, .lengthSeconds = 5.0,
                              .closeAfterSeconds = 3.0};
  AdUnitSettings rewardedVideo{.fill = 1.0, .loadSeconds = 3.0, .showFailure = 0.0, .lengthSeconds = 15.0,
                               .closeAfterSeconds = 5.0, .retrySeconds = 10.0};
  AdUnitSettings banner{.fill = 1.0, .loadSeconds = 1.0};
};

// Reads the "ads" object. On failure `*out` is unchanged and `*error` names the key
// ("ads.interstitial.fill: expected a number from 0 to 1").
[[nodiscard]] bool parseAdNetworkSettings(const nlohmann::json& ads, AdNetworkSettings* out, std::string* error);
// The settings of an object that has passed parseAdNetworkSettings; the defaults otherwise.
AdNetworkSettings adNetworkSettingsFrom(const nlohmann::json& ads);

}  // namespace engine::services::ads
