/*
 * Turns the JSON text of a controller into a checked set of states and triggers, and keeps one
 * shared result per path. A load looks in the cache first, and on a miss reads the text, parses it
 * state by state, then checks the names that states, triggers and the default refer to. Because
 * those names are checked here, the lookups an animator makes later for a `next`, a trigger's
 * target or the default state find a state. The first problem found ends the parse with a message.
 */
#include "platform/animation/animator_controller.h"

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/content/content_files.h"
#include "platform/json/json_number.h"

namespace engine::animation {

using nlohmann::json;

// A linear search by exact name. The pointer points into `states`, so it holds only while that
// vector is unchanged and the controller is alive; an animator keeps the shared controller beside
// its state pointer for this reason.
const AnimatorState* AnimatorController::state(std::string_view name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimatorState* AnimatorController::triggerTarget(std::string_view trigger) const {
  // The map's transparent comparator lets a string_view be looked up without building a string.
  auto it = triggers.find(trigger);
  return it == triggers.end() ? nullptr : state(it->second);
}

namespace {

// Writes through `error` unchecked, so callers must pass a real string. The constant false lets a
// caller report and leave in one return statement.
bool fail(std::string* error, const std::string& path, const std::string& what) {
  *error = "animator controller '" + path + "': " + what;
  return false;
}

// `j` must already be known to be an object, since key() throws on the iterators of other kinds.
// Stops at the first key outside the list, so a misspelt optional key is reported instead of
// silently leaving its default in place.
bool onlyKeys(const json& j, std::initializer_list<const char*> allowed, std::string* unknown) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : allowed) ok = ok || it.key() == k;
    if (!ok) return (*unknown = it.key(), false);
  }
  return true;
}

// Expects a freshly made `out`: optional keys that are absent leave its defaults alone, and events
// are appended. On failure `out` may be half filled, which does no harm because the caller drops
// it.
bool parseState(const json& j, std::size_t index, AnimatorState* out, std::string* what) {
  const std::string where = "state " + std::to_string(index);
  if (!j.is_object()) return (*what = where + ": expected an object", false);
  std::string unknown;
  if (!onlyKeys(j, {"name", "clip", "length", "loop", "speed", "next", "events"}, &unknown))
    return (*what = where + ": unknown key '" + unknown + "'", false);
  // The order of these tests matters: operator[] on a const object needs the key to exist, and
  // get<std::string>() throws on a value that is not text.
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    return (*what = where + ": 'name' must be a non-empty text", false);
  out->name = j["name"].get<std::string>();
  const std::string named = "state '" + out->name + "'";
  // A length of 0 must not get through, because the animator divides by it for its normalized time
  // and its loop count. It is also read before the events, whose times are checked against it.
  if (!j.contains("length") || !json_number::toFloating(j["length"], &out->length) || !(out->length > 0.f))
    return (*what = named + ": 'length' must be a number of seconds above 0 (within a float's range)", false);
  out->clip = out->name;
  if (j.contains("clip")) {
    if (!j["clip"].is_string()) return (*what = named + ": 'clip' must be a text", false);
    out->clip = j["clip"].get<std::string>();
  }
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) return (*what = named + ": 'loop' must be true or false", false);
    out->loop = j["loop"].get<bool>();
  }
  if (j.contains("speed")) {
    // Speed 0 is accepted and freezes the state: the animator ignores a step that is not above 0.
    if (!json_number::toFloating(j["speed"], &out->speed) || out->speed < 0.f)
      return (*what = named + ": 'speed' must be a number of 0 or more (within a float's range)", false);
  }
  if (j.contains("next")) {
    if (!j["next"].is_string()) return (*what = named + ": 'next' must be a state's name", false);
    // Only the text is taken here, since the named state may come later in the list;
    // parseController checks it once all states are read.
    out->next = j["next"].get<std::string>();
  }
  if (j.contains("events")) {
    const json& ev = j["events"];
    if (!ev.is_array()) return (*what = named + ": 'events' must be a list", false);
    for (std::size_t i = 0; i < ev.size(); ++i) {
      const json& e = ev[i];
      const std::string ewhere = named + ", event " + std::to_string(i);
      if (!e.is_object()) return (*what = ewhere + ": expected an object", false);
      if (!onlyKeys(e, {"time", "name"}, &unknown)) return (*what = ewhere + ": unknown key '" + unknown + "'", false);
      if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
        return (*what = ewhere + ": 'name' must be a non-empty text", false);
      if (!e.contains("time") || !e["time"].is_number())
        return (*what = ewhere + ": 'time' must be a number of seconds", false);
      const double t = e["time"].get<double>();
      if (t < 0.0 || t > out->length)
        return (*what = ewhere + ": 'time' " + e["time"].dump() + " lies outside the state's 0.." + j["length"].dump(), false);
      out->events.push_back({static_cast<float>(t), e["name"].get<std::string>()});
    }
    // The animator stops at the first event past its time window, so the list must be in time
    // order. The stable sort keeps events with equal times in the order they were written.
    std::stable_sort(out->events.begin(), out->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  return true;
}

}  // namespace

