// plumvane-save as a program, and the save file against an independent implementation of
// the format (the system crypto library's PBKDF2 and Base64, libmcrypt's rijndael-256 in CBC
// mode, PKCS #7 padding added by hand): a file it makes is read by the tool and by the game's
// Profile, and files the tool and the game write are read back by it.
#include <gtest/gtest.h>
#include <mcrypt.h>
#include <openssl/evp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/data/profile.h"
#include "tests/framework/data/data_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_storage::slurp;
using testing_storage::spit;

// ---- the independent implementation ----

Bytes derive(const std::string& pass, const Bytes& salt) {
  // The 1000 rounds and the 32-byte key are part of the file format: if they differ from what the
  // game and the tool use, neither side can decipher the other's files.
  Bytes key(32);
  if (PKCS5_PBKDF2_HMAC_SHA1(pass.data(), static_cast<int>(pass.size()), salt.data(), static_cast<int>(salt.size()),
                             1000, 32, key.data()) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return key;
}

// libmcrypt keeps its chaining value in the module, so each text gets a module of its own.
Bytes rijndael256Cbc(Bytes data, const Bytes& key, const Bytes& iv, bool encrypt) {
  // The library's parameters are plain char pointers, hence the casts; the null directories select
  // its default module locations.
  MCRYPT m = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
  if (m == MCRYPT_FAILED) throw std::runtime_error("libmcrypt has no rijndael-256");
  // The key and IV are copied because the library takes them through non-const pointers. The text
  // is worked on in place, in the by-value parameter, and its length must be a multiple of 32:
  // encryption pads it first, decryption checks it first.
  Bytes k = key, v = iv;
  if (mcrypt_generic_init(m, k.data(), 32, v.data()) < 0) throw std::runtime_error("mcrypt_generic_init failed");
  const int rc = encrypt ? mcrypt_generic(m, data.data(), static_cast<int>(data.size()))
                         : mdecrypt_generic(m, data.data(), static_cast<int>(data.size()));
  // The module is released before the result is looked at, so a failed call does not leave it
  // open.
  mcrypt_generic_deinit(m);
  mcrypt_module_close(m);
  if (rc != 0) throw std::runtime_error("libmcrypt failed");
  return data;
}

// Builds salt (32 bytes), IV (32 bytes) and cipher text in that order, then Base64 over the whole.
// The salt and IV come from the seed, so a given seed yields the same file in each run and a
// failure can be repeated.
std::string independentEncrypt(const std::string& plain, const std::string& pass, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes salt(32), iv(32);
  for (auto& b : salt) b = static_cast<std::uint8_t>(random());
  for (auto& b : iv) b = static_cast<std::uint8_t>(random());
  Bytes data(plain.begin(), plain.end());
  // The pad is 1 to 32 bytes, each holding the pad's length. The 5 bytes of "[1,2]" get 27 bytes
  // of value 27; a text that already fills its blocks gets 32 more, so the last byte can always be
  // read as a pad length.
  const std::size_t pad = 32 - data.size() % 32;
  data.insert(data.end(), pad, static_cast<std::uint8_t>(pad));
  const Bytes cipher = rijndael256Cbc(data, derive(pass, salt), iv, true);
  Bytes all = salt;
  all.insert(all.end(), iv.begin(), iv.end());
  all.insert(all.end(), cipher.begin(), cipher.end());
  // Four characters for each started group of three bytes, plus one for the terminating NUL that
  // EVP_EncodeBlock writes. It returns the length without the NUL, and the resize drops it.
  std::string text(4 * ((all.size() + 2) / 3) + 1, '\0');
  text.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), all.data(),
                                                       static_cast<int>(all.size()))));
  return text;
}

