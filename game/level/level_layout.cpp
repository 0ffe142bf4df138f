/*
 * Turns a level file's text into checked LevelData and builds the track from it. Lay and onCreate
 * both lead to LayOut, which reads the text, parses it and checks the templates before its first
 * change to the scene. Only then are the numbers, goal, arena, floor and colours set and the items
 * copied in by Place. A track gets one attempt: laidOut_, loadedFile_ and failedFile_ remember how
 * it ended and turn down another file. Errors travel back as text to Refuse, which logs them and
 * keeps the latest for the whole process.
 */
#include "game/level/level_layout.h"

#include <cmath>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "game/characters/enemy.h"
#include "game/level/level_source.h"
#include "game/objects/movers.h"
#include "game/player/player.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/json/json_number.h"
#include "platform/log/log.h"

namespace Game::Scripts::Level {

using nlohmann::json;

namespace {

std::string g_playFile;
std::string g_lastFailure;

struct KindName {
  LevelItem::Kind kind;
  const char* name;
};
// Serves both directions: parseLevel goes from text to kind, levelItemKindName from kind to text.
// A new kind also needs a case in TemplateFor, or LayOut refuses every level that uses it.
constexpr KindName kKinds[] = {
    {LevelItem::Kind::Enemy, "enemy"},      {LevelItem::Kind::Glove, "glove"},
    {LevelItem::Kind::Saw, "saw"},          {LevelItem::Kind::SwingSaw, "swing-saw"},
    {LevelItem::Kind::SpinSaw, "spin-saw"}, {LevelItem::Kind::Coin, "coin"},
};

// Puts file, place and reason together, as in `a.json: item 2 of 6: "z" is missing`, without the
// place when `where` is empty. It returns false in every case so that a parser can end with
// `return fail(...)`.
bool fail(std::string* error, const std::string& file, const std::string& where, const std::string& what) {
  if (error) *error = file + ": " + (where.empty() ? "" : where + ": ") + what;
  return false;
}

// An absent optional key is a success that leaves `*out` at the caller's default. Presence is
// tested first because indexing a const json object with a missing key is undefined.
bool readNumber(const json& j, const char* key, float* out, bool required, const std::string& file,
                const std::string& where, std::string* error) {
  if (!j.contains(key)) return required ? fail(error, file, where, std::string("\"") + key + "\" is missing") : true;
  if (!j[key].is_number()) return fail(error, file, where, std::string("\"") + key + "\" must be a number");
  if (!engine::json_number::toFloating(j[key], out))
    return fail(error, file, where, std::string("\"") + key + "\" is " + j[key].dump() + ", outside a float's range");
  return true;
}

// Numbers of characters: from 1 to kMaxLevelNumber, so that a sum of two stays within an int.
bool readCharacterNumber(const json& j, const char* key, int* out, const std::string& file, const std::string& where,
                         std::string* error) {
  // A missing key is not tested for here, so callers confirm it with contains() first. The JSON
  // type decides: 5 passes, while 5.0 is stored as a floating number and is refused.
  if (!j[key].is_number_integer()) return fail(error, file, where, std::string("\"") + key + "\" must be a whole number");
  int v = 0;
  // The value goes to a local first, so `*out` changes only after the range test. Two numbers at
  // the limit add up to 2,000,000,000, below the 2,147,483,647 of a 32-bit int.
  if (!engine::json_number::toWhole(j[key], &v) || v < 1 || v > kMaxLevelNumber)
    return fail(error, file, where,
                std::string("\"") + key + "\" is " + j[key].dump() + ", outside 1 to " + std::to_string(kMaxLevelNumber));
  *out = v;
  return true;
}

}  // namespace

const char* levelItemKindName(LevelItem::Kind kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k.name;
  return "?";
}

// Fills a local LevelData and moves it to `*out` only at the end, so a failure at any item leaves
// the caller's data untouched. The first error found ends the parse.
bool parseLevel(const std::string& text, const std::string& file, LevelData* out, std::string* error) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    // Syntax errors and numbers beyond a double's range alike.
    return fail(error, file, "", std::string("not valid JSON: ") + e.what());
  }
  if (!doc.is_object()) return fail(error, file, "", "a level file must be a JSON object");
  static const std::set<std::string> kTopKeys = {"trackLength", "bossNumber", "playerNumber", "items", "name", "comment", "palette"};
  // Unknown keys are errors, so a misspelt optional key such as "pallete" is reported instead of
  // ignored. "name" and "comment" are accepted here but not read.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (!kTopKeys.count(it.key())) return fail(error, file, "", "unknown key \"" + it.key() + "\"");

  LevelData data;
  if (!readNumber(doc, "trackLength", &data.trackLength, true, file, "", error)) return false;
  if (data.trackLength <= 0.f) return fail(error, file, "", "\"trackLength\" must be above 0");
  if (!doc.contains("bossNumber")) return fail(error, file, "", "\"bossNumber\" is missing");
  if (!readCharacterNumber(doc, "bossNumber", &data.bossNumber, file, "", error)) return false;
  if (doc.contains("playerNumber")) {
    if (!readCharacterNumber(doc, "playerNumber", &data.playerNumber, file, "", error)) return false;
    data.hasPlayerNumber = true;
  }
  if (doc.contains("palette") && !ReadLevelPalette(doc["palette"], file, &data.palette, error)) return false;
  if (doc.contains("items")) {
    if (!doc["items"].is_array()) return fail(error, file, "", "\"items\" must be a list");
    static const std::set<std::string> kItemKeys = {"kind", "x", "z", "number", "reach", "omega", "speed", "name", "comment"};
    const std::string count = " of " + std::to_string(doc["items"].size());
    std::size_t index = 0;
    for (const json& j : doc["items"]) {
      const std::string where = "item " + std::to_string(++index) + count;
      if (!j.is_object()) return fail(error, file, where, "an item must be a JSON object");
      for (auto it = j.begin(); it != j.end(); ++it)
        if (!kItemKeys.count(it.key())) return fail(error, file, where, "unknown key \"" + it.key() + "\"");
      if (!j.contains("kind") || !j["kind"].is_string()) return fail(error, file, where, "\"kind\" must be a text");
      LevelItem item;
      const std::string kind = j["kind"].get<std::string>();
      // `item.kind` starts as Glove, so it cannot show by itself whether a name matched.
      bool known = false;
      for (const KindName& k : kKinds)
        if (kind == k.name) {
          item.kind = k.kind;
          known = true;
        }
      if (!known)
        return fail(error, file, where, "unknown kind '" + kind + "' (enemy, glove, saw, swing-saw, spin-saw, coin)");
      if (!readNumber(j, "z", &item.z, true, file, where, error) || !readNumber(j, "x", &item.x, false, file, where, error))
        return false;
      if (item.kind == LevelItem::Kind::Enemy) {
        if (!j.contains("number")) return fail(error, file, where, "an enemy needs a \"number\"");
        if (!readCharacterNumber(j, "number", &item.number, file, where, error)) return false;
      } else if (j.contains("number")) {
        return fail(error, file, where, "only enemies have a \"number\"");
      }
      if (!readNumber(j, "reach", &item.reach, false, file, where, error) ||
          !readNumber(j, "omega", &item.omega, false, file, where, error))
        return false;
      if (j.contains("speed")) {
        if (!readNumber(j, "speed", &item.speed, true, file, where, error)) return false;
        item.hasSpeed = true;
      }
      if ((j.contains("reach") || j.contains("omega")) && item.kind != LevelItem::Kind::SwingSaw)
        return fail(error, file, where, "only swing saws have \"reach\" and \"omega\"");
      if (j.contains("speed") && item.kind != LevelItem::Kind::SpinSaw)
        return fail(error, file, where, "only spin saws have a \"speed\"");
      // The default reach is -1, so the sign counts only when the key is present. As a given reach
      // is 0 or more, Place can take a negative one to mean that none was given.
      if (j.contains("reach") && item.reach < 0.f) return fail(error, file, where, "\"reach\" must be 0 or more");
      if (j.contains("name")) {
        if (!j["name"].is_string()) return fail(error, file, where, "\"name\" must be a text");
        item.name = j["name"].get<std::string>();
      }
      data.items.push_back(item);
    }
  }
  *out = std::move(data);
  return true;
}

