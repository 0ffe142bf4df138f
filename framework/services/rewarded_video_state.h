// The outcome handed to the requester of a rewarded video (Ads::ShowRewardedVideo).
#pragma once

#include <cstdint>
#include <string_view>

namespace Plumvane {

enum class RewardedVideoState : std::int32_t {
  Closed = 0,    // closed before it was watched to its end, or turned away: another video is in progress
  NotReady = 1,  // no video was available
  Failed = 2,    // the video failed to show
  Watched = 3,   // the video ended or granted its reward before it closed
};

constexpr std::string_view rewardedVideoStateName(RewardedVideoState state) {
  switch (state) {
    case RewardedVideoState::Closed: return "Closed";
    case RewardedVideoState::NotReady: return "NotReady";
    case RewardedVideoState::Failed: return "Failed";
    case RewardedVideoState::Watched: return "Watched";
  }
  return {};
}

}  // namespace Plumvane
