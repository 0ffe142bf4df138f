#include "app/common/session.h"

#include <cstdlib>
#include <filesystem>

#include "app/common/data_folder_claim.h"
#include "app/common/file_text.h"
#include "app/common/run_summary.h"
#include "app/common/setup.h"
#include "game/level/level_layout.h"
#include "game/level/level_source.h"
#include "platform/content/content_files.h"
#include "platform/content/scene_loader.h"
#include "platform/input/replay_source.h"
#include "platform/log/log.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/text_file.h"

namespace app {

namespace {

// A content folder named by the person running the game must be there: without this check the
// first file looked for inside it would be reported missing, which points at the wrong thing.
bool checkContentFolder(const std::string& folder, const char* from, std::string* error) {
  if (folder.empty()) return true;
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  const bool there = std::filesystem::exists(folder, ec);
  *error = std::string("content folder '") + folder + "' (" + from + ") " + (there ? "is not a folder" : "does not exist");
  return false;
}

std::string sceneNames(const engine::SceneCatalogue& catalogue) {
  std::string names;
  for (const auto& [name, file] : catalogue.all()) names += (names.empty() ? "" : ", ") + name;
  return names;
}

// The level file of --level: read once, as given, and checked before anything runs, so a mistake
// in it stops the run with its own message instead of a run on the scene's authored level. The
// layout then gets this text at every level, the way it gets a generated level's.
bool providePlayFile(const std::string& file, std::string* error) {
  std::string text, why;
  Game::Scripts::Level::LevelData data;
  if (!readFileAsGiven(file, &text, &why) || !Game::Scripts::Level::parseLevel(text, file, &data, &why)) {
    *error = "--level: " + why;
    return false;
  }
  Game::Scripts::Level::ProvideLevelText(file, std::move(text));
  return true;
}
}  // namespace

GameSession::~GameSession() {
  finish();
  if (!options_.levelFile.empty()) {
    Game::Scripts::Level::LevelLayout::SetPlayFile("");
    Game::Scripts::Level::ProvideLevelText("", "");
  }
}

bool GameSession::start(const RunOptions& given, std::string* error) {
  options_ = given;
  const RunOptions& options = options_;
  engine_ = std::make_unique<engine::Engine>();
  engine::Engine& e = *engine_;
  e.setSeed(options.seed);
  clearLevelLayoutError();

  std::string contentFolder = options.contentDir;
  const char* contentFrom = "--content";
  if (const char* env = std::getenv("PLUMVANE_CONTENT_DIR"); contentFolder.empty() && env && *env) {
    contentFolder = env;
    contentFrom = "PLUMVANE_CONTENT_DIR";
  }
  if (!checkContentFolder(contentFolder, contentFrom, error)) return false;
  Game::Scripts::Level::LevelLayout::SetPlayFile(options.levelFile);
  if (!options.levelFile.empty()) {
    if (!providePlayFile(options.levelFile, error)) return false;
    if (options_.dataDir.empty()) {
      if (!scratchData_.make(error)) return false;
      options_.dataDir = scratchData_.path();
    }
  }
  // Before anything of the run is written, the trace included: a second game on a folder in
  // use stops having changed nothing.
  if (!claimDataFolder(options_, &dataFolderLock_, error)) return false;

  if (!options.traceFile.empty() && !e.trace().open(options.traceFile, error)) return false;
  // With the trace on stdout, the log stays on stderr only through the trace's own lines.
  if (options.traceFile == "-") engine::log::setStderrEnabled(false);

  engine::content::setRoots(contentRoots(contentFolder));

  if (!configureServices(e, options, error)) return false;
  if (!engine::content::loadCatalogue(e, "scenes/catalogue.json", error)) return false;
  registerAllComponents();
  installSystems(e, options);
  if (frontEndSetup_ && !frontEndSetup_(e, error)) return false;
  // Scenes come from the content folder; the boot scene may also be a file named on the
  // command line, which is the user's own path and is read as given.
  std::string bootFile;
  if (!options.scene.empty() && !e.catalogue().contains(options.scene)) {
    if (!engine::pathExistsExactPath(options.scene)) {
      *error = "no scene '" + options.scene + "': neither a scene of the content (" + sceneNames(e.catalogue()) + ") nor a file";
      return false;
    }
    bootFile = options.scene;
  }
  e.setSceneBuilder([bootFile](engine::Engine& en, const std::string& file, engine::SceneHandle h, std::string* err) {
    if (!bootFile.empty() && file == bootFile) {
      std::string text;
      if (!readFileAsGiven(file, &text, err)) {
        *err = "scene file: " + *err;
        return false;
      }
      return engine::content::buildSceneText(en, text, file, h, err);
    }
    return engine::content::buildSceneFile(en, file, h, err);
  });

  if (!options.inputFile.empty()) {
    auto replay = std::make_unique<engine::ReplaySource>();
    if (!engine::ReplaySource::load(options.inputFile, replay.get(), error)) return false;
    e.input().setSource(std::move(replay));
  } else if (options.autoplay) {
    e.input().setSource(makeAutoplaySource(e));
  }

  const std::string boot = options.scene.empty() ? "GameManager" : options.scene;
  if (!e.loadSceneNow(boot, error)) return false;
  return true;
}

void GameSession::frame(double seconds) {
  if (over()) return;
  beforeFrame(*engine_);
  engine_->frame(seconds);
  checkOver();
}

void GameSession::finishFrame() {
  if (!engine_ || !engine_->frameUnfinished()) return;
  engine_->finishFrame();
  if (!over()) checkOver();
}

void GameSession::checkOver() {
  engine::Engine& e = *engine_;
  if (e.quitRequested()) {
    endReason_ = e.quitReason();
    return;
  }
  if (stopOnLevelError_ && !levelLayoutError().empty()) {
    levelError_ = levelLayoutError();
    endReason_ = "level-error";
    return;
  }
  if (options_.frames && e.time().frameCount >= *options_.frames) {
    endReason_ = "frames";
    return;
  }
  if (options_.untilOutcome) {
    GameOutcome outcome = currentOutcome(e);
    if (outcome.decided && outcomeTime_ < 0.0) outcomeTime_ = e.time().time;
    // The run goes on 2 s of game time past the decision, so what follows it is traced too.
    if (outcomeTime_ >= 0.0 && e.time().time + 1e-6 >= outcomeTime_ + 2.0) {
      endReason_ = "outcome";
      return;
    }
  }
  if (options_.levels && finishedGames(e) >= *options_.levels) {
    endReason_ = "levels";
    return;
  }
  if (!options_.frames && e.time().frameCount >= kMaxFrames) endReason_ = "limit";
}

void GameSession::finish() {
  if (finished_ || !engine_) return;
  finished_ = true;
  engine::Engine& e = *engine_;
  if (endReason_.empty()) endReason_ = "stopped";
  summary_ = runSummary(e, endReason_, dataFolderNote());
  if (!e.quitRequested()) e.quit(endReason_);
  engine::TraceFields fields = {{"frames", e.time().frameCount}, {"reason", endReason_}};
  GameOutcome outcome = currentOutcome(e);
  fields["outcome"] = outcome.name;
  fields["player_hp"] = outcome.playerHp;
  shutdownServices(e);
  e.trace().emit("end", fields);
  // `end` is the last line: what the engine's teardown does is not part of the run.
  if (std::string why; !e.trace().close(&why)) outputErrors_.push_back(why);
}

std::string GameSession::dataFolderNote() const {
  if (!scratchData_.path().empty()) return "none kept (--level without --data-dir: an empty folder of the run's own, removed)";
  return engine::DataFolder::current().root();
}

}  // namespace app
