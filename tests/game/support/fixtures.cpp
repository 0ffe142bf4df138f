/*
 * Builds the JSON text of small test scenes by filling percent-marked placeholders in raw string
 * templates. The scene builder returns a whole document, while the enemy, glove and saw builders
 * each return one bare object with no comma around it. A caller joins such objects with a leading
 * ", " and passes them in as the extra part of the scene options. Nothing is parsed or escaped
 * here, so a misplaced comma or a quote inside a name shows up only when the text is loaded.
 */
#include "tests/game/support/fixtures.h"

namespace gametest {

namespace {

// The search resumes behind the inserted text, so a replacement that contains the placeholder is
// not expanded again and the loop ends. The placeholder must not be empty: an empty one matches at
// each position and the loop would never finish.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

// Gives fixed notation with six decimals, so 2 becomes 2.000000. That stays a valid JSON number,
// but digits past the sixth decimal are lost.
std::string num(float v) {
  std::string s = std::to_string(v);
  return s;
}

}  // namespace

// Ids 100 to 105, 200 to 202, 300 and 302 are used by the scene itself, so ids in the extra
// objects have to stay clear of them.
std::string playerScene(const PlayerSceneOptions& o) {
  // Carries its own trailing comma because objects follow it; left out, it leaves no stray comma
  // behind.
  std::string level = o.withLevel ? R"({"name": "Level", "components": [{"type": "Level"}]},)" : "";
  std::string cams = o.withCameras ? R"(
    {"name": "Character Cam", "tag": "Character Cam", "position": [0, 6, -9],
     "components": [{"type": "FollowRig", "fields": {"follow": {"ref": 100}, "offset": [0, 6, -9], "priority": 20}}]},
    {"name": "Boss Cam", "tag": "Boss Cam", "position": [0, 8, 190],
     "components": [{"type": "FollowRig", "fields": {"priority": 10}}]},)"
                                   : "";
  // Here the comma leads, since the boss comes after the player, the last object that is always
  // present. The extra text follows the same pattern and must be empty or begin with a comma.
  std::string boss = o.withBoss ? R"(,
    {"name": "Boss", "tag": "Boss", "position": [0, 0, 300],
     "components": [{"type": "Animator"}, {"type": "AnimatorCharacter", "id": 300},
                    {"type": "Enemy", "fields": {"currentHp": %BOSSHP%, "text": {"ref": 302}, "animator": {"ref": 300}}}],
     "children": [{"name": "Label Canvas", "components": [{"type": "Canvas", "fields": {"renderMode": 1}}],
                   "children": [{"name": "Label", "id": 302, "components": [{"type": "Text"}]}]}]})"
                                : "";
  std::string s = R"({"objects": [
    %LEVEL%
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -10],
     "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
    %CAMS%
    {"name": "Canvas", "tag": "MainCanvas", "components": [{"type": "Canvas"}],
     "children": [
       {"name": "Lose", "id": 200, "components": [{"type": "Canvas", "fields": {"sortingOrder": 5}}],
        "children": [{"name": "Lose Text", "components": [{"type": "Text", "fields": {"text": "You lose"}}]}]},
       {"name": "TapFast", "id": 201, "components": [{"type": "Text", "fields": {"text": "TAP FAST!"}}]},
       {"name": "LvUp", "id": 202, "components": [{"type": "Text"}, {"type": "Animator"}]}
     ]},
    {"name": "Player", "id": 100, "tag": "Player",
     "components": [
       {"type": "Animator"},
       {"type": "AnimatorCharacter", "id": 101},
       {"type": "Rigidbody", "fields": {"isKinematic": true}},
       {"type": "BoxCollider", "fields": {"size": [1, 2, 1], "center": [0, 1, 0]}},
       {"type": "Canvas", "fields": {"renderMode": 1}},
       {"type": "Player", "fields": {
          "currentHp": %HP%, "text": {"ref": 102}, "animator": {"ref": 101}, "glove": {"ref": 103},
          "runRange": %RUNRANGE%, "jumpHeight": %JUMP%,
          "particleGlove": {"ref": 104}, "particleLevelUp": {"ref": 105},
          "textLvUp": {"ref": 202}, "tapFast": {"ref": 201}, "loseUI": {"ref": 200},
          "gloveMaxScale": 2,
          "test": {"template": "templates/player_marker.json"}}}
     ],
     "children": [
       {"name": "Label", "id": 102, "position": [0, 2.4, 0], "components": [{"type": "Text"}]},
       {"name": "Glove", "id": 103, "position": [0.4, 1, 0.3], "scale": [1, 1, 1]},
       {"name": "FxGlove", "id": 104, "components": [{"type": "ParticleSystem"}]},
       {"name": "FxLevelUp", "id": 105, "components": [{"type": "ParticleSystem"}]}
     ]}
    %BOSS%
    %EXTRA%
  ]})";
  // The blocks go in before the numbers because the boss block brings its own %BOSSHP% with it;
  // filled the other way round, that placeholder would survive into the JSON. The extra text is
  // also in place by then, so number placeholders written in it are filled too.
  s = replaceAll(s, "%LEVEL%", level);
  s = replaceAll(s, "%CAMS%", cams);
  s = replaceAll(s, "%BOSS%", boss);
  s = replaceAll(s, "%EXTRA%", o.extra);
  s = replaceAll(s, "%HP%", std::to_string(o.playerHp));
  s = replaceAll(s, "%BOSSHP%", std::to_string(o.bossHp));
  s = replaceAll(s, "%RUNRANGE%", num(o.runRange));
  s = replaceAll(s, "%JUMP%", num(o.jumpHeight));
  return s;
}

