/*
 * Turns the JSON settings of the simulated ad network into typed values, stopping at the first key
 * that is unknown or out of range. The top-level keys are handled in parseAdNetworkSettings, which
 * passes each kind of ad to readUnit, and that checks single values with readChance and
 * readSeconds. Failures go through fail, whose false travels back up with the key's full path in
 * the message.
 */
#include "platform/services/ad_network_settings.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

namespace engine::services::ads {

namespace {

// Returns false so that a caller can report and leave in one statement; a null `error` just drops
// the message.
bool fail(std::string* error, const std::string& key, const std::string& what) {
  if (error) *error = key + ": " + what;
  return false;
}

bool readChance(const nlohmann::json& v, const std::string& key, double* out, std::string* error) {
  // Written as a negated range test so that NaN, for which every comparison is false, is refused.
  // The type test comes first because get<double>() throws on a string.
  if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= 1.0))
    return fail(error, key, "expected a number from 0 to 1");
  *out = v.get<double>();
  return true;
}

bool readSeconds(const nlohmann::json& v, const std::string& key, double* out, std::string* error) {
  // NaN would slip past both range comparisons, hence isfinite. Both limits, 0 and 86400, are
  // accepted.
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0 || v.get<double>() > 86400.0)
    return fail(error, key, "expected seconds from 0 to 86400");
  *out = v.get<double>();
  return true;
}

bool readUnit(const nlohmann::json& j, const std::string& name, std::initializer_list<std::string_view> allowed,
              AdUnitSettings* unit, std::string* error) {
  if (!j.is_object()) return fail(error, name, "expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const std::string full = name + "." + key;
    bool known = false;
    // The list depends on the kind of ad: "retry_seconds" passes for ads.rewarded_video, while
    // under ads.interstitial it is refused with the five keys known there.
    for (std::string_view a : allowed) known = known || a == key;
    if (!known) {
      std::string list;
      for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      return fail(error, full, "not a setting of this kind of ad (known: " + list + ")");
    }
    // The last branch takes whatever is left, which is only "retry_seconds" with the present
    // lists. A key added to a list needs its own branch here, or its value lands in retrySeconds.
    bool ok = key == "fill"                  ? readChance(it.value(), full, &unit->fill, error)
              : key == "show_failure"        ? readChance(it.value(), full, &unit->showFailure, error)
              : key == "load_seconds"        ? readSeconds(it.value(), full, &unit->loadSeconds, error)
              : key == "length_seconds"      ? readSeconds(it.value(), full, &unit->lengthSeconds, error)
              : key == "close_after_seconds" ? readSeconds(it.value(), full, &unit->closeAfterSeconds, error)
                                             : readSeconds(it.value(), full, &unit->retrySeconds, error);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool parseAdNetworkSettings(const nlohmann::json& ads, AdNetworkSettings* out, std::string* error) {
  if (!ads.is_object()) return fail(error, "ads", "expected an object");
  // Starts from the defaults, so absent keys keep them. Working on a local copy leaves `*out`
  // untouched even when readUnit fails after filling some fields.
  AdNetworkSettings s;
  for (auto it = ads.begin(); it != ads.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    bool ok = true;
    if (key == "seed") {
      // Read as long long so that the range is checked before narrowing to 32 bits. A number
      // written as 1.0 is refused, as it is not stored as an integer.
      if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 4294967295LL)
        return fail(error, "ads.seed", "expected a whole number from 0 to 4294967295");
      s.seed = static_cast<std::uint32_t>(v.get<long long>());
    } else if (key == "interstitial") {
      ok = readUnit(v, "ads.interstitial", {"fill", "load_seconds", "show_failure", "length_seconds", "close_after_seconds"},
                    &s.interstitial, error);
    } else if (key == "rewarded_video") {
      ok = readUnit(v, "ads.rewarded_video",
                    {"fill", "load_seconds", "retry_seconds", "show_failure", "length_seconds", "close_after_seconds"},
                    &s.rewardedVideo, error);
    } else if (key == "banner") {
      ok = readUnit(v, "ads.banner", {"fill", "load_seconds"}, &s.banner, error);
    } else {
      return fail(error, "ads." + key, "not an ad network setting (seed, interstitial, rewarded_video, banner)");
    }
    if (!ok) return false;
  }
  *out = s;
  return true;
}

AdNetworkSettings adNetworkSettingsFrom(const nlohmann::json& ads) {
  AdNetworkSettings s;
  std::string ignored;
  // One bad key gives up the whole object for the defaults, not just that key, and the message is
  // dropped. A value that is not an object, such as null, skips the parser.
  if (ads.is_object() && !parseAdNetworkSettings(ads, &s, &ignored)) return AdNetworkSettings{};
  return s;
}

}  // namespace engine::services::ads
