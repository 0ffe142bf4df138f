// Config: the settings that the remote-configuration service can change without a new build,
// each with a compiled-in default.
//
// Start: the start-up sequence calls Init() once, after the platform has reported ready. Init
// hands the defaults to the service (set defaults), and once that is done the service is asked
// to fetch and activate the current remote values. After each of the two steps the per-frame
// step loads the values: it copies the service's values into the properties, announces
// `ConfigsLoaded` on the event bus and starts the advertising (`Ads::Init`, which acts only the
// first time). In a normal run the values are thus loaded twice: with the defaults, then with
// the fetched values. A fetch that fails (no network) still leads to the second load, with the
// values the service has then.
//
//   None --Init--> Initializing --defaults set--> Initialized --fetch done--> Fetched
//
// Threads: the service completes its tasks on a worker thread. The continuations only hand the
// state change and the switching on of the per-frame step to the main thread (the engine's
// main-thread queue); the values are read, the announcement made and the advertising started
// by the per-frame step, on the main thread. `_state` is one 32-bit atomic.
//
// Values that the service cannot convert come back as its conversion gives them; no other check
// is made here, except that a number beyond a float's range is kept at the largest float of its
// sign (an infinity would follow it through every later sum). `BannerEnabled` is not remote.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/singleton.h"

namespace Plumvane {

class Config : public Singleton<Config> {
  PLUMVANE_SERVICE(Config)

 public:
  enum class State : std::int32_t { None = 0, Initializing = 1, Initialized = 2, Fetched = 3 };

  // The ad-mediation app key built into the game; the remote configuration may replace it.
  static constexpr std::string_view DefaultAdsAppKey = "3c2e7b840";

  // Remote keys.
  static constexpr std::string_view AdsAppKeyKey = "ironsource_id";
  static constexpr std::string_view InterstitialCappingTimeKey = "interstitial_capping_time";
  static constexpr std::string_view InterstitialRewardedVideoCappingTimeKey = "interstitial_reward_capping_time";
  static constexpr std::string_view FirstInterstitialCappingTimeKey = "first_interstitial_capping_time";
  static constexpr std::string_view GamesForInterstitialKey = "games_for_interstitial";
  static constexpr std::string_view CheatEnabledKey = "cheat_enabled";

  // ---- properties, written only here ----
  float InterstitialCappingTime() const { return _interstitialCappingTime; }
  float FirstInterstitialCappingTime() const { return _firstInterstitialCappingTime; }
  float InterstitialRewardedVideoCappingTime() const { return _interstitialRewardedVideoCappingTime; }
  std::int32_t GamesForInterstitial() const { return _gamesForInterstitial; }
  const std::string& AdsAppKey() const { return _adsAppKey; }
  bool CheatEnabled() const { return _cheatEnabled; }
  bool BannerEnabled() const { return _bannerEnabled; }

  State CurrentState() const { return _state.load(); }

  void Init();

  void onUpdate() override;

 private:
  void LoadValues();
  // A continuation's work, handed to the main thread.
  void Reached(State state, bool thenFetch);

  float _interstitialCappingTime = 45.f;
  float _firstInterstitialCappingTime = 30.f;
  float _interstitialRewardedVideoCappingTime = 45.f;
  std::int32_t _gamesForInterstitial = 10;
  std::string _adsAppKey{DefaultAdsAppKey};
  bool _cheatEnabled = true;
  bool _bannerEnabled = true;

  std::atomic<State> _state{State::None};
};

}  // namespace Plumvane
