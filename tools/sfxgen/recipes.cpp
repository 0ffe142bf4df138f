/*
 * Keeps a table of named sounds, each a length, a sample rate and a function that adds notes to a
 * buffer, and turns an entry into samples or a WAV file. renderPcm gives the recipe a fresh Buffer
 * to fill, then scales and converts it; renderWav puts a header with the same rate before those
 * samples. No state passes between recipes, so their order in the table does not change how they
 * sound.
 */
#include "recipes.h"

#include <initializer_list>

namespace sfx {

namespace {

// The music passes 11025 instead, so its eight seconds take 88200 samples rather than 176400.
constexpr int kRate = 22050;

// Each note lasts 1.6 steps, so it still sounds for 0.6 of a step under the next one. With a step
// of 0.12, five notes start at 0 to 0.48 and the last ends at 0.672, which the recipe's seconds
// must cover or the tail is cut.
void arpeggio(Buffer& b, double start, double step, std::initializer_list<int> notes, Wave wave, double volume) {
  double t = start;
  for (int n : notes) {
    b.add({.start = t, .length = step * 1.6, .fromHz = noteHz(n), .toHz = noteHz(n), .wave = wave, .volume = volume});
    t += step;
  }
}

}  // namespace

const std::vector<Recipe>& recipes() {
  static const std::vector<Recipe> list = {
      {"glove", 0.35, kRate, [](Buffer& b) {
         b.add({.start = 0, .length = 0.3, .fromHz = 420, .toHz = 1260, .wave = Wave::Triangle, .volume = 0.6});
         b.add({.start = 0.05, .length = 0.25, .fromHz = 840, .toHz = 1680, .wave = Wave::Sine, .volume = 0.3});
       }},
      {"coin", 0.3, kRate, [](Buffer& b) {
         b.add({.start = 0, .length = 0.08, .fromHz = noteHz(83), .toHz = noteHz(83), .wave = Wave::Square, .volume = 0.35});
         b.add({.start = 0.07, .length = 0.22, .fromHz = noteHz(88), .toHz = noteHz(88), .wave = Wave::Square, .volume = 0.35, .release = 0.15});
       }},
      {"hit", 0.25, kRate, [](Buffer& b) {
         b.add({.start = 0, .length = 0.12, .fromHz = 200, .toHz = 60, .wave = Wave::Sine, .volume = 0.9, .release = 0.08});
         // Noise ignores pitch; equal values merely skip the glide arithmetic.
         b.add({.start = 0, .length = 0.1, .fromHz = 1, .toHz = 1, .wave = Wave::Noise, .volume = 0.4, .release = 0.08});
       }},
      {"boss_hit", 0.4, kRate, [](Buffer& b) {
         b.add({.start = 0, .length = 0.3, .fromHz = 140, .toHz = 40, .wave = Wave::Sine, .volume = 1.0, .release = 0.2});
         b.add({.start = 0, .length = 0.18, .fromHz = 1, .toHz = 1, .wave = Wave::Noise, .volume = 0.5, .release = 0.12});
         b.add({.start = 0.02, .length = 0.2, .fromHz = 320, .toHz = 120, .wave = Wave::Square, .volume = 0.15});
       }},
      {"step", 0.08, kRate, [](Buffer& b) {
         b.add({.start = 0, .length = 0.06, .fromHz = 1, .toHz = 1, .wave = Wave::Noise, .volume = 0.25, .release = 0.05});
       }},
      {"jump", 0.35, kRate, [](Buffer& b) {
         b.add({.start = 0, .length = 0.3, .fromHz = 220, .toHz = 660, .wave = Wave::Square, .volume = 0.3, .release = 0.1});
       }},
      {"saw", 0.4, kRate, [](Buffer& b) {
         b.add({.start = 0, .length = 0.35, .fromHz = 900, .toHz = 700, .wave = Wave::Saw, .volume = 0.4, .release = 0.15});
         b.add({.start = 0, .length = 0.35, .fromHz = 1, .toHz = 1, .wave = Wave::Noise, .volume = 0.3, .release = 0.15});
       }},
      {"win", 1.2, kRate, [](Buffer& b) { arpeggio(b, 0, 0.12, {72, 76, 79, 84, 88}, Wave::Triangle, 0.5); }},
      {"lose", 1.2, kRate, [](Buffer& b) {
         arpeggio(b, 0, 0.22, {67, 63, 60}, Wave::Square, 0.3);
         // Starts at 0.66, three steps of 0.22, where a fourth arpeggio note would fall.
         b.add({.start = 0.66, .length = 0.5, .fromHz = noteHz(55), .toHz = noteHz(50), .wave = Wave::Square, .volume = 0.3, .release = 0.3});
       }},
      {"click", 0.06, kRate, [](Buffer& b) {
         b.add({.start = 0, .length = 0.04, .fromHz = 1800, .toHz = 1200, .wave = Wave::Sine, .volume = 0.5, .release = 0.03});
       }},
      {"music", 8.0, 11025, [](Buffer& b) {
         // Two bars of a light loop: bass on the beat, a melody above, a soft hat.
         const int bass[] = {48, 48, 55, 55, 45, 45, 53, 55};
         const int melody[] = {72, 74, 76, 79, 76, 74, 72, 67, 69, 72, 74, 72, 69, 67, 64, 67};
         for (int i = 0; i < 8; ++i)
           b.add({.start = i * 1.0, .length = 0.9, .fromHz = noteHz(bass[i]), .toHz = noteHz(bass[i]), .wave = Wave::Triangle, .volume = 0.45, .release = 0.2});
         for (int i = 0; i < 16; ++i)
           b.add({.start = i * 0.5, .length = 0.42, .fromHz = noteHz(melody[i]), .toHz = noteHz(melody[i]), .wave = Wave::Square, .volume = 0.12, .release = 0.12});
         // Hats fall between the melody's half-second starts. The last ends at 7.915, the last
         // melody note at 7.92 and the last bass note at 7.9, so the sound is silent before it
         // wraps at 8.0.
         for (int i = 0; i < 32; ++i)
           b.add({.start = i * 0.25 + 0.125, .length = 0.04, .fromHz = 1, .toHz = 1, .wave = Wave::Noise, .volume = 0.06, .release = 0.03});
       }},
  };
  return list;
}

// Scaling must follow the whole build, since mixed notes can sum above 1 and pcm16 would clip
// them. It also makes volumes relative within a recipe: a lone note at 0.3 peaks as high as one at
// 0.5.
std::vector<std::int16_t> renderPcm(const Recipe& recipe) {
  Buffer buffer(recipe.seconds, recipe.rate);
  recipe.build(buffer);
  buffer.normalise(0.8);
  return buffer.pcm16();
}

std::vector<unsigned char> renderWav(const Recipe& recipe) { return wavBytes(renderPcm(recipe), recipe.rate); }

}  // namespace sfx