// Undoes independentEncrypt and throws at the first thing that does not fit the format, which
// fails the calling test.
std::string independentDecrypt(const std::string& text, const std::string& pass) {
  Bytes all(text.size() / 4 * 3);
  const int n = EVP_DecodeBlock(all.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) throw std::runtime_error("not Base64");
  // EVP_DecodeBlock counts the bytes that '=' stands for as data, so they are taken off here. 128
  // bytes encode to 172 characters ending in one '='; the call returns 129 and the length becomes
  // 128.
  std::size_t length = static_cast<std::size_t>(n);
  if (!text.empty() && text.back() == '=') --length;
  if (text.size() > 1 && text[text.size() - 2] == '=') --length;
  all.resize(length);
  // The smallest file is salt, IV and one cipher block, 96 bytes, since even an empty text is
  // padded to a full block. This also guarantees that the plain text below has a last byte.
  if (all.size() < 96 || all.size() % 32 != 0) throw std::runtime_error("wrong length");
  const Bytes salt(all.begin(), all.begin() + 32), iv(all.begin() + 32, all.begin() + 64);
  Bytes plain = rijndael256Cbc(Bytes(all.begin() + 64, all.end()), derive(pass, salt), iv, false);
  const std::uint8_t pad = plain.back();
  // The range is checked before the loop subtracts: with at least 32 bytes of plain text, a pad of
  // 32 or less cannot run past the start.
  if (pad < 1 || pad > 32) throw std::runtime_error("bad padding");
  for (std::size_t i = plain.size() - pad; i < plain.size(); ++i)
    if (plain[i] != pad) throw std::runtime_error("bad padding");
  return std::string(plain.begin(), plain.end() - pad);
}

// ---- running the tool ----

struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error together
};

// Makes one shell word of any path. A single quote closes the quoting, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the tool with `args`; `environment` is put in front ("NAME=value ..."), and the
// variable is cleared otherwise so that the caller's environment cannot change the result.
ToolRun tool(const std::string& args, const std::string& input = "", const std::string& environment = "") {
  // env clears the variable before it applies assignments, so a value given in `environment` still
  // takes effect. `args` goes to the shell unquoted; callers quote the paths in it.
  const std::string command = "env -u " + std::string(Plumvane::kSavePassPhraseVariable) + " " + environment + " " +
                              quoted(PLUMVANE_SAVE_TOOL) + " " + args;
  ToolRun run;
  // popen gives a pipe in one direction only. Without input the pipe carries the tool's output;
  // with input it feeds the tool, and the output goes through a file instead.
  if (input.empty()) {
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, p)) > 0) run.output.append(buffer, got);
    run.status = WEXITSTATUS(::pclose(p));
  } else {
    // A tool that refuses its arguments exits without reading its input; the write must then
    // fail with an error, not end this test process with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // One file per process: ctest may run the cases side by side.
    const std::string out = testing::TempDir() + "plumvane-save-output-" + std::to_string(::getpid()) + ".txt";
    FILE* p = ::popen((command + " > " + quoted(out) + " 2>&1").c_str(), "w");
    std::fwrite(input.data(), 1, input.size(), p);
    // pclose ends the tool's input and waits for it to exit, so the output file is complete when
    // it is read.
    run.status = WEXITSTATUS(::pclose(p));
    run.output = slurp(out);
    std::remove(out.c_str());
  }
  return run;
}

// Compact and in the file's key order, because the tests compare it character by character with
// what the tool prints.
constexpr const char* kRecord =
    R"({"nCoins":1520,"level":14,"playCount":37,"nTablets":3,"firstTime":"03/15/2021 14:05:09","skins":["Boy","Ninja","Robot"],"currentSkin":2})";

class SaveToolTest : public data_test::DataFixture {
 protected:
  // The settings file carries the same pass phrase that the tests give the independent
  // implementation, so both sides can read each other's files.
  void SetUp() override {
    DataFixture::SetUp();
    settingsFile = folder.file("game.json");
    spit(settingsFile, std::string(R"({"savePassPhrase":")") + data_test::kPass + "\"}");
  }
  // Points the tool at the fixture's settings; without this option it uses the shipped ones.
  std::string withSettings(const std::string& args) const { return args + " --settings " + quoted(settingsFile); }
  std::string settingsFile;
};

TEST_F(SaveToolTest, WhatWriteMakesShowReadsBack) {
  const std::string file = folder.file("made.dat");
  const ToolRun wrote = tool(withSettings("write " + quoted(file)), kRecord);
  ASSERT_EQ(wrote.status, 0) << wrote.output;
  const std::string text = slurp(file);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // 64 bytes of salt and IV, the padded record, then Base64. The record's 136 bytes fill 5 blocks,
  // 160 bytes; with the 64 that is 224, which encode to 300 characters.
  EXPECT_EQ(text.size(), 4 * ((64 + 32 * (std::string(kRecord).size() / 32 + 1) + 2) / 3));

  const ToolRun shown = tool(withSettings("show " + quoted(file) + " --compact"));
  EXPECT_EQ(shown.status, 0) << shown.output;
  EXPECT_EQ(shown.output, std::string(kRecord) + "\n");

  // Keys in another order and missing keys are written as the game writes a record.
  const ToolRun sparse = tool(withSettings("write " + quoted(file)), R"({"level":3, "nCoins":2})");
  ASSERT_EQ(sparse.status, 0) << sparse.output;
  // Missing keys come back with defaults: nTablets as 1, the other numbers as 0, texts and lists
  // empty.
  EXPECT_EQ(tool(withSettings("show " + quoted(file) + " --compact")).output,
            R"({"nCoins":2,"level":3,"playCount":0,"nTablets":1,"firstTime":"","skins":[],"currentSkin":0})"
            "\n");
}

