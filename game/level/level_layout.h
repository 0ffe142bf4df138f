// LevelLayout: lays a level out from a level file, so that levels are data.
//
// A level file (content/levels/*.json, described in content/levels/README.md) gives the track's
// length (the goal's z), the boss's number, optionally the player's starting number and the
// level's palette of colours (level_palette.h), and a list of items, each a kind, a place (x
// across the track, z along it) and, for enemies, a number:
//
//   {"trackLength": 200, "bossNumber": 100, "playerNumber": 1,
//    "items": [{"kind": "glove", "z": 15, "x": -2},
//              {"kind": "enemy", "z": 30, "x": 0, "number": 1},
//              {"kind": "swing-saw", "z": 125, "x": -1, "reach": 1.5, "omega": 2},
//              {"kind": "spin-saw", "z": 60, "x": 0, "speed": 240},
//              {"kind": "saw", "z": 140, "x": 2.2}, {"kind": "coin", "z": 25, "x": 0}]}
//
// Which level: the one handed over with Lay (the game flow hands the track its level), else the
// authored `levelFile`; the file is found by name through level_source.h (a content file, a
// generated level "generated:12", or text handed in by the program). A track lays one level, at
// its creation or, handed one after it, at the hand-over; what it lays is created at that moment.
//
// Each item is a copy of the template authored for its kind, made a child of this object at
// (x, the template's own height, z) and named after the template with a running number per
// kind ("Enemy 3"); the copy has its name, place and values before its creation handlers run,
// and the template is left as it was. The goal is put at z = trackLength, the arena
// `arenaDistance` beyond it, and the floor stretched over the whole track.
//
// Failure: a file that cannot be read or is wrong in any item is logged as one error naming
// the file, the item and the field, and nothing of it is laid out (the scene's own objects
// stay as authored). A kind without a template is such an error too.
#pragma once

#include <string>
#include <vector>

#include "game/level/level_palette.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"

namespace Game::Scripts::Character {
class Enemy;
class Player;
}  // namespace Game::Scripts::Character

namespace Game::Scripts::Level {

// The largest boss, player or enemy number a level file may give (content/levels/README.md).
inline constexpr int kMaxLevelNumber = 1'000'000'000;

struct LevelItem {
  enum class Kind { Enemy, Glove, Saw, SwingSaw, SpinSaw, Coin };
  Kind kind = Kind::Glove;
  float x = 0.f;
  float z = 0.f;
  int number = 0;        // enemies
  float reach = -1.f;    // swing saws: half the swing across the track; < 0 keeps the template's
  float omega = -1.f;    // swing saws: radians per second; < 0 keeps the template's
  float speed = 0.f;     // spin saws: degrees per second; 0 keeps the template's
  bool hasSpeed = false;
  std::string name;      // optional name of the copy
};

struct LevelData {
  float trackLength = 0.f;
  int bossNumber = 0;
  bool hasPlayerNumber = false;
  int playerNumber = 0;
  std::vector<LevelItem> items;
  LevelPalette palette;  // colours of the level's looks (level_palette.h); none given: the scene's
};

// Reads a level file's text; `file` names it in messages. Items are named in messages as a
// person counts them, "item 1 of 6" being the first in the file.
[[nodiscard]] bool parseLevel(const std::string& text, const std::string& file, LevelData* out, std::string* error);
const char* levelItemKindName(LevelItem::Kind kind);

class LevelLayout : public engine::Component {
  ENGINE_COMPONENT(LevelLayout)
 public:
  static void declareFields(engine::FieldList<LevelLayout>& f);

  void onCreate() override;

  // What became of a level handed to the track.
  struct LayResult {
    enum class Kind {
      Laid,     // laid out now, or laid out already
      Waiting,  // the track is not created yet: it lays this level, not its own, when it is
      Failed,   // nothing laid; `error` names the file, the item and the field (and is logged)
    };
    Kind kind = Kind::Waiting;
    std::string error;
  };
  // Hands the track the level `file` (a name for level_source.h). A track that has laid or tried
  // a level already lays no other: handed another, it fails and changes nothing. Main thread.
  LayResult Lay(const std::string& file);
  // A level file on disk, named by the person running the game (the runner's --level), that
  // the game flow plays at every level; its text is handed in through ProvideLevelText
  // (level_source.h) by whoever read it. Empty: none, the levels come from the content.
  static void SetPlayFile(std::string path);
  static const std::string& PlayFile();
  // The error of the latest layout that failed in this process ("" if none since the clear):
  // what lets a run stop at once, and with a failure, on a level that cannot be played.
  static const std::string& LastFailure();
  static void ClearLastFailure();

  // Authored.
  std::string levelFile;  // laid at creation when no level was handed over before; "": none
  engine::ObjectRef enemyTemplate;
  engine::ObjectRef gloveTemplate;
  engine::ObjectRef sawTemplate;
  engine::ObjectRef swingSawTemplate;
  engine::ObjectRef spinSawTemplate;
  engine::ObjectRef coinTemplate;
  engine::ObjectRef goal;
  engine::ObjectRef arena;
  engine::ObjectRef floor;
  engine::Ref<Game::Scripts::Character::Enemy> boss;
  engine::Ref<Game::Scripts::Character::Player> player;
  float arenaDistance = 8.f;
  float floorMargin = 10.f;  // floor beyond each end of the track
  // What the level's palette paints (level_palette.h).
  engine::Ref<engine::RenderSettings> renderSettings;
  engine::Ref<engine::Camera> skyCamera;
  std::vector<engine::Ref<engine::MeshRenderer>> trackLooks;
  std::vector<engine::Ref<engine::MeshRenderer>> railLooks;
  std::vector<engine::Ref<engine::MeshRenderer>> waterLooks;

  // What was laid out, for tests and the bot.
  bool LaidOut() const { return laidOut_; }
  const LevelData& Data() const { return data_; }
  const std::string& LoadedFile() const { return loadedFile_; }
  // The file this track tried to lay out and could not (its error already logged), or "".
  const std::string& FailedFile() const { return failedFile_; }

 private:
  LayResult LayOut(const std::string& file);
  LayResult Fail(const std::string& file, const std::string& error);
  LayResult Refuse(const std::string& error);
  engine::ObjectRef TemplateFor(LevelItem::Kind kind) const;
  void Place(const LevelItem& item, const engine::Object& original, int serial);

  bool created_ = false;
  std::string handedFile_;  // handed over before the track's creation
  bool laidOut_ = false;
  LevelData data_;
  std::string loadedFile_;
  std::string failedFile_;
};

}  // namespace Game::Scripts::Level
