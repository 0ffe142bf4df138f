#include "framework/data/profile.h"

#include <algorithm>

#include "framework/data/event_manager.h"
#include "framework/data/game_settings.h"
#include "platform/log/log.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/kept_files.h"
#include "platform/storage/text_file.h"

namespace Plumvane {

namespace {
void announce(EventType type) {
  // During teardown the bus may be gone; the announcement is then dropped.
  if (EventManager* bus = EventManager::Instance()) bus->Annouce(type);
}
}  // namespace

const std::string& Profile::Passphase() { return gameSettings().savePassPhrase; }

std::string Profile::SaveFilePath() { return engine::persistentDataPath() + std::string(SaveFile); }

void Profile::onCreate() { Load(); }

void Profile::onUpdate() { SaveStep(); }

// ---- load ----

void Profile::Load() {
  const std::string& passPhrase = Passphase();
  if (!passPhrase.empty()) {
    const std::string path = SaveFilePath();
    if (engine::textFileExists(path)) {
      std::string error;
      UserData loaded;
      engine::ReadFailure failure = engine::ReadFailure::None;
      if (ReadSaveFile(path, &loaded, &error, &failure)) {
        _data = std::move(loaded);
        _damagedFileToKeep = false;
        _savingHeldBack = false;
      } else if (failure == engine::ReadFailure::Access) {
        // The file may be whole: the system refused it (permission, a failing device). A fresh
        // record written over it would lose the player's, so nothing is written until a later
        // load reads it.
        _savingHeldBack = true;
        engine::log::warning("Profile: the save file " + path + " cannot be read (" + error +
                             "); it is left as it is and the game runs without saving");
      } else if (failure != engine::ReadFailure::Missing) {
        // Whatever replaces the record in memory is written over this file next frame: keep
        // the player's file first. A failure to keep it holds every save back (SaveStep).
        _damagedFileToKeep = true;
        _savingHeldBack = false;
        std::string kept, keepError;
        const std::string outcome = _data ? "the record in memory is kept" : "the game starts afresh";
        if (KeepDamagedFile(&kept, &keepError))
          engine::log::warning("Profile: the save file " + path + " cannot be read (" + error + "); it is kept as " +
                               kept + " and " + outcome);
        else
          engine::log::warning("Profile: the save file " + path + " cannot be read (" + error + ") and " + outcome +
                               "; " + keepError);
        if (_data) RequestSave();
      }
    }
  }

  if (!_data) {
    UserData fresh;
    fresh.firstTime = formatInvariantDateTime(currentLocalDateTime());
    _data = std::move(fresh);
    _modifed = true;
  }
  UserData& d = *_data;
  if (d.skins.empty()) {
    d.skins.push_back("Boy");
    d.currentSkin = 0;
    _modifed = true;
  }
  if (d.level < 1) {
    d.level = 1;
    _modifed = true;
  }
  if (d.nTablets < 1) {
    d.nTablets = 1;
    _modifed = true;
  }
}

bool Profile::ReadSaveFile(const std::string& path, UserData* out, std::string* error, engine::ReadFailure* failure) {
  // The cap is checked before reading: a huge file would take long to read and decipher for
  // nothing, and a device or pipe in its place is refused without waiting on it.
  std::string text;
  if (!engine::readTextFile(path, &text, error, MaxSaveFileBytes, failure)) return false;
  *failure = engine::ReadFailure::None;
  return decodeSaveText(text, Passphase(), out, nullptr, error);
}

bool Profile::KeepDamagedFile(std::string* keptPath, std::string* error) {
  std::string kept;
  if (!engine::keepDamagedFile(SaveFilePath(), &kept, error)) return false;
  _damagedFileToKeep = false;
  if (keptPath) *keptPath = kept;
  return true;
}

// ---- save ----

void Profile::SaveStep() {
  if (!_modifed) return;
  const double now = engine().time().realtimeSinceStartup;
  // A microsecond of slack: real time is a sum of frame durations and may fall a rounding
  // error short of the exact second.
  if (now + 1e-6 < _nextSaveAttempt) return;
  // Cleared before the write and set again on failure, so the change stays pending until a write
  // succeeds.
  _modifed = false;
  std::string error;
  if (WriteSaveFile(&error)) {
    _saveFailing = false;
    // Minus infinity means no waiting time: the next change is written at the next step.
    _nextSaveAttempt = -std::numeric_limits<double>::infinity();
    return;
  }
  _modifed = true;
  _nextSaveAttempt = now + SaveRetrySeconds;
  // One warning per run of failures: a full disk must not fill the log once a second.
  if (!_saveFailing) engine::log::warning("Profile: the save failed and will be tried again: " + error);
  _saveFailing = true;
}

bool Profile::WriteSaveFile(std::string* error) {
  const std::string& passPhrase = Passphase();
  if (passPhrase.empty()) return true;  // memory only; game_settings.h warned once
  if (_savingHeldBack) return true;     // the file on disk could not be read; Load() warned once
  if (_damagedFileToKeep && !KeepDamagedFile(nullptr, error)) return false;
  return writeSaveFile(*_data, passPhrase, SaveFilePath(), error);
}

// ---- properties ----

void Profile::Vip(bool value) {
  // Only a real change is announced. The value sits outside _data, so _modifed is not set.
  if (value == _vip) return;
  _vip = value;
  announce(EventType::VipChanged);
}

std::int32_t Profile::CurrentSkinIndex() const { return _data ? _data->currentSkin : 0; }

void Profile::CurrentSkinIndex(std::int32_t value) {
  // An index outside the list is ignored and the selection stays. The size is cast to a signed
  // type so that the comparison is signed.
  if (value < 0 || !_data || value >= static_cast<std::int64_t>(_data->skins.size())) return;
  _data->currentSkin = value;
  _modifed = true;
}

std::string Profile::CurrentSkin() const {
  // The index may come from a loaded file, so it is checked at each read: with 2 skins, index 2
  // gives an empty name.
  if (!_data || _data->currentSkin < 0 || _data->currentSkin >= static_cast<std::int64_t>(_data->skins.size()))
    return "";
  return _data->skins[static_cast<std::size_t>(_data->currentSkin)];
}

void Profile::CurrentSkin(const std::string& value) {
  if (!_data) return;
  auto found = std::find(_data->skins.begin(), _data->skins.end(), value);
  if (found == _data->skins.end()) return;
  _data->currentSkin = static_cast<std::int32_t>(found - _data->skins.begin());
  _modifed = true;
}

// Gives out the live list, or null before a record exists. A change made through the pointer does
// not set _modifed by itself.
std::vector<std::string>* Profile::Skins() { return _data ? &_data->skins : nullptr; }

std::int32_t Profile::CoinAmount() const { return _data ? _data->nCoins : 0; }

void Profile::CoinAmount(std::int32_t value) {
  if (!_data) return;
  _data->nCoins = value;
  // Announced at each write, even with an equal amount. Handlers run on a later Dispatch and then
  // read the amount current at that time.
  announce(EventType::CoinAmountChanged);
  _modifed = true;
}

std::int32_t Profile::Level() const { return _data ? _data->level : 1; }

void Profile::Level(std::int32_t value) {
  if (!_data) return;
  // Keeps the level at 1 or above: -3, 0 and 1 all give 1, while 2 stays 2.
  _data->level = value < 2 ? 1 : value;
  _modifed = true;
}

std::int32_t Profile::PlayCount() const { return _data ? _data->playCount : 0; }

void Profile::PlayCount(std::int32_t value) {
  if (!_data) return;
  _data->playCount = value;
  _modifed = true;
}

std::int32_t Profile::TabletAmount() const { return _data ? _data->nTablets : 1; }

void Profile::TabletAmount(std::int32_t value) {
  if (!_data) return;
  _data->nTablets = value;
  _modifed = true;
}

LocalDateTime Profile::FirstOpenTime() const {
  LocalDateTime parsed;
  // A missing or malformed stored time falls back to the current time, and the record is not
  // changed.
  if (_data && !_data->firstTime.empty() && parseInvariantDateTime(_data->firstTime, &parsed)) return parsed;
  return currentLocalDateTime();
}

void Profile::UnlockSkin(const std::string& skin) {
  if (!_data || skin.empty()) return;
  if (std::find(_data->skins.begin(), _data->skins.end(), skin) != _data->skins.end()) return;
  // The size before the push is the index of the new skin: with 2 skins owned, the third gets
  // index 2 and becomes the current one. A skin already owned returns earlier and leaves the
  // selection alone.
  _data->currentSkin = static_cast<std::int32_t>(_data->skins.size());
  _data->skins.push_back(skin);
  _modifed = true;
}

}  // namespace Plumvane