// Takes three consecutive ids from idBase: the object, its AnimatorCharacter and its label. With
// idBase 500 these are 500, 501 and 502, so several enemies in one scene need bases at least three
// apart.
std::string enemyObject(const std::string& name, int hp, float x, float z, int idBase) {
  std::string s = R"({"name": "%NAME%", "id": %ID0%, "tag": "Enemy", "position": [%X%, 0, %Z%],
     "components": [{"type": "Animator"}, {"type": "AnimatorCharacter", "id": %ID1%},
                    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 2, 1], "center": [0, 1, 0]}},
                    {"type": "Canvas", "fields": {"renderMode": 1}},
                    {"type": "Enemy", "fields": {"currentHp": %HP%, "text": {"ref": %ID2%}, "animator": {"ref": %ID1%}}}],
     "children": [{"name": "Label", "id": %ID2%, "position": [0, 2.4, 0], "components": [{"type": "Image"}, {"type": "Text"}]}]})";
  s = replaceAll(s, "%ID0%", std::to_string(idBase));
  // Occurs twice, as the component's id and as the animator reference to it, and both must get the
  // same number. The label's id works the same way.
  s = replaceAll(s, "%ID1%", std::to_string(idBase + 1));
  s = replaceAll(s, "%ID2%", std::to_string(idBase + 2));
  s = replaceAll(s, "%NAME%", name);
  s = replaceAll(s, "%HP%", std::to_string(hp));
  s = replaceAll(s, "%X%", num(x));
  s = replaceAll(s, "%Z%", num(z));
  return s;
}

// The trigger is 0.8 high around y 1, so it spans 0.6 to 1.4, inside the player's box of 0 to 2.
// It has no id, so nothing can refer to it by one.
std::string gloveObject(const std::string& name, float x, float z) {
  std::string s = R"({"name": "%NAME%", "tag": "Glove", "position": [%X%, 0, %Z%],
     "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.8, 0.8, 0.8], "center": [0, 1, 0]}}]})";
  s = replaceAll(s, "%NAME%", name);
  s = replaceAll(s, "%X%", num(x));
  return replaceAll(s, "%Z%", num(z));
}

// Has two boxes, a solid one and a slightly smaller trigger inside it: 0.9 against 1 in width and
// 0.2 against 0.3 in depth.
std::string sawObject(const std::string& name, float x, float z, int damage) {
  std::string s = R"({"name": "%NAME%", "tag": "Saw", "position": [%X%, 0, %Z%],
     "components": [{"type": "BoxCollider", "fields": {"size": [1, 1.5, 0.3], "center": [0, 0.75, 0]}},
                    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.9, 1.4, 0.2], "center": [0, 0.75, 0]}},
                    {"type": "Saw", "fields": {"damage": %DMG%}}]})";
  s = replaceAll(s, "%NAME%", name);
  s = replaceAll(s, "%X%", num(x));
  s = replaceAll(s, "%Z%", num(z));
  return replaceAll(s, "%DMG%", std::to_string(damage));
}

}  // namespace gametest
