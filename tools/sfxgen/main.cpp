// plumvane-sfxgen OUTPUT_DIR: writes the game's sound effects and music as WAV files.
//
// Each sound is a short recipe of notes (recipes.cpp). They are made at build time rather than
// committed, so the repository holds the recipe, and a change to a sound is a change to that file.
#include <cstdio>
#include <string>
#include <vector>

#include "recipes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: plumvane-sfxgen OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const sfx::Recipe& r : sfx::recipes()) {
    const std::vector<unsigned char> bytes = sfx::renderWav(r);
    const std::string path = dir + "/" + r.name + ".wav";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
      std::fprintf(stderr, "plumvane-sfxgen: cannot write %s\n", path.c_str());
      if (f) std::fclose(f);
      return 1;
    }
    std::fclose(f);
  }
  return 0;
}
