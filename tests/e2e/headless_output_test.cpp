// What a person sees from `./play` without a display: `plumvane --headless --autoplay
// --until-outcome`, from the boot scene. The game's info lines stay out of the way unless asked
// for (--verbose; the trace keeps them), and the run ends with a short summary.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "tests/e2e/program_output.h"

namespace {

namespace fs = std::filesystem;

// What one run of the program left behind. The two streams are kept apart because the tests
// require info lines to be absent from stderr while the summary stands on stdout.
struct Output {
  std::string out, err;
  // The raw wait status, not the exit code: 0 means a normal exit with code 0, and other values go
  // through exitCode.
  int status = -1;
};

// Reads the bytes as they are, which lets a save file be compared before and after a run. A file
// that cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A folder of the test's own, emptied first.
fs::path testFolder() {
  // The path depends only on the seed and the test's name, so a second call within one test
  // returns the same folder and empties it again.
  const fs::path dir = fs::temp_directory_path() / ("plumvane-play-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The program run headless by the bot; `environment` goes before the command.
Output runProgram(const fs::path& dir, const std::string& args, const std::string& environment = "") {
  // A shell command line: the environment text becomes variable assignments for this one process.
  // The folder must exist beforehand, since the shell opens err.txt in it before the program
  // starts. Single quotes keep spaces in a path together, but a path holding a single quote would
  // break the command.
  const std::string command = environment + " " + std::string(PLUMVANE_BINARY_DIR) + "/bin/plumvane --headless --autoplay " + args + " 2>'" +
                              (dir / "err.txt").string() + "'";
  const e2e::ProgramOutput run = e2e::runCommand(command);
  Output o;
  o.out = run.out;
  o.status = run.status;
  o.err = slurp(dir / "err.txt");
  return o;
}

// Each call starts from an emptied folder, so two calls in one test both begin without a save. The
// explicit data folder also keeps the run away from the per-user one.
Output play(const std::string& args) {
  const fs::path dir = testFolder();
  return runProgram(dir, "--until-outcome --data-dir '" + (dir / "data").string() + "' " + args);
}

// An exit with code 2 is a different number in the raw status, so it is decoded first; a program
// ended by a signal gives -1.
int exitCode(const Output& o) { return WIFEXITED(o.status) ? WEXITSTATUS(o.status) : -1; }

nlohmann::json shownSave(const fs::path& file) {
  const e2e::ProgramOutput shown = e2e::runCommand(std::string(PLUMVANE_BINARY_DIR) + "/bin/plumvane-save show '" + file.string() + "'");
  // With exceptions turned off, text that is not JSON gives a discarded value. Callers must check
  // is_object() before indexing the result.
  return nlohmann::json::parse(shown.out, nullptr, false);
}

TEST(HeadlessOutput, APlayedLevelEndsWithASummaryAndNoInfoLines) {
  const Output o = play("");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err.find("[info]"), std::string::npos) << o.err;
  // Searching backwards from position 0 can match only at the very start, so 0 means the output
  // begins with this text.
  EXPECT_EQ(o.out.rfind("Run over: the level's outcome was decided.\n", 0), 0u) << o.out;
  // Only the fixed pieces of each line are looked for, as the numbers between them belong to the
  // run.
  for (const char* line : {"\n  level    1 (levels/level01.json)\n", "\n  outcome  won\n", " (the player's)\n", " picked up\n", " frames, ",
                           " s of game time\n"})
    EXPECT_NE(o.out.find(line), std::string::npos) << "missing '" << line << "' in:\n" << o.out;
}

TEST(HeadlessOutput, TheInfoLinesComeBackWithVerboseAndStayInTheTrace) {
  const Output verbose = play("--verbose");
  ASSERT_EQ(verbose.status, 0);
  EXPECT_NE(verbose.err.find("[info] Detect goal"), std::string::npos) << verbose.err;
  EXPECT_NE(verbose.out.find("Run over:"), std::string::npos);

  // The trace lies outside the folder that play empties and is therefore removed separately at the
  // end.
  const fs::path trace = fs::temp_directory_path() / ("plumvane-play-trace-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  const Output traced = play("--trace '" + trace.string() + "'");
  ASSERT_EQ(traced.status, 0);
  EXPECT_EQ(traced.err.find("[info]"), std::string::npos);
  std::ifstream in(trace);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find(R"("ev":"log","level":"info","text":"Detect goal")"), std::string::npos);
  fs::remove(trace);
}

// Several games: every one gets its line, and the totals agree with the lines and with what the
// save file kept.
TEST(HeadlessOutput, ARunOfSeveralGamesShowsEachGameThenTheTotalsAndTheDataFolder) {
  const fs::path dir = testFolder();
  const Output o = runProgram(dir, "--levels 2 --data-dir '" + (dir / "data").string() + "'");
  ASSERT_EQ(o.status, 0) << o.err;
  // The lookahead leaves the closing newline unread, because the next game's match has to begin
  // with it; consuming it would skip every second adjacent line. Group 4 is the coins earned.
  const std::regex game(R"(\n  game ([12]) +level ([12]) \((levels/level0[12]\.json)\): won, number \d+, \d+ of \d+ coins, (\d+) coins earned, [0-9.]+ s(?=\n))");
  int earned = 0, games = 0;
  for (auto it = std::sregex_iterator(o.out.begin(), o.out.end(), game); it != std::sregex_iterator(); ++it) {
    ++games;
    EXPECT_EQ((*it)[1], (*it)[2]) << "game N played level N from a fresh save";
    earned += std::stoi((*it)[4]);
  }
  EXPECT_EQ(games, 2) << o.out;
  EXPECT_NE(o.out.find("\n  games    2 finished: 2 won, 0 lost, " + std::to_string(earned) + " coins earned\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\n  data     " + fs::absolute(dir / "data").string() + "\n"), std::string::npos) << o.out;
  const nlohmann::json save = shownSave(dir / "data" / "save.dat");
  ASSERT_TRUE(save.is_object());
  // The save started empty, so its coins equal the sum of the game lines, and winning levels 1 and
  // 2 leaves it at level 3.
  EXPECT_EQ(save["nCoins"], earned);
  EXPECT_EQ(save["level"], 3);
}

// --level plays a file of the designer's own from the first level, whatever the player's save
// says, and neither reads nor writes the per-user data folder; the run's own folder goes with it.
TEST(HeadlessOutput, ALevelFileIsPlayedWithoutTheSave) {
  const fs::path dir = testFolder();
  const fs::path home = dir / "home", temporary = dir / "tmp";
  fs::create_directories(home / "plumvane");
  fs::create_directories(temporary);
  // Both the per-user folder and the temporary folder are moved inside the test's own, so anything
  // the run writes or leaves there can be seen.
  const std::string environment = "XDG_DATA_HOME='" + home.string() + "' TMPDIR='" + temporary.string() + "'";
  // The assignments stand after the pipe so that they reach plumvane-save and not echo. Level 5 in
  // this save makes a run that read it differ from the level 1 expected below.
  const e2e::ProgramOutput wrote = e2e::runCommand("echo '{\"level\": 5, \"nCoins\": 7}' | " + environment + " " + PLUMVANE_BINARY_DIR +
                                                   "/bin/plumvane-save write '" + (home / "plumvane" / "save.dat").string() + "'");
  ASSERT_EQ(wrote.status, 0);
  const std::string saveBefore = slurp(home / "plumvane" / "save.dat");
  const fs::path level = dir / "short.json";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program reads it.
  std::ofstream(level) << R"({"trackLength": 40, "bossNumber": 1, "items": [{"kind": "glove", "z": 12, "x": 0, "name": "MyGlove"}]})";

  const Output o = runProgram(dir, "--until-outcome --level '" + level.string() + "' --trace '" + (dir / "trace.jsonl").string() + "'", environment);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("\n  level    1 (" + level.string() + ")\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\n  outcome  won\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\n  data     none kept"), std::string::npos) << o.out;
  EXPECT_NE(slurp(dir / "trace.jsonl").find("/Track/MyGlove\""), std::string::npos) << "the file given was laid out";
  EXPECT_EQ(slurp(home / "plumvane" / "save.dat"), saveBefore) << "the player's save is untouched";
  EXPECT_EQ(std::distance(fs::directory_iterator(home / "plumvane"), fs::directory_iterator{}), 1) << "nothing else written there";
  EXPECT_TRUE(fs::is_empty(temporary)) << "the run's own data folder is removed";
}

// The per-user folder that decides where a run starts is named where a newcomer looks first.
TEST(HeadlessOutput, TheHelpNamesTheDataFolderInUse) {
  const fs::path dir = testFolder();
  const e2e::ProgramOutput help =
      e2e::runCommand("XDG_DATA_HOME='" + (dir / "home").string() + "' " + PLUMVANE_BINARY_DIR + "/bin/plumvane --help");
  EXPECT_EQ(help.status, 0);
  // The newlines on both sides require the folder to stand on a line of its own.
  EXPECT_NE(help.out.find("\n  " + (dir / "home" / "plumvane").string() + "\n"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--level FILE"), std::string::npos);
}

// What the user gave and got wrong is named, with what would have been right, and nothing runs.
TEST(HeadlessOutput, ANameOrFolderNotFoundIsNamedWithWhatExists) {
  const fs::path dir = testFolder();
  // Serves two cases: a level whose second item has an unknown kind, and a path that exists but is
  // no folder.
  const fs::path badLevel = dir / "bad.json";
  std::ofstream(badLevel) << R"({"trackLength": 10, "bossNumber": 5, "items": [{"kind": "glove", "z": 1}, {"kind": "sawz", "z": 2}]})";
  struct Case {
    std::string args, environment, message;
  };
  const Case cases[] = {
      {"--scene Nope", "", "plumvane: no scene 'Nope': neither a scene of the content (GameManager, Gameplay) nor a file\n"},
      {"--content '" + (dir / "absent").string() + "'", "", "plumvane: content folder '" + (dir / "absent").string() + "' (--content) does not exist\n"},
      {"--content '" + badLevel.string() + "'", "", "plumvane: content folder '" + badLevel.string() + "' (--content) is not a folder\n"},
      {"", "PLUMVANE_CONTENT_DIR='" + (dir / "absent").string() + "'",
       "plumvane: content folder '" + (dir / "absent").string() + "' (PLUMVANE_CONTENT_DIR) does not exist\n"},
      {"--level '" + badLevel.string() + "'", "", "plumvane: --level: " + badLevel.string() + ": item 2 of 2: unknown kind 'sawz'"},
      {"--level '" + (dir / "absent.json").string() + "'", "", "plumvane: --level: cannot read '" + (dir / "absent.json").string() + "'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + c.environment);
    const Output o = runProgram(dir, c.args + " --data-dir '" + (dir / "data").string() + "'", c.environment);
    EXPECT_EQ(exitCode(o), 2);
    // Only the start of stderr is compared, so further text may follow the message.
    EXPECT_EQ(o.err.rfind(c.message, 0), 0u) << o.err;
    EXPECT_EQ(o.out, "");
  }
}

}  // namespace
