/*
 * Renders each recipe to mono samples and adds the clip to the global library under a path built
 * from the recipe's name, so it must run before the game looks its sounds up.
 */
#include "app/web/generated_sounds.h"

#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_library.h"
#include "recipes.h"

namespace app::web {

int addGeneratedSounds() {
  int added = 0;
  for (const sfx::Recipe& recipe : sfx::recipes()) {
    auto clip = std::make_shared<engine::audio::AudioClip>();
    clip->path = std::string("sounds/") + recipe.name + ".wav";
    clip->name = engine::audio::clipNameOf(clip->path);
    clip->sampleRate = recipe.rate;
    clip->channels = 1;
    clip->samples = sfx::renderPcm(recipe);
    engine::audio::AudioClips::global().add(clip->path, std::move(clip));
    ++added;
  }
  return added;
}

}  // namespace app::web