void LevelLayout::declareFields(engine::FieldList<LevelLayout>& f) {
  f.add("levelFile", &LevelLayout::levelFile);
  f.add("enemyTemplate", &LevelLayout::enemyTemplate);
  f.add("gloveTemplate", &LevelLayout::gloveTemplate);
  f.add("sawTemplate", &LevelLayout::sawTemplate);
  f.add("swingSawTemplate", &LevelLayout::swingSawTemplate);
  f.add("spinSawTemplate", &LevelLayout::spinSawTemplate);
  f.add("coinTemplate", &LevelLayout::coinTemplate);
  f.add("goal", &LevelLayout::goal);
  f.add("arena", &LevelLayout::arena);
  f.add("floor", &LevelLayout::floor);
  f.add("boss", &LevelLayout::boss);
  f.add("player", &LevelLayout::player);
  f.add("arenaDistance", &LevelLayout::arenaDistance);
  f.add("floorMargin", &LevelLayout::floorMargin);
  f.add("renderSettings", &LevelLayout::renderSettings);
  f.add("skyCamera", &LevelLayout::skyCamera);
  f.add("trackLooks", &LevelLayout::trackLooks);
  f.add("railLooks", &LevelLayout::railLooks);
  f.add("waterLooks", &LevelLayout::waterLooks);
}