// For a person: one key a line, in the file's order, texts as written (not escaped).
TEST_F(SaveToolTest, ShowIndentsTheRecordInTheFilesOrder) {
  const std::string file = folder.file("shown.dat");
  const std::string record =
      R"({"nCoins":-7,"level":2,"playCount":1,"nTablets":9,"firstTime":"01/02/2020 13:04:05","skins":["Boy","Ñandú"],"currentSkin":1})";
  ASSERT_EQ(tool(withSettings("write " + quoted(file)), record).status, 0);
  const ToolRun shown = tool(withSettings("show " + quoted(file)));
  EXPECT_EQ(shown.status, 0) << shown.output;
  EXPECT_EQ(shown.output,
            "{\n"
            "  \"nCoins\": -7,\n"
            "  \"level\": 2,\n"
            "  \"playCount\": 1,\n"
            "  \"nTablets\": 9,\n"
            "  \"firstTime\": \"01/02/2020 13:04:05\",\n"
            "  \"skins\": [\n"
            "    \"Boy\",\n"
            "    \"Ñandú\"\n"
            "  ],\n"
            "  \"currentSkin\": 1\n"
            "}\n");
  // Status 2 is for a command line the tool cannot act on, status 1 for a file or input it cannot
  // use.
  EXPECT_EQ(tool(withSettings("write " + quoted(file) + " --compact"), record).status, 2) << "--compact belongs to show";
}

