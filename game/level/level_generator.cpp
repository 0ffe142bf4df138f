#include "game/level/level_generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "game/level/level_layout.h"
#include "game/level/level_themes.h"

namespace Game::Scripts::Level {

namespace {

// A small integer generator (SplitMix64): the same stream on every platform and compiler.
class Stream {
 public:
  explicit Stream(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number from lo to hi, both included.
  int range(int lo, int hi) { return hi <= lo ? lo : lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
  bool chance(int percent) { return range(0, 99) < percent; }

 private:
  std::uint64_t state_;
};

int lerp(int easy, int hard, int intensity) { return easy + (hard - easy) * intensity / kMaxIntensity; }

// Tenths as the text of a JSON number: 25 -> "2.5", -20 -> "-2", -5 -> "-0.5". Written with
// snprintf of whole numbers: no float is ever formatted.
std::string tenths(int v) {
  const int a = std::abs(v);
  char text[32];
  if (a % 10)
    std::snprintf(text, sizeof text, "%s%d.%d", v < 0 ? "-" : "", a / 10, a % 10);
  else
    std::snprintf(text, sizeof text, "%s%d", v < 0 ? "-" : "", a / 10);
  return text;
}

std::string hundredths(int v) {
  char text[32];
  if (v % 10)
    std::snprintf(text, sizeof text, "%d.%02d", v / 100, v % 100);
  else if (v % 100)
    std::snprintf(text, sizeof text, "%d.%d", v / 100, (v % 100) / 10);
  else
    std::snprintf(text, sizeof text, "%d", v / 100);
  return text;
}

struct Item {
  std::string_view kind;
  int z = 0, x = 0;       // tenths
  long long number = 0;   // enemies
  int reach = 0, omega = 0, speed = 0;
};

std::string itemText(const Item& i) {
  std::string s = "{\"kind\": \"";
  s.append(i.kind).append("\", \"z\": ").append(tenths(i.z)).append(", \"x\": ").append(tenths(i.x));
  if (i.kind == "enemy") s.append(", \"number\": ").append(std::to_string(i.number));
  if (i.kind == "swing-saw") s.append(", \"reach\": ").append(tenths(i.reach)).append(", \"omega\": ").append(hundredths(i.omega));
  if (i.kind == "spin-saw") s.append(", \"speed\": ").append(std::to_string(i.speed));
  return s.append("}");
}

// The smallest gain in percent, from lo to hi, with which `rows` more enemy rows take `number`
// to `target` or beyond; hi when even that falls short.
int gainToReach(long long number, long long target, int rows, int lo, int hi) {
  for (int k = lo; k < hi; ++k) {
    long long n = number;
    for (int r = 0; r < rows && n < target; ++r) n += std::max(1LL, n * k / 100);
    if (n >= target) return k;
  }
  return hi;
}

// Far enough apart that the runner (1 wide) never touches two items of a row at once.
constexpr int kLanes[3] = {-23, 0, 23};

}  // namespace

GeneratorKnobs generatorKnobs(int levelNumber) {
  // The first guess: an intensity a little below the figure meant, which the measured choice
  // then corrects.
  const GeneratorKnobs k = generatorKnobs(levelNumber, 0);
  return generatorKnobs(levelNumber, (k.figureMin + k.figureMax) / 2 - 5);
}

GeneratorKnobs generatorKnobs(int levelNumber, int intensity) {
  GeneratorKnobs k;
  const int n = std::max(levelNumber, kFirstGeneratedLevel);
  k.band = (n - kFirstGeneratedLevel) / 5;
  k.step = (n - kFirstGeneratedLevel) % 5;
  // The band's easy level has exactly the band's starting figure, so that no later band's
  // levels fall below it; the others lie around a target that rises through the band.
  const int start = std::min(kHardestBandStart, kFirstBandStart + 5 * (k.band / 2));
  const int target = start + 5 * k.step;  // figureMin..figureMax are centred on it
  k.figureMin = k.step == 0 ? start : std::max(start, target - 5);
  k.figureMax = k.step == 0 ? start : target + 5;
  k.intensity = std::clamp(intensity, 0, kMaxIntensity);
  const int d = k.intensity;
  const bool shortLevel = k.step == 0;
  k.trackLength = shortLevel ? 2600 + 10 * d : 3000 + 20 * d;
  k.rowSpacing = lerp(135, 100, d) + (shortLevel ? 10 : 0);
  k.oneLaneRowsPercent = lerp(15, 60, d);
  k.farSwitchPercent = lerp(10, 70, d);
  k.hazardRowsPercent = lerp(25, 40, d);
  k.trapMinPercent = lerp(150, 104, d);
  k.trapMaxPercent = lerp(260, 135, d);
  k.decoyMaxPercent = lerp(30, 60, d);
  k.maxGainPercent = lerp(70, 90, d);
  k.swingOmega = lerp(150, 330, d);
  k.swingReach = lerp(12, 16, d);
  k.spinSpeed = lerp(180, 420, d);
  k.coinTrails = k.trackLength / 450;
  k.bossPercent = lerp(55, 85, d);
  k.bossNumber = std::min(kGeneratedBossCeiling, kGeneratedBossFloor + kGeneratedBossStep * (n - 8));
  k.theme = static_cast<int>((8 + static_cast<std::size_t>(k.band)) % levelThemeCount());
  return k;
}

std::string generateLevel(int levelNumber, std::uint32_t seed) { return generateLevel(levelNumber, seed, generatorKnobs(levelNumber), 0); }

std::string generateLevel(int levelNumber, std::uint32_t seed, const GeneratorKnobs& k, int variant) {
  Stream rng(((static_cast<std::uint64_t>(seed) << 32) ^ static_cast<std::uint64_t>(std::max(levelNumber, 1)) * 0x2545F4914F6CDD1Dull) +
             static_cast<std::uint64_t>(variant) * 0x632BE59BD9B4E019ull);
  const long long target = static_cast<long long>(k.bossNumber) * 100 / k.bossPercent + 1;

  std::vector<Item> items;
  long long best = 1;  // the player's number along the route the level is built around
  int z = 150;
  const int lastRow = k.trackLength - 120;
  const int rowsLeft0 = std::max(1, (lastRow - z) / k.rowSpacing + 1);
  const int hazardRows = rowsLeft0 * k.hazardRowsPercent / 100;
  int enemyRowsLeft = std::max(1, rowsLeft0 - hazardRows - 2);
  int row = 0;
  bool lastWasHazard = true;
  int routeLane = 1;
  auto lane = [&](int i, int wobble) { return kLanes[i] + rng.range(-wobble, wobble); };

  auto gloveRow = [&](bool withSaw) {
    const int sawLane = rng.range(0, 2);
    for (int i = 0; i < 3; ++i) {
      if (withSaw && i == sawLane) {
        items.push_back({"saw", z, lane(i, 2)});
      } else {
        items.push_back({"glove", z, lane(i, 1)});
      }
    }
    ++best;  // the route takes one glove of the row
  };

  // Enough rows to take the player past the boss: the track grows if the knobs fall short.
  while (z <= lastRow || best * k.bossPercent / 100 <= k.bossNumber) {
    const bool opening = row < 2 || best < 2;
    const bool hazard = !opening && !lastWasHazard && rng.chance(k.hazardRowsPercent) && z <= lastRow;
    if (opening) {
      gloveRow(row > 0 && k.intensity >= 20);
    } else if (hazard) {
      const int kind = rng.range(0, k.intensity >= 20 ? 3 : (k.intensity >= 8 ? 1 : 0));
      if (kind == 3) {
        // A swing across two lanes; the third is the way through, with a glove on it.
        const bool left = rng.chance(50);
        items.push_back({"swing-saw", z, left ? -10 : 10, 0, k.swingReach, k.swingOmega + rng.range(-20, 20)});
        items.push_back({"glove", z, left ? 23 : -23});
        ++best;
      } else if (kind == 2) {
        // Two saws: one lane left open.
        const int open = rng.range(0, 2);
        for (int i = 0; i < 3; ++i)
          if (i != open) items.push_back({"saw", z, lane(i, 2)});
        items.push_back({"glove", z, lane(open, 2)});
        ++best;
      } else {
        const int sawLane = rng.range(0, 2);
        if (kind == 1)
          items.push_back({"spin-saw", z, kLanes[sawLane] + (sawLane == 1 ? 0 : (sawLane == 0 ? -3 : 3)), 0, 0, 0,
                           k.spinSpeed + rng.range(-20, 20)});
        else
          items.push_back({"saw", z, lane(sawLane, 2)});
        for (int i = 0; i < 3; ++i)
          if (i != sawLane) items.push_back({"glove", z, lane(i, 1)});
        ++best;
      }
    } else {
      const int gain = std::min(k.maxGainPercent, gainToReach(best, target, std::max(1, enemyRowsLeft), 20, k.maxGainPercent) + rng.range(0, 8));
      const long long good = std::clamp(best * gain / 100, 1LL, best - 1);
      // The route's lane: across the track from the last one (a long, quick shift) or near it.
      std::array<int, 3> order = {0, 1, 2};
      int goodLane = rng.range(0, 2);
      if (rng.chance(k.farSwitchPercent)) goodLane = routeLane == 1 ? (rng.chance(50) ? 0 : 2) : 2 - routeLane;
      else if (std::abs(goodLane - routeLane) > 1) goodLane = 1;
      std::swap(order[0], order[static_cast<std::size_t>(goodLane)]);
      if (rng.chance(50)) std::swap(order[1], order[2]);
      routeLane = goodLane;
      items.push_back({"enemy", z, lane(order[0], 1), good});
      const long long trap = std::min<long long>(kMaxLevelNumber, std::max(best + 1, best * rng.range(k.trapMinPercent, k.trapMaxPercent) / 100));
      items.push_back({"enemy", z, lane(order[1], 1), trap});
      if (rng.chance(k.oneLaneRowsPercent)) {
        if (k.intensity >= 12 && rng.chance(40))
          items.push_back({"spin-saw", z, kLanes[order[2]], 0, 0, 0, k.spinSpeed});
        else
          items.push_back({"saw", z, lane(order[2], 2)});
      } else {
        const long long decoy = best * rng.range(5, k.decoyMaxPercent) / 100;
        if (decoy >= 1 && decoy < good)
          items.push_back({"enemy", z, lane(order[2], 1), decoy});
        else
          items.push_back({"glove", z, lane(order[2], 1)});
      }
      best += good;
      enemyRowsLeft = std::max(1, enemyRowsLeft - 1);
    }
    lastWasHazard = hazard;
    ++row;
    z += k.rowSpacing + rng.range(0, 8);
  }
  const int trackLength = z - k.rowSpacing + 150;

  // Coins between rows, on a lane of the gap: a picture only, so they never decide a run.
  std::vector<int> gaps;
  for (const Item& i : items)
    if (gaps.empty() || gaps.back() != i.z) gaps.push_back(i.z);
  for (int t = 0; t < k.coinTrails && gaps.size() > 2; ++t) {
    const std::size_t g = static_cast<std::size_t>(rng.range(0, static_cast<int>(gaps.size()) - 2));
    const int mid = (gaps[g] + gaps[g + 1]) / 2, x = kLanes[rng.range(0, 2)];
    for (int c = -1; c <= 1; ++c) items.push_back({"coin", mid + 20 * c, x});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });

  const LevelTheme& theme = levelTheme(static_cast<std::size_t>(k.theme));
  std::string s = "{\n  \"name\": \"Level " + std::to_string(levelNumber) + "\",\n";
  s += "  \"comment\": \"Generated: seed " + std::to_string(seed) + ", band " + std::to_string(k.band) + ", step " +
       std::to_string(k.step) + ", intensity " + std::to_string(k.intensity) + ", variant " + std::to_string(variant) + ", theme " +
       std::string(theme.name) + ".\",\n";
  s += "  \"trackLength\": " + tenths(trackLength) + ",\n  \"playerNumber\": 1,\n";
  s += "  \"bossNumber\": " + std::to_string(k.bossNumber) + ",\n";
  s += "  \"palette\": {\"sky\": \"" + std::string(theme.sky) + "\", \"track\": \"" + std::string(theme.track) +
       "\", \"rails\": \"" + std::string(theme.rails) + "\", \"fog\": \"" + std::string(theme.fog) + "\", \"water\": \"" +
       std::string(theme.water) + "\"},\n";
  s += "  \"items\": [\n";
  for (std::size_t i = 0; i < items.size(); ++i) s += "    " + itemText(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
  s += "  ]\n}\n";
  return s;
}

std::string generatedLevelName(int levelNumber, std::uint32_t seed) {
  char text[48];
  if (seed == 1)
    std::snprintf(text, sizeof text, "generated:%d", levelNumber);
  else
    std::snprintf(text, sizeof text, "generated:%d:%u", levelNumber, static_cast<unsigned>(seed));
  return text;
}

bool parseGeneratedName(const std::string& name, int* levelNumber, std::uint32_t* seed) {
  static constexpr std::string_view kPrefix = "generated:";
  if (name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  const std::string rest = name.substr(kPrefix.size());
  const std::size_t colon = rest.find(':');
  auto whole = [](const std::string& t, unsigned long long max, unsigned long long* out) {
    if (t.empty() || t.size() > 10 || t.find_first_not_of("0123456789") != std::string::npos) return false;
    *out = std::strtoull(t.c_str(), nullptr, 10);
    return *out <= max;
  };
  unsigned long long n = 0, s = 1;
  if (!whole(rest.substr(0, colon), 1'000'000, &n) || n < 1) return false;
  if (colon != std::string::npos && !whole(rest.substr(colon + 1), 0xffffffffull, &s)) return false;
  *levelNumber = static_cast<int>(n);
  *seed = static_cast<std::uint32_t>(s);
  return true;
}

}  // namespace Game::Scripts::Level