// A layout that succeeds does not clear this text; it stays until ClearLastFailure or a newer
// failure.
const std::string& LevelLayout::LastFailure() { return g_lastFailure; }
void LevelLayout::ClearLastFailure() { g_lastFailure.clear(); }
void LevelLayout::SetPlayFile(std::string path) { g_playFile = std::move(path); }
const std::string& LevelLayout::PlayFile() { return g_playFile; }

// The caller gets `error` bare, while the log and g_lastFailure carry the prefix. failedFile_ is
// left alone, so refusing a second level does not mark a laid-out track as failed.
LevelLayout::LayResult LevelLayout::Refuse(const std::string& error) {
  g_lastFailure = "cannot lay out the level: " + error;
  engine::log::error(g_lastFailure);
  return {LayResult::Kind::Failed, error};
}

// Uses up the track's one attempt: once failedFile_ is set, LayOut refuses later files, the same
// one included.
LevelLayout::LayResult LevelLayout::Fail(const std::string& file, const std::string& error) {
  failedFile_ = file;
  return Refuse(error);
}

engine::ObjectRef LevelLayout::TemplateFor(LevelItem::Kind kind) const {
  switch (kind) {
    case LevelItem::Kind::Enemy: return enemyTemplate;
    case LevelItem::Kind::Glove: return gloveTemplate;
    case LevelItem::Kind::Saw: return sawTemplate;
    case LevelItem::Kind::SwingSaw: return swingSawTemplate;
    case LevelItem::Kind::SpinSaw: return spinSawTemplate;
    case LevelItem::Kind::Coin: return coinTemplate;
  }
  return {};
}

// Before creation the name is only remembered, and a later call replaces it. The outcome then has
// to be read from LaidOut() or FailedFile(), since onCreate does the work.
LevelLayout::LayResult LevelLayout::Lay(const std::string& file) {
  if (!created_) {
    // What the track lays is created at the track's own place in the creation order.
    handedFile_ = file;
    return {LayResult::Kind::Waiting, ""};
  }
  return LayOut(file);
}

// A handed file takes precedence, and the authored one is not tried even if the handed one fails.
// The result can be dropped because LayOut has already logged and recorded any failure.
void LevelLayout::onCreate() {
  created_ = true;
  const std::string file = handedFile_.empty() ? levelFile : handedFile_;
  if (!file.empty()) (void)LayOut(file);
}

