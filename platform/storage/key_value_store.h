// The persistent key-value store: small settings (integers, floats, texts) under text keys,
// kept in one file of the data folder and surviving restarts.
//
// File: "prefs.json" in the data folder, a JSON object a person can read and edit, one key a
// line, each value tagged with its type:
//   {
//     "Music": {"int":0},
//     "Volume": {"float":0.75},
//     "Name": {"string":"Ann"}
//   }
// Floats are written in their shortest form; NaN and infinities as "nan", "inf", "-inf".
//
// Lifecycle: the file is read at the first use of a store, not at construction. Every change
// (Set, DeleteKey, DeleteAll) is written through at once, atomically, so a change that has
// returned survives a crash. A write that fails is logged; the change stays in memory and the
// next change or Save() writes it again.
//
// Damage: a file that does not parse, is larger than kMaxFileBytes, is not a file at all (a
// folder, a pipe, a device), or holds entries that are not of the form above, never makes a
// value silently disappear. The file is moved aside as the
// save file's are ("prefs.json.bad", then ".bad.1" ... ".bad.9": kept_files.h), a warning names
// what was wrong, the readable entries are kept and the file is written again with them.
// A file the system will not let the store read (permission denied, an I/O error) is not
// taken for damage: it is left as it is, a warning says
// so, and changes stay in memory for the run (unsaved() stays true).
//
// Reading a key of another type, or a missing key, gives the default. Setting a key of another
// type replaces it. Keys and texts are UTF-8. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/storage/kept_files.h"

namespace engine {

class KeyValueStore {
 public:
  static constexpr const char* kFileName = "prefs.json";
  static constexpr const char* kDamagedSuffix = engine::kDamagedSuffix;
  // A few hundred keys fit in a few kilobytes; anything near this is not the store's file.
  static constexpr std::uint64_t kMaxFileBytes = 1024 * 1024;

  // The store of the current data folder. When the front-end changes the folder, the store
  // reads the new folder's file at its next use.
  static KeyValueStore& shared();
  // Forgets the shared store's memory, so the next use reads the file again, as a new run of
  // the application would (tests).
  static void resetShared();

  explicit KeyValueStore(std::string filePath);

  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
  float GetFloat(const std::string& key, float defaultValue = 0.f);
  std::string GetString(const std::string& key, const std::string& defaultValue = "");
  void SetInt(const std::string& key, std::int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes the file now. False, with the error logged, when it cannot be written.
  [[nodiscard]] bool Save();

  const std::string& filePath() const { return path_; }
  // A change is in memory but not yet in the file (its write failed).
  bool unsaved() const { return unsaved_; }

 private:
  struct Entry {
    enum class Type { Int, Float, String } type = Type::Int;
    std::int32_t i = 0;
    float f = 0.f;
    std::string s;
  };

  void load();
  void ensureLoaded() {
    if (!loaded_) load();
  }
  const Entry* find(const std::string& key, Entry::Type type);
  void put(const std::string& key, Entry entry);
  void writeThrough();
  // Moves the damaged file aside, warning with `what`; false (logged) when it could not.
  bool keepDamaged(const std::string& what);
  std::string text() const;

  std::string path_;
  std::map<std::string, Entry> entries_;
  bool loaded_ = false;
  bool unsaved_ = false;
  bool heldBack_ = false;  // the file could not be read: it is never written over
};

}  // namespace engine