// Builds into a local controller and moves it to `out` as the last step, so a failed parse leaves
// `out` untouched.
bool parseController(std::string_view text, const std::string& path, AnimatorController* out, std::string* error) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {
    // Syntax errors and numbers beyond a double's range alike.
    return fail(error, path, std::string("not valid JSON: ") + e.what());
  }
  if (!j.is_object()) return fail(error, path, "expected an object at the top");
  std::string unknown;
  if (!onlyKeys(j, {"default", "states", "triggers"}, &unknown)) return fail(error, path, "unknown key '" + unknown + "'");
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
    return fail(error, path, "'states' must be a list of at least one state");

  AnimatorController c;
  c.path = path;
  std::set<std::string> names;
  for (std::size_t i = 0; i < j["states"].size(); ++i) {
    AnimatorState s;
    std::string what;
    if (!parseState(j["states"][i], i, &s, &what)) return fail(error, path, what);
    if (!names.insert(s.name).second) return fail(error, path, "two states are named '" + s.name + "'");
    c.states.push_back(std::move(s));
  }
  // Runs as a second pass so that a state may name one further down the list, or itself.
  for (const AnimatorState& s : c.states)
    if (!s.next.empty() && !names.count(s.next))
      return fail(error, path, "state '" + s.name + "': 'next' names no state: '" + s.next + "'");

  if (j.contains("triggers")) {
    const json& t = j["triggers"];
    if (!t.is_object()) return fail(error, path, "'triggers' must map trigger names to state names");
    for (auto it = t.begin(); it != t.end(); ++it) {
      if (it.key().empty()) return fail(error, path, "a trigger has an empty name");
      if (!it.value().is_string() || !names.count(it.value().get<std::string>()))
        return fail(error, path, "trigger '" + it.key() + "' names no state: " + it.value().dump());
      c.triggers[it.key()] = it.value().get<std::string>();
    }
  }
  if (j.contains("default")) {
    if (!j["default"].is_string() || !names.count(j["default"].get<std::string>()))
      return fail(error, path, "'default' names no state: " + j["default"].dump());
    c.defaultState = j["default"].get<std::string>();
  } else {
    // The list was checked to be non-empty above, so front() is valid and there is always a state
    // to start in.
    c.defaultState = c.states.front().name;
  }
  *out = std::move(c);
  return true;
}

namespace {
// Holds either a controller or the error that prevented one.
struct CacheEntry {
  std::shared_ptr<const AnimatorController> controller;
  std::string error;
};
std::map<std::string, CacheEntry>& cache() {
  static std::map<std::string, CacheEntry> entries;
  return entries;
}
}  // namespace

// A failed read or parse is stored like a success, so the file is not tried again until the cache
// is cleared, and each later caller gets the same stored message. Here `error` may be null.
std::shared_ptr<const AnimatorController> loadController(const std::string& path, std::string* error) {
  auto& entries = cache();
  auto it = entries.find(path);
  if (it == entries.end()) {
    CacheEntry entry;
    std::string text;
    if (content::readText(path, &text, &entry.error)) {
      auto c = std::make_shared<AnimatorController>();
      if (parseController(text, path, c.get(), &entry.error)) entry.controller = std::move(c);
    }
    it = entries.emplace(path, std::move(entry)).first;
  }
  if (!it->second.controller && error) *error = it->second.error;
  return it->second.controller;
}

// Animators that already hold a controller keep it through their shared pointer; only later loads
// read the files again.
void clearControllerCache() { cache().clear(); }

}  // namespace engine::animation
