/*
 * Turns a text of JSON lines into input events grouped by frame and hands them out when Input asks
 * for a frame. load reads the file and passes its text to parse, which checks the frame number and
 * lets parseLine fill in the event, with readXY reading positions. The first bad line stops the
 * work with a message. Events gather in a local object that is moved to the caller only on
 * success, so a failed parse leaves the target unchanged.
 */
#include "platform/input/replay_source.h"

#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/json/json_number.h"
#include "platform/storage/text_file.h"

namespace engine {

using nlohmann::json;

namespace {

// Reports failures as a bare reason in *why; parse puts the file name and line number in front.
// *out is written only once both numbers have passed.
bool readXY(const json& j, Vec2* out, std::string* why) {
  if (!j.is_object() || !j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number()) {
    *why = "needs numbers \"x\" and \"y\"";
    return false;
  }
  // Positions are kept as floats: a number beyond a float's range would be an infinity there.
  for (const char* key : {"x", "y"})
    if (float v = 0.f; !json_number::toFloating(j[key], &v)) {
      *why = std::string("\"") + key + "\" is " + j[key].dump() + ", outside a float's range";
      return false;
    }
  *out = {j["x"].get<float>(), j["y"].get<float>()};
  return true;
}

// The kinds are tried in a fixed order and the first one present wins, so a line with both "touch"
// and "key" becomes a touch. The caller has already made sure that j is an object.
bool parseLine(const json& j, InputEvent* e, std::string* why) {
  if (j.contains("touch")) {
    const json& t = j["touch"];
    // The comma expression stores the reason and then yields false, so one return does both.
    if (!t.is_object()) return (*why = "\"touch\" must be an object", false);
    e->kind = InputEvent::Kind::Touch;
    // toWhole accepts JSON integers only: 1 passes, while 1.0 and numbers outside an int's range
    // are refused.
    if (!t.contains("id") || !json_number::toWhole(t["id"], &e->fingerId))
      return (*why = "touch needs a whole-number \"id\"", false);
    if (!t.contains("phase") || !t["phase"].is_string() || !parseTouchPhase(t["phase"].get<std::string>(), &e->phase))
      return (*why = "touch \"phase\" must be began, moved, stationary, ended or canceled", false);
    return readXY(t, &e->position, why);
  }
  if (j.contains("pointer")) {
    const json& p = j["pointer"];
    if (!p.is_object() || !p.contains("down") || !p["down"].is_boolean()) return (*why = "pointer needs \"down\": true|false", false);
    e->kind = InputEvent::Kind::Pointer;
    e->down = p["down"].get<bool>();
    return readXY(p, &e->position, why);
  }
  if (j.contains("move")) {
    e->kind = InputEvent::Kind::Move;
    // A "move" that is not an object is caught inside readXY.
    return readXY(j["move"], &e->position, why);
  }
  if (j.contains("key")) {
    const json& k = j["key"];
    if (!k.is_object() || !k.contains("name") || !k["name"].is_string() || !parseKey(k["name"].get<std::string>(), &e->key))
      return (*why = "key needs a known \"name\" (A, D, Escape, Space, Left, Right, Enter, F12)", false);
    if (!k.contains("down") || !k["down"].is_boolean()) return (*why = "key needs \"down\": true|false", false);
    e->kind = InputEvent::Kind::Key;
    e->down = k["down"].get<bool>();
    return true;
  }
  if (j.contains("pause")) {
    if (!j["pause"].is_boolean()) return (*why = "\"pause\" must be true or false", false);
    e->kind = InputEvent::Kind::Pause;
    e->down = j["pause"].get<bool>();
    return true;
  }
  if (j.contains("quit")) {
    // The presence of "quit" is enough; its value is not read.
    e->kind = InputEvent::Kind::Quit;
    return true;
  }
  *why = "expected one of touch, pointer, move, key, pause, quit";
  return false;
}

}  // namespace

bool ReplaySource::parse(const std::string& text, const std::string& fileName, ReplaySource* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  ReplaySource result;
  while (std::getline(in, line)) {
    ++lineNo;
    // getline leaves the '\r' of a CRLF line ending in place, so it counts as blank here. A '#'
    // after leading spaces also starts a comment.
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    // Captures by reference and runs only on errors, so good lines do not pay for building the
    // text.
    auto where = [&] { return fileName + ":" + std::to_string(lineNo) + ": "; };
    json j;
    try {
      j = json::parse(line);
    } catch (const json::exception& e) {
      // Syntax errors and numbers beyond a double's range alike.
      if (error) *error = where() + "not valid JSON: " + e.what();
      return false;
    }
    std::uint64_t frame = 0;
    // The object test must come first, before "f" is looked up. A negative number fails toWhole
    // because the target is unsigned, and 0 is caught by the last test.
    if (!j.is_object() || !j.contains("f") || !json_number::toWhole(j["f"], &frame) || frame < 1) {
      if (error) *error = where() + "each line needs \"f\", a frame number from 1";
      return false;
    }
    InputEvent e;
    std::string why;
    if (!parseLine(j, &e, &why)) {
      if (error) *error = where() + why;
      return false;
    }
    // Creates the frame's list on first use and appends after that, which keeps file order within
    // a frame even when lines of other frames come between.
    result.events_[frame].push_back(e);
  }
  *out = std::move(result);
  return true;
}

bool ReplaySource::load(const std::string& path, ReplaySource* out, std::string* error) {
  std::string text;
  if (!readTextFileExactPath(path, &text, error, kMaxFileBytes)) {
    // Puts the context in front of the reason that the failed read left in *error.
    if (error) *error = "cannot read replay file: " + *error;
    return false;
  }
  return parse(text, path, out, error);
}

void ReplaySource::eventsFor(std::uint64_t frame, std::vector<InputEvent>& out) {
  // Uses find rather than operator[], which would add empty frames and so change lastFrame(). The
  // events stay stored, so a frame can be asked for again.
  auto it = events_.find(frame);
  if (it != events_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
}

std::size_t ReplaySource::eventCount() const {
  std::size_t n = 0;
  for (const auto& [f, list] : events_) n += list.size();
  return n;
}

}  // namespace engine
