// The program given files, folders and values it cannot trust: special files where a file is
// read, outputs that cannot be written, a data folder that another game holds, numbers out of
// range. Each run ends (nothing waits on a pipe), says what failed naming the file or option,
// exits with a failure where it could not do what was asked, and loses nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "platform/storage/data_folder_lock.h"
#include "tests/e2e/program_output.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class UntrustedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("plumvane-untrusted-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }

  struct Run {
    int exitCode = -1;  // 124: the run had to be stopped (it hung)
    std::string out, err;
  };
  // The program on this test's data folder; `timeout` stops a run that would hang for good.
  Run run(const std::string& args) {
    const std::string command = "timeout 60 " + std::string(PLUMVANE_BINARY_DIR) + "/bin/plumvane --headless --data-dir '" +
                                (dir / "data").string() + "' " + args + " 2>'" + (dir / "err.txt").string() + "'";
    const e2e::ProgramOutput o = e2e::runCommand(command);
    Run r;
    r.exitCode = WIFEXITED(o.status) ? WEXITSTATUS(o.status) : -1;
    r.out = o.out;
    r.err = slurp(dir / "err.txt");
    return r;
  }
  fs::path dir;
};

TEST_F(UntrustedFiles, NumberOptionsOutsideTheirRangeAreRefusedNamingTheOptionAndValue) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--fps 1e-300", "--fps needs a number from 1 to 1000, not '1e-300'"},
      {"--fps 1e-10", "--fps needs a number from 1 to 1000, not '1e-10'"},
      {"--fps 0.5", "--fps needs a number from 1 to 1000, not '0.5'"},
      {"--fps 1000.5", "--fps needs a number from 1 to 1000, not '1000.5'"},
      {"--fps nan", "--fps needs a number from 1 to 1000, not 'nan'"},
      {"--fps inf", "--fps needs a number from 1 to 1000, not 'inf'"},
      {"--levels 0", "--levels needs a whole number from 1 to 100000, not '0'"},
      {"--levels 100001", "--levels needs a whole number from 1 to 100000, not '100001'"},
      {"--frames 0", "--frames needs a whole number from 1 to 999999999999999999, not '0'"},
      {"--frames 1000000000000000000", "--frames needs a whole number from 1 to 999999999999999999"},
      {"--seed 4294967296", "--seed needs a whole number from 0 to 4294967295, not '4294967296'"},
      {"--screen 15x100", "--screen needs WIDTHxHEIGHT (16 to 16384), not '15x100'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Run r = run(std::string("--frames 3 ") + c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
  // The ends of the range run, the slowest rate through a whole level with the bot.
  EXPECT_EQ(run("--frames 3 --fps 1000").exitCode, 0);
  const Run slowest = run("--autoplay --levels 1 --fps 1 --trace '" + (dir / "slow.jsonl").string() + "'");
  EXPECT_EQ(slowest.exitCode, 0) << slowest.err;
  EXPECT_THAT(slurp(dir / "slow.jsonl"), HasSubstr("\"ev\":\"end\",\"frames\":")) << "the level ended";
  EXPECT_THAT(slurp(dir / "slow.jsonl"), HasSubstr("\"reason\":\"levels\""));
}

// A pipe with no writer or a device in the place of a file the program reads: the run ends at
// once. Files named on the command line stop the run, naming the file; the game's own files in
// the data folder are moved aside and the run goes on.
TEST_F(UntrustedFiles, PipesAndDevicesWhereAFileIsReadNeverHoldTheProgram) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  const std::string pipe = (dir / "pipe").string();
  struct Case {
    std::string args;
    std::string message;
  };
  const Case refused[] = {
      {"--input " + pipe, "cannot read replay file: cannot read '" + pipe + "': it is a named pipe, not a file"},
      {"--input /dev/zero", "cannot read '/dev/zero': it is a character device, not a file"},
      {"--scene " + pipe, "cannot read '" + pipe + "': it is a named pipe, not a file"},
      {"--scene /dev/zero", "cannot read '/dev/zero': it is a character device, not a file"},
      {"--services " + pipe, "cannot read the services settings: cannot read '" + pipe + "': it is a named pipe"},
      {"--services /dev/zero", "cannot read the services settings: cannot read '/dev/zero'"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.args);
    const Run r = run("--frames 10 " + c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
  for (const char* name : {"save.dat", "prefs.json"}) {
    SCOPED_TRACE(name);
    const fs::path file = dir / "data" / name;
    fs::remove(file);
    fs::remove(dir / "data" / (std::string(name) + ".bad"));
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    const Run r = run("--frames 10");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("it is a named pipe, not a file"));
    EXPECT_TRUE(fs::is_fifo(dir / "data" / (std::string(name) + ".bad")));
  }
  EXPECT_TRUE(fs::is_regular_file(dir / "data" / "save.dat")) << "the fresh record was saved";
}

