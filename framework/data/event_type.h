// The framework's events on the bus (event_manager.h). The values are dense from 0, so a
// value doubles as the index of its handler slot; kEventTypeNames lists every name in value
// order and is the one place the count comes from.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Plumvane {

enum class EventType : std::int32_t {
  IapPurchased = 0,
  ProfileReloaded = 1,
  CharacterSkinChanged = 2,
  ThemeChanged = 3,
  CoinAmountChanged = 4,
  KeyAmountChanged = 5,
  LevelComplete = 6,
  RestartLevel = 7,
  VipChanged = 8,
  ConfigsLoaded = 9,
  AvaibleItem = 10,
  NewItem = 11,
  LevelPregressChanged = 12,
  ShowBackgroundGameplay = 13,
  BuyCharacter = 14,
};

inline constexpr std::array<std::string_view, 15> kEventTypeNames = {
    "IapPurchased",       "ProfileReloaded", "CharacterSkinChanged", "ThemeChanged",
    "CoinAmountChanged",  "KeyAmountChanged", "LevelComplete",       "RestartLevel",
    "VipChanged",         "ConfigsLoaded",   "AvaibleItem",          "NewItem",
    "LevelPregressChanged", "ShowBackgroundGameplay", "BuyCharacter",
};

// The name of a value of the enumeration, or empty for a value outside it.
constexpr std::string_view eventTypeName(EventType type) {
  const auto index = static_cast<std::int32_t>(type);
  if (index < 0 || index >= static_cast<std::int32_t>(kEventTypeNames.size())) return {};
  return kEventTypeNames[static_cast<std::size_t>(index)];
}

}  // namespace Plumvane
