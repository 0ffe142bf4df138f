#include "framework/services/config.h"

#include <algorithm>
#include <limits>

#include "framework/data/event_manager.h"
#include "framework/services/ads.h"
#include "platform/core/engine.h"
#include "platform/services/call_trace.h"
#include "platform/services/remote_config.h"

namespace Plumvane {

namespace remote = engine::services::remote_config;

void Config::Init() {
  State expected = State::None;
  // Only the move from None to Initializing gets past this line, so a repeated Init returns
  // without registering the defaults again.
  if (!_state.compare_exchange_strong(expected, State::Initializing)) return;

  // The values as they are now, except the app key, which is always the built-in one.
  nlohmann::ordered_json defaults = nlohmann::ordered_json::object();
  defaults[std::string(AdsAppKeyKey)] = std::string(DefaultAdsAppKey);
  defaults[std::string(InterstitialCappingTimeKey)] = _interstitialCappingTime;
  defaults[std::string(InterstitialRewardedVideoCappingTimeKey)] = _interstitialRewardedVideoCappingTime;
  defaults[std::string(FirstInterstitialCappingTimeKey)] = _firstInterstitialCappingTime;
  defaults[std::string(GamesForInterstitialKey)] = _gamesForInterstitial;
  defaults[std::string(CheatEnabledKey)] = _cheatEnabled;

  // The engine and the reference are taken here, before the continuation runs on the service's
  // thread. The posted step asks the reference for the component again and does nothing if it is
  // gone.
  engine::Engine* running = &engine();
  engine::Ref<Config> self(this);
  remote::service().SetDefaultsAsync(defaults).ContinueWith([running, self](bool) {
    // On the service's thread: only hand the work to the main thread.
    engine::services::postToEngine(running, [self] {
      if (Config* config = self.get()) config->Reached(State::Initialized, true);
    });
  });
}

// thenFetch is true only after the defaults are set; the call that follows the fetch passes false,
// which ends the chain. If the fetch completes before the next per-frame step, both stages share a
// single load.
void Config::Reached(State state, bool thenFetch) {
  _state.store(state);
  setEnabled(true);
  if (!thenFetch) return;
  engine::Engine* running = &engine();
  engine::Ref<Config> self(this);
  remote::service().FetchAndActivateAsync().ContinueWith([running, self](const remote::FetchResult&) {
    // Success, failure or no new values: the values are loaded again all the same.
    engine::services::postToEngine(running, [self] {
      if (Config* config = self.get()) config->Reached(State::Fetched, false);
    });
  });
}

void Config::onUpdate() {
  State state = _state.load();
  if (state == State::Initialized || state == State::Fetched) LoadValues();
}

namespace {
// A double the float cannot hold (1e300 served for a capping time) would become an infinity;
// it is kept at the largest float of its sign, which serves the same "never" as finite time.
float FloatOf(double value) {
  constexpr double biggest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(value, -biggest, biggest));
}
}  // namespace

void Config::LoadValues() {
  setEnabled(false);
  remote::RemoteConfig& service = remote::service();
  _adsAppKey = service.GetValue(std::string(AdsAppKeyKey)).StringValue();
  _interstitialCappingTime = FloatOf(service.GetValue(std::string(InterstitialCappingTimeKey)).DoubleValue());
  _interstitialRewardedVideoCappingTime =
      FloatOf(service.GetValue(std::string(InterstitialRewardedVideoCappingTimeKey)).DoubleValue());
  _firstInterstitialCappingTime =
      FloatOf(service.GetValue(std::string(FirstInterstitialCappingTimeKey)).DoubleValue());
  // The low 32 bits, as a narrowing conversion gives them.
  _gamesForInterstitial = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(service.GetValue(std::string(GamesForInterstitialKey)).LongValue()));
  _cheatEnabled = service.GetValue(std::string(CheatEnabledKey)).BooleanValue();

  if (EventManager* bus = EventManager::Instance()) bus->Annouce(EventType::ConfigsLoaded);
  if (Ads* ads = Ads::Instance()) ads->Init();
}

}  // namespace Plumvane
