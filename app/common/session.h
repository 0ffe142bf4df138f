// One run of the game, shared by every front-end.
//
// A session makes the engine, points it at the content, registers the component types of all
// layers, opens the trace, picks the input source (replay file, bot, or the front-end's own),
// boots the first scene, and then runs frames until the run is over: the game quit, the frame
// budget ran out, the outcome was decided (--until-outcome) or enough games were finished
// (--levels). It writes the trace's closing `end` line.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/options.h"
#include "app/common/scratch_data_folder.h"
#include "platform/core/engine.h"
#include "platform/storage/data_folder_lock.h"

namespace app {

class GameSession {
 public:
  GameSession() = default;
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // What a front-end adds to the engine before the boot scene loads (its renderer, mixer,
  // device, trace sink): called once by start(), after the services and the systems are set
  // up, so that the boot scene's creation handlers already see them. A false return stops
  // start() with the hook's one-line error.
  using FrontEndSetup = std::function<bool(engine::Engine&, std::string* error)>;
  void setFrontEndSetup(FrontEndSetup setup) { frontEndSetup_ = std::move(setup); }
  // Ends the run (reason "level-error") as soon as a level file cannot be laid out, so that
  // a script can tell a broken file from a lost game.
  void setStopOnLevelError(bool stop) { stopOnLevelError_ = stop; }
  // The layout's error when the run ended for it, else "".
  const std::string& levelError() const { return levelError_; }

  // Returns false with a one-line message for bad options, files or content. With a level
  // file (--level) and no data folder given, the run gets an empty data folder of its own.
  [[nodiscard]] bool start(const RunOptions& options, std::string* error);
  // Runs one frame of `seconds` and updates whether the run is over.
  void frame(double seconds);
  // The rest of a frame the engine left unfinished (split frames: its scene loads and unloads),
  // then whether the run is over, so that a creation handler's quit ends the run at once.
  void finishFrame();
  bool over() const { return !endReason_.empty(); }
  // Writes the `end` line and closes the trace (once).
  void finish();
  // After finish(): a short account of the run for a person (run_summary.h).
  const std::string& summary() const { return summary_; }
  // After finish(): what the run was asked to write and could not (the trace, a front-end's
  // screenshot), one message each. A front-end prints them and exits with a failure.
  const std::vector<std::string>& outputErrors() const { return outputErrors_; }
  void addOutputError(std::string message) { outputErrors_.push_back(std::move(message)); }

  engine::Engine& engine() { return *engine_; }
  const RunOptions& options() const { return options_; }

 private:
  void checkOver();
  std::string dataFolderNote() const;

  // Before the engine, so that it goes only after the engine's teardown.
  ScratchDataFolder scratchData_;
  RunOptions options_;
  FrontEndSetup frontEndSetup_;
  // Held from start() to the session's end, after the engine's teardown (declared first, so
  // destroyed last): no other game may save into the folder while this one can.
  engine::DataFolderLock dataFolderLock_;
  std::unique_ptr<engine::Engine> engine_;
  std::string endReason_;
  std::string summary_;
  std::vector<std::string> outputErrors_;
  bool finished_ = false;
  bool stopOnLevelError_ = false;
  std::string levelError_;
  double outcomeTime_ = -1.0;
};

}  // namespace app
