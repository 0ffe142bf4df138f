/*
 * Reads a level's optional colours from JSON and puts them on the scene. ReadLevelPalette checks
 * the object and fills a LevelPalette in which an absent colour stays empty. ApplyLevelPalette
 * writes only the colours that are set, to targets that may be null. The palette alone carries the
 * result from one to the other.
 */
#include "game/level/level_palette.h"

#include <nlohmann/json.hpp>

#include "platform/core/field_traits.h"

namespace Game::Scripts::Level {
namespace {

// A palette holds plain colours: nothing in it refers to objects or templates.
class NoReferences final : public engine::FieldReadContext {
 public:
  // The colour reader has to be given a FieldReadContext; this one answers every lookup with
  // failure.
  bool resolveObject(long long, engine::ObjectId*) override { return false; }
  bool resolveComponent(long long, engine::Component* (*)(engine::Object&),
                        engine::ComponentId*) override {
    return false;
  }
  bool loadTemplate(const std::string&, engine::ObjectId*, std::string*) override { return false; }
};

// Ties a JSON key to the LevelPalette member it fills, so one loop serves all the colours.
struct PaletteKey {
  const char* name;
  std::optional<engine::Color> LevelPalette::*colour;
};
constexpr PaletteKey kKeys[] = {
    {"sky", &LevelPalette::sky},   {"track", &LevelPalette::track}, {"rails", &LevelPalette::rails},
    {"fog", &LevelPalette::fog},   {"water", &LevelPalette::water},
};

// A null list or an absent colour paints nothing, and a reference that yields null is passed over.
void paint(const std::vector<engine::Ref<engine::MeshRenderer>>* looks, const std::optional<engine::Color>& colour) {
  if (!looks || !colour) return;
  for (const engine::Ref<engine::MeshRenderer>& look : *looks)
    if (engine::MeshRenderer* r = look.get()) r->color = *colour;
}

}  // namespace

// Parses into a local, so an error leaves `*out` alone. Success replaces it whole: colours it held
// before do not survive.
bool ReadLevelPalette(const nlohmann::json& palette, const std::string& file, LevelPalette* out, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = file + ": palette: " + what;
    return false;
  };
  if (!palette.is_object()) return fail("must be a JSON object of colours");
  LevelPalette read;
  NoReferences noReferences;
  for (auto it = palette.begin(); it != palette.end(); ++it) {
    const PaletteKey* key = nullptr;
    for (const PaletteKey& k : kKeys)
      if (it.key() == k.name) key = &k;
    if (!key) return fail("unknown key \"" + it.key() + "\" (sky, track, rails, fog, water)");
    engine::Color colour;
    std::string why;
    if (!engine::FieldTraits<engine::Color>::read(it.value(), colour, noReferences, &why))
      return fail("\"" + it.key() + "\": " + why);
    read.*(key->colour) = colour;
  }
  *out = read;
  return true;
}

void ApplyLevelPalette(const LevelPalette& palette, const PaletteTargets& targets) {
  if (engine::RenderSettings* s = targets.settings) {
    if (palette.sky) s->clearColor = *palette.sky;
    if (palette.fog) s->fogColor = *palette.fog;
  }
  if (engine::Camera* c = targets.camera; c && palette.sky) c->backgroundColor = *palette.sky;
  paint(targets.track, palette.track);
  paint(targets.rails, palette.rails);
  paint(targets.water, palette.water);
}

}  // namespace Game::Scripts::Level