TEST_F(SaveToolTest, FilesThatDoNotDecipherOrParseGiveAClearErrorAndStatusOne) {
  struct Case {
    const char* what;
    std::string contents;
    const char* expected;
  };
  // The 128 characters kept in the truncated case decode to 96 bytes: salt, IV and one block,
  // still a valid length. That block deciphers to the record's first 32 bytes, whose last is 'C'
  // (67), no valid pad length. The last case has the right pass phrase and valid JSON, but an
  // array where an object is needed. Fixed seeds keep the wrong pass phrase's garbage the same in
  // each run.
  const Case cases[] = {
      {"not Base64", "hello there", "not valid Base64"},
      {"another pass phrase", independentEncrypt(kRecord, "Oaks8642", 1), "does not decipher"},
      {"truncated", independentEncrypt(kRecord, data_test::kPass, 2).substr(0, 128), "does not decipher"},
      {"not a record", independentEncrypt("[1,2]", data_test::kPass, 3), "not a profile record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = folder.file("bad.dat");
    spit(file, c.contents);
    const ToolRun shown = tool(withSettings("show " + quoted(file)));
    EXPECT_EQ(shown.status, 1);
    EXPECT_NE(shown.output.find("bad.dat"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find(c.expected), std::string::npos) << shown.output;
    EXPECT_EQ(shown.output.find(data_test::kPass), std::string::npos) << "the pass phrase is never shown";
  }
  const ToolRun missing = tool(withSettings("show " + quoted(folder.file("absent.dat"))));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("absent.dat"), std::string::npos) << missing.output;

  // The target already has contents, so a tool that emptied it before checking its input would be
  // caught.
  const std::string target = folder.file("kept.dat");
  spit(target, "previous");
  const ToolRun badInput = tool(withSettings("write " + quoted(target)), R"({"level":"three"})");
  EXPECT_EQ(badInput.status, 1);
  EXPECT_NE(badInput.output.find("\"level\""), std::string::npos) << badInput.output;
  EXPECT_EQ(slurp(target), "previous") << "bad input writes nothing";
}

TEST_F(SaveToolTest, ThePassPhraseComesFromTheSettingsAndTheEnvironmentOverridesIt) {
  const std::string file = folder.file("env.dat");
  // The file is made with a pass phrase other than the one in the settings, so the first show must
  // fail and only the environment's value can open it.
  spit(file, independentEncrypt(kRecord, "Envy2222", 4));
  EXPECT_EQ(tool(withSettings("show " + quoted(file))).status, 1);
  const ToolRun overridden = tool(withSettings("show --compact " + quoted(file)), "", "PLUMVANE_SAVE_PASSPHRASE=Envy2222");
  EXPECT_EQ(overridden.status, 0) << overridden.output;
  EXPECT_EQ(overridden.output, std::string(kRecord) + "\n");

  // With no settings file and the variable cleared there is no pass phrase at all; the message
  // must then name the variable that can supply one.
  const ToolRun noSettings = tool("show " + quoted(file) + " --settings " + quoted(folder.file("none.json")));
  EXPECT_EQ(noSettings.status, 2);
  EXPECT_NE(noSettings.output.find("PLUMVANE_SAVE_PASSPHRASE"), std::string::npos) << noSettings.output;
  EXPECT_EQ(tool("frobnicate " + quoted(file)).status, 2);
}

TEST_F(SaveToolTest, TheToolUsesTheGamesShippedSettingByDefault) {
  Plumvane::GameSettings shipped;
  std::string error;
  // The pass phrase is read from the shipped settings, not repeated here, so the test keeps
  // working when that setting changes. The path is joined at compile time, which needs the macro
  // to be a string literal.
  ASSERT_TRUE(Plumvane::loadGameSettingsFile(PLUMVANE_SOURCE_DIR "/content/settings/game.json", &shipped, &error));
  const std::string file = folder.file("shipped.dat");
  spit(file, independentEncrypt(kRecord, shipped.savePassPhrase, 5));
  // No --settings here: the tool has to find the shipped file by itself.
  const ToolRun shown = tool("show " + quoted(file) + " --compact");
  EXPECT_EQ(shown.status, 0) << shown.output;
  EXPECT_EQ(shown.output, std::string(kRecord) + "\n");
}

// The format both ways between the independent implementation, the tool and the game.
TEST_F(SaveToolTest, AnIndependentlyMadeFileIsReadByTheToolAndTheGameAndTheirFilesByIt) {
  // Each record is written just as the game writes it, compact and with its keys in order, because
  // whole strings are compared at each step.
  const std::string records[] = {
      kRecord,
      R"({"nCoins":0,"level":1,"playCount":0,"nTablets":1,"firstTime":"12/31/1999 23:59:59","skins":["Boy"],"currentSkin":0})",
      // 32 bytes short of a whole number of blocks would still pad a full block: vary the length.
      R"({"nCoins":-7,"level":2,"playCount":1,"nTablets":9,"firstTime":"01/01/2020 00:00:00","skins":["Boy","Ñandú","忍者"],"currentSkin":1})",
  };
  // Raised before each use, giving 11, 12 and 13, so each record gets a salt and IV of its own.
  std::uint32_t seed = 10;
  for (const std::string& record : records) {
    SCOPED_TRACE(record);
    // The order matters: restart, put the save in place, and only then ask for the profile, whose
    // data is compared with that save.
    restart();
    spit(savePath(), independentEncrypt(record, data_test::kPass, ++seed));

    const ToolRun shown = tool(withSettings("show --compact " + quoted(savePath())));
    EXPECT_EQ(shown.status, 0) << shown.output;
    EXPECT_EQ(shown.output, record + "\n");

    Plumvane::Profile* profile = Plumvane::Profile::Instance();
    ASSERT_NE(profile, nullptr);
    EXPECT_FALSE(profile->modified()) << "a good file needs no repair";
    std::string json, error;
    ASSERT_TRUE(Plumvane::userDataToJson(*profile->data(), &json, &error)) << error;
    EXPECT_EQ(json, record) << "the game reads every field";

    // The game's own save, read by the independent implementation.
    profile->RequestSave();
    // The requested save gets one frame to be carried out before the file is read.
    frames(1);
    EXPECT_EQ(independentDecrypt(slurp(savePath()), data_test::kPass), record);

    // And the tool's.
    const std::string toolFile = folder.file("tool.dat");
    // The tool writes to a file of its own, so its result is not confused with the game's save.
    ASSERT_EQ(tool(withSettings("write " + quoted(toolFile)), record).status, 0);
    EXPECT_EQ(independentDecrypt(slurp(toolFile), data_test::kPass), record);
  }
}

}  // namespace
