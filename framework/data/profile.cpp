#include "framework/data/profile.h"

#include <algorithm>

#include "framework/data/event_manager.h"
#include "framework/data/game_settings.h"
#include "platform/log/log.h"
#include "platform/storage/data_folder.h"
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
      if (ReadSaveFile(path, &loaded, &error)) {
        _data = std::move(loaded);
        _damagedFileToKeep = false;
      } else {
        // Whatever replaces the record in memory is written over this file next frame: keep
        // the player's file first. A failure to keep it holds every save back (SaveStep).
        _damagedFileToKeep = true;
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

bool Profile::ReadSaveFile(const std::string& path, UserData* out, std::string* error) {
  // Checked before reading: a huge file would take long to read and decipher for nothing.
  engine::FileFacts facts;
  if (engine::fileFactsExactPath(path, &facts) && facts.size > MaxSaveFileBytes) {
    *error = "it is " + std::to_string(facts.size) + " bytes, more than a save file's " +
             std::to_string(MaxSaveFileBytes);
    return false;
  }
  std::string text;
  return engine::readTextFile(path, &text, error) && decodeSaveText(text, Passphase(), out, nullptr, error);
}

namespace {
// The name for the next kept file: the first free one of base, base.1, ...; when all are
// taken, the one whose file was written longest ago, which is removed first.
bool freeKeptName(const std::string& base, int names, std::string* out, std::string* error) {
  std::string oldest;
  std::int64_t oldestTime = 0;
  for (int i = 0; i < names; ++i) {
    const std::string name = i == 0 ? base : base + "." + std::to_string(i);
    engine::FileFacts facts;
    if (!engine::pathExistsExactPath(name)) {
      *out = name;
      return true;
    }
    if (engine::fileFactsExactPath(name, &facts) && (oldest.empty() || facts.modifiedNanoseconds < oldestTime)) {
      oldest = name;
      oldestTime = facts.modifiedNanoseconds;
    }
  }
  if (oldest.empty()) {
    *error = "every name from " + base + " to " + base + "." + std::to_string(names - 1) + " is taken by a folder";
    return false;
  }
  std::string why;
  if (!engine::removeFileExactPath(oldest, &why)) {
    *error = "cannot make room among the kept files: " + why;
    return false;
  }
  *out = oldest;
  return true;
}
}  // namespace

bool Profile::KeepDamagedFile(std::string* keptPath, std::string* error) {
  const std::string path = SaveFilePath();
  if (!engine::fileExistsExactPath(path)) {
    _damagedFileToKeep = false;  // gone meanwhile: nothing left to keep
    return true;
  }
  std::string kept, why;
  if (!freeKeptName(path + std::string(DamagedSuffix), KeptDamagedFiles, &kept, &why)) {
    *error = "cannot keep the unreadable save file " + path + ": " + why;
    return false;
  }
  if (!engine::renameFileExactPath(path, kept, &why)) {
    *error = "cannot keep the unreadable save file " + path + " as " + kept + ": " + why;
    return false;
  }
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
  _modifed = false;
  std::string error;
  if (WriteSaveFile(&error)) {
    _saveFailing = false;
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
  if (_damagedFileToKeep && !KeepDamagedFile(nullptr, error)) return false;
  return writeSaveFile(*_data, passPhrase, SaveFilePath(), error);
}

// ---- properties ----

void Profile::Vip(bool value) {
  if (value == _vip) return;
  _vip = value;
  announce(EventType::VipChanged);
}

std::int32_t Profile::CurrentSkinIndex() const { return _data ? _data->currentSkin : 0; }

void Profile::CurrentSkinIndex(std::int32_t value) {
  if (value < 0 || !_data || value >= static_cast<std::int64_t>(_data->skins.size())) return;
  _data->currentSkin = value;
  _modifed = true;
}

std::string Profile::CurrentSkin() const {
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

std::vector<std::string>* Profile::Skins() { return _data ? &_data->skins : nullptr; }

std::int32_t Profile::CoinAmount() const { return _data ? _data->nCoins : 0; }

void Profile::CoinAmount(std::int32_t value) {
  if (!_data) return;
  _data->nCoins = value;
  announce(EventType::CoinAmountChanged);
  _modifed = true;
}

std::int32_t Profile::Level() const { return _data ? _data->level : 1; }

void Profile::Level(std::int32_t value) {
  if (!_data) return;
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
  if (_data && !_data->firstTime.empty() && parseInvariantDateTime(_data->firstTime, &parsed)) return parsed;
  return currentLocalDateTime();
}

void Profile::UnlockSkin(const std::string& skin) {
  if (!_data || skin.empty()) return;
  if (std::find(_data->skins.begin(), _data->skins.end(), skin) != _data->skins.end()) return;
  _data->currentSkin = static_cast<std::int32_t>(_data->skins.size());
  _data->skins.push_back(skin);
  _modifed = true;
}

}  // namespace Plumvane
