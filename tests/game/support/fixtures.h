// Small scene files for game tests, as JSON text.
//
// playerScene(): a level, a main camera, a main canvas (lose screen, hint, level-up label with
// its animator), the player (driver first, then its body with its one collider, label, glove,
// particles)
// and a boss, with `extra` objects appended at the end of the root list. The player runs along
// +z from the origin; items placed ahead at x 0 are run into.
#pragma once

#include <string>

namespace gametest {

struct PlayerSceneOptions {
  int playerHp = 10;
  int bossHp = 100;
  bool withBoss = true;
  bool withLevel = true;
  bool withCameras = true;   // "Boss Cam" and "Character Cam"
  float runRange = 3.f;
  float jumpHeight = 2.f;
  std::string extra;         // more root objects, comma-led: ", {...}, {...}"
};

std::string playerScene(const PlayerSceneOptions& options = {});

// An enemy object (tag "Enemy", driver, trigger box, world canvas, label with a backing image).
// It uses the local ids idBase (the object), idBase + 1 (driver) and idBase + 2 (label).
std::string enemyObject(const std::string& name, int hp, float x, float z, int idBase = 500);
// A glove pickup (tag "Glove", trigger box).
std::string gloveObject(const std::string& name, float x, float z);
// A saw (tag "Saw"): a solid box for its own damage and a slightly smaller trigger box inside it
// for the player's rule, so that the damage comes first and the rule leaves the number at 0.
std::string sawObject(const std::string& name, float x, float z, int damage = 2);

}  // namespace gametest
