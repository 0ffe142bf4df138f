// Profile: the player's persistent record (coins, level, games played, tablets, the time of
// the first start, the unlocked skins and the skin in use), a service singleton.
//
// Lifecycle: the record is loaded from the save file when the component is created (the first
// Profile::Instance()), repaired where values are missing or impossible, and from then on
// lives in memory. Every write goes through a property and marks the record modified; the
// per-frame step saves the whole record when it is marked, so any number of changes within a
// frame cost one save. Nothing saves at pause or quit. The VIP flag is not saved.
//
// Save file: persistentDataPath() + SaveFile, in the format of save_file.h, under the pass
// phrase Passphase() (the game's setting, game_settings.h). Without a pass phrase the record
// is kept in memory only and the file is neither read nor written.
//
// How it fails, so that nothing a player had is lost:
//   - A save file that cannot be read, deciphered or parsed loads as a first start (or, at a
//     later Initialize(), keeps the record in memory), with a warning that names the file it
//     was kept as. Before anything replaces it, it is moved aside to a name that holds no
//     earlier kept file: "save.dat.bad", then "save.dat.bad.1", ... up to KeptDamagedFiles
//     names; when all are taken, the oldest kept file (by its last write) is removed to make
//     room. The record in memory is written at the next per-frame step.
//   - A save file above MaxSaveFileBytes (1 MB; a record is a few hundred bytes) is unreadable
//     at once, without being read or deciphered.
//   - A pipe or a device in the save file's place is not read (nothing waits on it) and is
//     moved aside like a damaged file.
//   - A save file that the system will not let the game read (permission denied, an I/O
//     error) is not damaged as far as the game can tell: it is left exactly as it is, a warning says so, and the game runs on a fresh
//     record without saving until a later load reads the file.
//   - The save replaces the file atomically (a temporary file, then a rename), so a crash in
//     the middle of a save leaves the previous file whole.
//   - A save that fails (full disk, no folder, no secure random bytes) logs a warning, keeps
//     the record marked and is tried again by the per-frame step, at most once a second of
//     real time. One warning is logged for a run of failures; after a save succeeds, the
//     next failure warns again.
//
// Properties are C++ overloads: `CoinAmount()` reads, `CoinAmount(v)` writes. Main thread.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/singleton.h"
#include "framework/data/local_time.h"
#include "framework/data/save_file.h"
#include "platform/storage/bounded_read.h"
#include "platform/storage/kept_files.h"

namespace Plumvane {

class Profile : public Singleton<Profile> {
  PLUMVANE_SERVICE(Profile)

 public:
  using UserData = ProfileUserData;

  // Appended, with its slash, to the persistent data folder's path.
  static constexpr std::string_view SaveFile = "/save.dat";
  // Unreadable save files kept at most: save.dat.bad and save.dat.bad.1 to .9, the rule the
  // preferences follow too (platform/storage/kept_files.h).
  static constexpr std::string_view DamagedSuffix = engine::kDamagedSuffix;
  static constexpr int KeptDamagedFiles = engine::kKeptDamagedFiles;
  static constexpr std::uint64_t MaxSaveFileBytes = 1024 * 1024;
  // Real seconds between a failed save and the next attempt.
  static constexpr double SaveRetrySeconds = 1.0;

  // The pass phrase of the save file: the game's setting, never a constant in code.
  static const std::string& Passphase();
  // persistentDataPath() + SaveFile.
  static std::string SaveFilePath();

  void onCreate() override;
  void onUpdate() override;

  bool Vip() const { return _vip; }
  void Vip(bool value);
  std::int32_t CurrentSkinIndex() const;
  void CurrentSkinIndex(std::int32_t value);
  std::string CurrentSkin() const;
  void CurrentSkin(const std::string& value);
  // The live list (a caller that changes it calls RequestSave()); null without data.
  std::vector<std::string>* Skins();
  std::int32_t CoinAmount() const;
  void CoinAmount(std::int32_t value);
  std::int32_t Level() const;
  void Level(std::int32_t value);
  std::int32_t PlayCount() const;
  void PlayCount(std::int32_t value);
  std::int32_t TabletAmount() const;
  void TabletAmount(std::int32_t value);
  LocalDateTime FirstOpenTime() const;

  void UnlockSkin(const std::string& skin);
  void RequestSave() { _modifed = true; }
  // Runs the load again.
  void Initialize() { Load(); }

  // For tests and tools: the record in memory (null before the first load) and the mark.
  const UserData* data() const { return _data ? &*_data : nullptr; }
  bool modified() const { return _modifed; }

 private:
  void Load();
  void SaveStep();
  // Moves an unreadable save file aside; `kept` (may be null) gets its new path. False (with
  // the reason) when it could not.
  [[nodiscard]] bool KeepDamagedFile(std::string* kept, std::string* error);
  [[nodiscard]] static bool ReadSaveFile(const std::string& path, UserData* out, std::string* error,
                                         engine::ReadFailure* failure);
  [[nodiscard]] bool WriteSaveFile(std::string* error);

  std::optional<UserData> _data;
  bool _vip = false;
  bool _modifed = false;

  // Failure handling of the file.
  bool _damagedFileToKeep = false;  // an unreadable file is still at the save path
  double _nextSaveAttempt = -std::numeric_limits<double>::infinity();
  bool _saveFailing = false;
  bool _savingHeldBack = false;  // the save file could not be read for a reason other than its text
};

}  // namespace Plumvane
