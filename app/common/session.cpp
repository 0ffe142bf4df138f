#include "app/common/session.h"

#include <cstdlib>

#include "app/common/file_text.h"
#include "app/common/run_summary.h"
#include "app/common/setup.h"
#include "platform/content/content_files.h"
#include "platform/content/scene_loader.h"
#include "platform/input/replay_source.h"
#include "platform/log/log.h"

namespace app {


GameSession::~GameSession() { finish(); }

bool GameSession::start(const RunOptions& options, std::string* error) {
  options_ = options;
  engine_ = std::make_unique<engine::Engine>();
  engine::Engine& e = *engine_;
  e.setSeed(options.seed);
  clearLevelLayoutError();

  if (!options.traceFile.empty() && !e.trace().open(options.traceFile, error)) return false;
  // With the trace on stdout, the log stays on stderr only through the trace's own lines.
  if (options.traceFile == "-") engine::log::setStderrEnabled(false);

  std::string contentFolder = options.contentDir;
  if (const char* env = std::getenv("PLUMVANE_CONTENT_DIR"); contentFolder.empty() && env) contentFolder = env;
  engine::content::setRoots(contentRoots(contentFolder));

  if (!configureServices(e, options, error)) return false;
  if (!engine::content::loadCatalogue(e, "scenes/catalogue.json", error)) return false;
  registerAllComponents();
  installSystems(e, options);
  if (frontEndSetup_ && !frontEndSetup_(e, error)) return false;
  // Scenes come from the content folder; the boot scene may also be a file named on the
  // command line, which is the user's own path and is read as given.
  std::string bootFile;
  if (!options.scene.empty() && !e.catalogue().contains(options.scene)) bootFile = options.scene;
  e.setSceneBuilder([bootFile](engine::Engine& en, const std::string& file, engine::SceneHandle h, std::string* err) {
    if (!bootFile.empty() && file == bootFile) {
      std::string text;
      if (!readFileAsGiven(file, &text)) {
        *err = "cannot read scene file '" + file + "'";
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
  summary_ = runSummary(e, endReason_);
  if (!e.quitRequested()) e.quit(endReason_);
  engine::TraceFields fields = {{"frames", e.time().frameCount}, {"reason", endReason_}};
  GameOutcome outcome = currentOutcome(e);
  fields["outcome"] = outcome.name;
  fields["player_hp"] = outcome.playerHp;
  shutdownServices(e);
  e.trace().emit("end", fields);
  // `end` is the last line: what the engine's teardown does is not part of the run.
  e.trace().close();
}

}  // namespace app