TEST_F(UntrustedFiles, AServicesFileThatIsNotJsonIsRefusedWithTheLineAndColumn) {
  std::ofstream(dir / "services.json") << "{\n  \"reachability\": \"local\",\n  \"advertising_id\" 12\n}\n";
  const Run r = run("--frames 3 --services '" + (dir / "services.json").string() + "'");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err, HasSubstr((dir / "services.json").string() + ": not valid JSON: "));
  EXPECT_THAT(r.err, HasSubstr("parse error at line 3, column "));
}

TEST_F(UntrustedFiles, OutputsThatCannotBeWrittenFailTheRun) {
  const Run full = run("--frames 10 --trace /dev/full");
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_THAT(full.err, HasSubstr("cannot write the trace '/dev/full': No space left on device"));

  const Run folder = run("--frames 10 --trace '" + dir.string() + "'");
  EXPECT_EQ(folder.exitCode, 2);
  EXPECT_THAT(folder.err, HasSubstr("cannot open trace file '" + dir.string() + "'"));

  // A headless run draws nothing: a screenshot of it is refused, not quietly left unwritten.
  const Run shot = run("--frames 10 --screenshot '" + (dir / "shot.png").string() + "'");
  EXPECT_EQ(shot.exitCode, 2);
  EXPECT_THAT(shot.err, HasSubstr("--screenshot needs a window"));
  EXPECT_FALSE(fs::exists(dir / "shot.png"));

  const Run fine = run("--frames 10 --trace '" + (dir / "trace.jsonl").string() + "'");
  EXPECT_EQ(fine.exitCode, 0) << fine.err;
}

// A second game on a folder in use stops before it reads or writes anything there, naming the
// folder; the first game's files are as it left them.
TEST_F(UntrustedFiles, ASecondGameOnADataFolderInUseStopsAndChangesNothing) {
  ASSERT_EQ(run("--frames 5").exitCode, 0);
  const std::string save = slurp(dir / "data" / "save.dat");
  ASSERT_FALSE(save.empty());
  {
    engine::DataFolderLock firstGame;
    std::string message;
    ASSERT_EQ(firstGame.acquire((dir / "data").string(), &message), engine::DataFolderLock::Outcome::Held) << message;
    const Run second = run("--autoplay --levels 1 --trace '" + (dir / "trace.jsonl").string() + "'");
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_THAT(second.err, HasSubstr("the data folder '" + (dir / "data").string() + "' is in use by another game"));
    EXPECT_EQ(slurp(dir / "data" / "save.dat"), save);
    EXPECT_FALSE(fs::exists(dir / "trace.jsonl")) << "not even the trace is begun";
  }
  const Run after = run("--autoplay --levels 1");
  EXPECT_EQ(after.exitCode, 0) << after.err;
  EXPECT_NE(slurp(dir / "data" / "save.dat"), save);
}

// What a run killed in the middle of a save leaves is removed by the next start; nothing else.
TEST_F(UntrustedFiles, TheNextStartRemovesTheTemporaryFilesOfAKilledSave) {
  const fs::path data = dir / "data";
  for (const char* name : {".save.dat.tmp-4242-1", ".save.dat.tmp-4242-2", ".prefs.json.tmp-77-1", "keep.tmp-1-1",
                           ".save.dat.tmp-x-1"})
    std::ofstream(data / name) << "half";
  ASSERT_EQ(run("--frames 3").exitCode, 0);
  EXPECT_FALSE(fs::exists(data / ".save.dat.tmp-4242-1"));
  EXPECT_FALSE(fs::exists(data / ".save.dat.tmp-4242-2"));
  EXPECT_FALSE(fs::exists(data / ".prefs.json.tmp-77-1"));
  EXPECT_TRUE(fs::exists(data / "keep.tmp-1-1"));
  EXPECT_TRUE(fs::exists(data / ".save.dat.tmp-x-1"));
}

}  // namespace
