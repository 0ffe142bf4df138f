// plumvane-save: looks into and writes the player's save file, for the people who work on the
// game (support, testing, level design).
//
//   plumvane-save show FILE          prints the record held in FILE as indented JSON
//   plumvane-save show FILE --compact     prints the record's JSON text exactly as FILE holds it
//   plumvane-save write FILE         reads a record's JSON from standard input, writes FILE
//   --settings PATH                  the game settings file (default: the game's own)
//
// Both use the game's pass phrase setting: "savePassPhrase" in the settings file, overridden by
// PLUMVANE_SAVE_PASSPHRASE when that is set. The pass phrase is never printed.
//
// `write` accepts a record with keys in any order, missing keys taking the record's initial
// values, and writes it as the game does: the seven keys in order, compact, enciphered, the
// file replaced atomically. It writes what it is given; the game repairs impossible values
// when it loads the file.
//
// Exit status: 0 done, 1 the file or the input could not be read, deciphered, parsed or
// written (a message on standard error says which and why), 2 wrong usage or no settings.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/data/game_settings.h"
#include "framework/data/save_file.h"
#include "platform/storage/text_file.h"

namespace {

constexpr const char* kUsage =
    "usage: plumvane-save show FILE [--compact] [--settings PATH]\n"
    "       plumvane-save write FILE [--settings PATH]   (the record's JSON on standard input)\n";

constexpr const char* kFields =
    "\n"
    "The save file is save.dat in the game's data folder (plumvane --help names yours).\n"
    "show prints its record indented, --compact as the file holds it. The record's keys:\n"
    "  nCoins       coins owned: each coin picked up in a won level is worth 10, a win\n"
    "               adds 20, a watched reward video triples what the level earned\n"
    "  level        the level played next (1 = the first)\n"
    "  playCount    games played to their outcome, won or lost\n"
    "  nTablets     tablets owned (kept and repaired to at least 1; nothing in the game\n"
    "               spends or earns them yet)\n"
    "  firstTime    local date and time of the first start: month/day/year, 24-hour\n"
    "               clock, no time zone (\"03/15/2021 14:05:09\" is 15 March 2021)\n"
    "  skins        the unlocked skins, in the order of unlocking\n"
    "  currentSkin  the skin in use: its place in skins, counting from 0\n";

int fail(const std::string& message) {
  std::cerr << "plumvane-save: " << message << "\n";
  return 1;
}

bool passPhrase(const std::string& settingsPath, std::string* out, std::string* error) {
  Plumvane::GameSettings settings;
  std::string fileError;
  const bool fromFile = Plumvane::loadGameSettingsFile(settingsPath, &settings, &fileError);
  const bool fromEnvironment = Plumvane::applySettingsEnvironment(&settings);
  if (!fromFile && !fromEnvironment) {
    *error = "no save pass phrase: " + fileError + " (or set " + Plumvane::kSavePassPhraseVariable + ")";
    return false;
  }
  *out = settings.savePassPhrase;
  return true;
}

int show(const std::string& file, const std::string& pass, bool compact) {
  std::string text, error, json;
  if (!engine::readTextFileExactPath(file, &text, &error)) return fail(error);
  Plumvane::ProfileUserData record;
  if (!Plumvane::decodeSaveText(text, pass, &record, &json, &error))
    return fail(file + ": not a readable save file: " + error);
  if (compact) {
    std::cout << json << "\n";
    return 0;
  }
  // Ordered, so that the keys come in the file's order.
  const nlohmann::ordered_json shown = nlohmann::ordered_json::parse(json, nullptr, false);
  std::cout << (shown.is_discarded() ? json : shown.dump(2, ' ', false)) << "\n";
  return 0;
}

int write(const std::string& file, const std::string& pass) {
  const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  std::string error, text;
  Plumvane::ProfileUserData record;
  if (!Plumvane::userDataFromJson(input, &record, &error)) return fail("standard input: not a profile record: " + error);
  if (!Plumvane::encodeSaveText(record, pass, &text, &error)) return fail(error);
  if (!engine::writeTextFileAtomicExactPath(file, text, &error)) return fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string settingsPath = PLUMVANE_DEFAULT_GAME_SETTINGS;
  std::vector<std::string> positional;
  bool compact = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--settings" && i + 1 < args.size()) {
      settingsPath = args[++i];
    } else if (args[i] == "--compact") {
      compact = true;
    } else if (args[i] == "-h" || args[i] == "--help") {
      std::cout << kUsage << kFields;
      return 0;
    } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
      std::cerr << "plumvane-save: unknown option " << args[i] << "\n" << kUsage;
      return 2;
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2 || (positional[0] != "show" && positional[0] != "write")) {
    std::cerr << kUsage;
    return 2;
  }
  std::string pass, error;
  if (!passPhrase(settingsPath, &pass, &error)) {
    std::cerr << "plumvane-save: " << error << "\n";
    return 2;
  }
  if (compact && positional[0] != "show") {
    std::cerr << "plumvane-save: --compact is an option of show\n" << kUsage;
    return 2;
  }
  return positional[0] == "show" ? show(positional[1], pass, compact) : write(positional[1], pass);
}
