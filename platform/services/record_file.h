// What the local outside services received, kept in the data folder as JSON lines.
//
// Each local service (primary analytics, design events, attribution, the ad network) appends
// one line per call it receives to its own file under "services/" in the data folder, so that a
// person can read after a run what the game sent where:
//   {"frame":120,"time":2.0,"call":"LogEvent","name":"ad_fs_shown"}
// `frame` is the running engine's frame and `time` its real time in seconds since start-up
// (0 for both without a running engine); the call's own fields follow in the order given.
//
// Appending opens the file, writes the one line and closes it again, so a crash can tear at most
// the line being written and never touches what was kept before. A failure (no data folder, a full
// disk) is returned with the file named and loses nothing else. Paths are relative to the data
// folder and are checked by it (data_folder.h). Main thread only.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::services {

inline constexpr std::string_view kAnalyticsRecords = "services/analytics.jsonl";
inline constexpr std::string_view kDesignEventRecords = "services/design_events.jsonl";
inline constexpr std::string_view kAttributionRecords = "services/attribution.jsonl";
inline constexpr std::string_view kAdNetworkRecords = "services/ads.jsonl";

using Record = nlohmann::ordered_json;

// A record line's start: {"frame":..,"time":..,"call":call}.
Record callRecord(std::string_view call);

// Appends `line` (a JSON object) as one line to `file` in the current data folder, creating the
// file and its folder when missing.
[[nodiscard]] bool appendRecord(std::string_view file, const Record& line, std::string* error);

// Appends and logs a failure as a warning; for services whose callers do not look at results.
void appendRecordOrWarn(std::string_view file, const Record& line);

}  // namespace engine::services