LevelLayout::LayResult LevelLayout::LayOut(const std::string& file) {
  // Repeating the file that was laid out reports success without building anything twice.
  if (laidOut_ && loadedFile_ == file) return {LayResult::Kind::Laid, ""};
  if (laidOut_ || !failedFile_.empty())
    return Refuse(file + ": '" + object().path() + "' has already " + (laidOut_ ? "laid out '" : "tried '") +
                  (laidOut_ ? loadedFile_ : failedFile_) + "', and a track lays one level");
  std::string text, error;
  LevelData data;
  if (!::Game::Scripts::Level::ReadLevelText(file, &text, &error) || !parseLevel(text, file, &data, &error))
    return Fail(file, error);
  // All templates are checked before the scene is touched, so a missing one cannot leave half a
  // level behind.
  for (std::size_t i = 0; i < data.items.size(); ++i)
    if (!TemplateFor(data.items[i].kind))
      return Fail(file, file + ": item " + std::to_string(i + 1) + " of " + std::to_string(data.items.size()) + ": '" +
                            object().path() + "' has no template for kind '" + levelItemKindName(data.items[i].kind) + "'");

  // Nothing below returns a failure. The state is set first, so handlers that run as the copies
  // are created find LaidOut() and Data() already filled in.
  data_ = data;
  loadedFile_ = file;
  laidOut_ = true;

  if (auto* b = boss.get()) b->InitHp(data.bossNumber);
  if (auto* p = player.get(); p && data.hasPlayerNumber) p->InitHp(data.playerNumber);
  auto setZ = [](engine::ObjectRef ref, float z) {
    if (engine::Transform* t = ref.transform()) {
      engine::Vec3 local = t->localPosition();
      t->setLocalPosition({local.x, local.y, z});
    }
  };
  setZ(goal, data.trackLength);
  setZ(arena, data.trackLength + arenaDistance);
  // With the default distances a track of 200 has its arena at z = 208 and its floor centred at
  // 100 with a z scale of 200 + 2 * 10 + 8 = 228. The authored z scale is replaced, not
  // multiplied.
  if (engine::Transform* t = floor.transform()) {
    const engine::Vec3 local = t->localPosition();
    const engine::Vec3 scale = t->localScale();
    t->setLocalPosition({local.x, local.y, data.trackLength * 0.5f});
    t->setLocalScale({scale.x, scale.y, data.trackLength + 2.f * floorMargin + arenaDistance});
  }

  ApplyLevelPalette(data.palette, {.settings = renderSettings.get(),
                                   .camera = skyCamera.get(),
                                   .track = &trackLooks,
                                   .rails = &railLooks,
                                   .water = &waterLooks});

  // The count includes items with a name of their own: if the second of three saws is named, the
  // third still gets number 3.
  std::map<LevelItem::Kind, int> serials;
  for (const LevelItem& item : data.items)
    if (const engine::Object* original = TemplateFor(item.kind).get()) Place(item, *original, ++serials[item.kind]);
  return {LayResult::Kind::Laid, ""};
}

void LevelLayout::Place(const LevelItem& item, const engine::Object& original, int serial) {
  // The copy is made in the template store, where nothing is active and no handler runs, and
  // given the item's values there; moved onto the track it becomes active and is created, so
  // that its creation, and the trace lines it writes, already see its name, place and number.
  engine::Object& copy = engine().instantiate(original, nullptr, engine().templateStore());
  copy.setName(item.name.empty() ? original.name() + " " + std::to_string(serial) : item.name);
  copy.transform().setLocalPosition({item.x, original.transform().localPosition().y, item.z});
  // Each kind looks for the one component it sets (a look through the copy's subtree costs a
  // walk of it, for each of the level's items).
  if (item.kind == LevelItem::Kind::Enemy)
    if (auto* enemy = copy.get<Game::Scripts::Character::Enemy>()) enemy->InitHp(item.number);
  if (item.kind == LevelItem::Kind::SwingSaw)
    if (auto* swing = copy.getInChildren<Game::Scripts::Oscillator>(true)) {
      // The authored direction gives the axis of the swing; the level gives its reach.
      const float len = swing->directer.length();
      // Dividing by the length makes direction times amplitude as long as the reach: a length of 2
      // and a reach of 1.5 give 0.75. The test on `len` avoids a division by zero.
      if (item.reach >= 0.f && len > 0.f) swing->amplitude = item.reach / len;
      if (item.omega >= 0.f) swing->omega = item.omega;
    }
  // hasSpeed decides, not the value, so a given speed of 0 replaces the template's.
  if (item.kind == LevelItem::Kind::SpinSaw && item.hasSpeed)
    if (auto* rotor = copy.getInChildren<Game::Scripts::Rotor>(true)) rotor->speed = item.speed;
  copy.transform().setParent(&transform(), false);
}

}  // namespace Game::Scripts::Level
