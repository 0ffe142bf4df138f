// The game's sound effects and music as recipes of notes, and their rendering to WAV bytes.
//
// Shared by the build-time generator (plumvane-sfxgen writes the files) and the browser page,
// which renders the same recipes at load instead of downloading the files: the same code
// makes the same samples, and a recipe costs far fewer bytes than its sound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "synth.h"

namespace sfx {

struct Recipe {
  const char* name;  // the file is sounds/<name>.wav
  double seconds;
  int rate;
  std::function<void(Buffer&)> build;
};

const std::vector<Recipe>& recipes();

// The recipe's sound, normalised as the game expects: 16-bit mono samples at recipe.rate.
std::vector<std::int16_t> renderPcm(const Recipe& recipe);
// The same as a WAV file.
std::vector<unsigned char> renderWav(const Recipe& recipe);

}  // namespace sfx
