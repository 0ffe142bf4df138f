/*
 * Keeps typed settings in a map in memory and mirrors them to one JSON file. Reading or changing a
 * setting first calls ensureLoaded, which runs load once per object; changes then go through
 * writeThrough, which rewrites the whole file from text(). Two flags steer this: heldBack_, set by
 * load when the system refuses the read, blocks writing, and unsaved_ records that memory is ahead
 * of the file, so that a later change or Save tries again. shared() ties one store to the current
 * data folder and replaces it when the folder's generation changes.
 */
#include "platform/storage/key_value_store.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/kept_files.h"
#include "platform/storage/text_file.h"

namespace engine {
namespace {

using json = nlohmann::json;

struct SharedStore {
  std::unique_ptr<KeyValueStore> store;
  std::uint64_t folderGeneration = 0;
};

SharedStore& sharedStore() {
  static SharedStore s;
  return s;
}

// The shortest decimal that reads back as exactly this float, so 0.1f is written "0.1" and
// not "0.10000000149011612". The check goes through double, as the reader does.
json floatValue(float value) {
  // JSON has no numbers for these, so they become texts that readFloat turns back.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[32];
  // Nine significant digits are enough to identify any finite float, so the loop need not go
  // further. 0.75 fails with one digit and is written as 0.75 with two.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    const double parsed = std::strtod(buffer, nullptr);
    if (static_cast<float>(parsed) == value) return parsed;
  }
  return static_cast<double>(value);
}

bool readInt(const json& v, std::int32_t* out) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > std::uint64_t(hi)) return false;
  } else if (!v.is_number_integer() || v.get<std::int64_t>() < lo || v.get<std::int64_t>() > hi) {
    return false;
  }
  *out = static_cast<std::int32_t>(v.get<std::int64_t>());
  return true;
}

bool readFloat(const json& v, float* out) {
  if (v.is_number()) {
    // Beyond this a double does not round to a finite float (the largest float plus half a step).
    static const double limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    const double d = v.get<double>();
    // Strictly below: the limit itself lies halfway and would round to infinity. 3.4028235e38, the
    // largest float, passes and 3.5e38 is refused.
    if (!(std::fabs(d) < limit)) return false;
    *out = static_cast<float>(d);
    return true;
  }
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "nan") *out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "inf") *out = std::numeric_limits<float>::infinity();
    else if (s == "-inf") *out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
  }
  return false;
}

}  // namespace

KeyValueStore& KeyValueStore::shared() {
  SharedStore& s = sharedStore();
  // A replaced store is destroyed, so a reference returned earlier must not be used after the
  // folder changes or after resetShared; call shared() afresh instead.
  if (!s.store || s.folderGeneration != DataFolder::generation()) {
    s.store = std::make_unique<KeyValueStore>(DataFolder::current().root() + "/" + kFileName);
    s.folderGeneration = DataFolder::generation();
  }
  return *s.store;
}

void KeyValueStore::resetShared() { sharedStore().store.reset(); }

KeyValueStore::KeyValueStore(std::string filePath) : path_(std::move(filePath)) {}

void KeyValueStore::load() {
  // Set before anything can fail, so an unreadable or damaged file is dealt with once and not
  // again at each access.
  loaded_ = true;
  entries_.clear();
  heldBack_ = false;
  if (!pathExistsExactPath(path_)) return;

  std::string text;
  std::string error;
  ReadFailure failure = ReadFailure::None;
  if (!readTextFileExactPath(path_, &text, &error, kMaxFileBytes, &failure)) {
    if (failure == ReadFailure::Missing) return;
    if (failure == ReadFailure::TooLarge || failure == ReadFailure::NotRegular) {
      // Moved aside unread: the next change writes a sound file in its place.
      (void)keepDamaged("preferences: " + error);
      return;
    }
    // Refused by the system: the file may be whole, so it is neither moved nor written over;
    // changes stay in memory for this run.
    heldBack_ = true;
    log::warning("preferences: " + error + "; the file is left as it is and changes are kept in memory only");
    return;
  }

  std::vector<std::string> problems;
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    problems.push_back("it is not valid JSON");
  } else if (!root.is_object()) {
    problems.push_back("it is not a JSON object");
  } else {
    for (auto it = root.begin(); it != root.end(); ++it) {
      const json& v = it.value();
      Entry e;
      // Exactly one tag is allowed, so {"int":1,"float":2} is refused rather than read by
      // whichever tag is tested first.
      bool ok = v.is_object() && v.size() == 1;
      if (ok && v.contains("int")) {
        e.type = Entry::Type::Int;
        ok = readInt(v["int"], &e.i);
      } else if (ok && v.contains("float")) {
        e.type = Entry::Type::Float;
        ok = readFloat(v["float"], &e.f);
      } else if (ok && v.contains("string")) {
        ok = v["string"].is_string();
        if (ok) e = Entry{Entry::Type::String, 0, 0.f, v["string"].get<std::string>()};
      } else {
        ok = false;
      }
      if (ok) entries_[it.key()] = std::move(e);
      else problems.push_back("the entry \"" + it.key() + "\" is not {\"int\"|\"float\"|\"string\": value}");
    }
  }
  if (problems.empty()) return;

  std::string why = problems.front();
  // Only the first problem is spelled out: three bad entries give its text and "(and 2 more)".
  if (problems.size() > 1) why += " (and " + std::to_string(problems.size() - 1) + " more)";
  // Rewritten only once the damaged file has been moved away; otherwise the readable entries would
  // replace the sole copy of the rest. If the text as a whole was unusable, the new file is "{}".
  if (keepDamaged("preferences file '" + path_ + "' is damaged: " + why)) writeThrough();
}

bool KeyValueStore::keepDamaged(const std::string& what) {
  std::string kept, error;
  if (!keepDamagedFile(path_, &kept, &error)) {
    // Leave the damaged file where it is: the next change would replace it, but nothing more
    // can be done without a place to keep it.
    log::error(what + "; keeping it aside failed: " + error);
    return false;
  }
  log::warning(what + "; it was moved aside to '" + kept + "'" +
               (entries_.empty() ? std::string() : " and the " + std::to_string(entries_.size()) + " readable entries were kept"));
  return true;
}

const KeyValueStore::Entry* KeyValueStore::find(const std::string& key, Entry::Type type) {
  ensureLoaded();
  auto it = entries_.find(key);
  // A key of another type looks the same as a missing one here, though HasKey reports it as
  // present.
  return it != entries_.end() && it->second.type == type ? &it->second : nullptr;
}

std::int32_t KeyValueStore::GetInt(const std::string& key, std::int32_t defaultValue) {
  const Entry* e = find(key, Entry::Type::Int);
  return e ? e->i : defaultValue;
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) {
  const Entry* e = find(key, Entry::Type::Float);
  return e ? e->f : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) {
  const Entry* e = find(key, Entry::Type::String);
  return e ? e->s : defaultValue;
}

void KeyValueStore::put(const std::string& key, Entry entry) {
  ensureLoaded();
  // The whole entry is replaced, type included, and a write follows even when the value is the
  // same as before.
  entries_[key] = std::move(entry);
  writeThrough();
}

void KeyValueStore::SetInt(const std::string& key, std::int32_t value) {
  put(key, Entry{Entry::Type::Int, value, 0.f, {}});
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
  put(key, Entry{Entry::Type::Float, 0, value, {}});
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  put(key, Entry{Entry::Type::String, 0, 0.f, value});
}

bool KeyValueStore::HasKey(const std::string& key) {
  ensureLoaded();
  return entries_.count(key) != 0;
}

void KeyValueStore::DeleteKey(const std::string& key) {
  ensureLoaded();
  // Deleting an absent key costs no write, unless an earlier write failed and can be retried now.
  if (entries_.erase(key) != 0 || unsaved_) writeThrough();
}

void KeyValueStore::DeleteAll() {
  ensureLoaded();
  entries_.clear();
  writeThrough();
}

bool KeyValueStore::Save() {
  ensureLoaded();
  writeThrough();
  // writeThrough sets unsaved_ on each of its paths, so this is the outcome of the write just
  // tried. For a held-back file Save returns false.
  return !unsaved_;
}

std::string KeyValueStore::text() const {
  // Invalid UTF-8 in a key or text is written as U+FFFD rather than failing the whole file.
  auto dump = [](const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); };
  if (entries_.empty()) return "{}\n";
  std::string out = "{\n";
  bool first = true;
  // The map is sorted by key, so the same settings give the same text whatever order they were set
  // in.
  for (const auto& [key, e] : entries_) {
    json value = json::object();
    switch (e.type) {
      case Entry::Type::Int: value["int"] = e.i; break;
      case Entry::Type::Float: value["float"] = floatValue(e.f); break;
      case Entry::Type::String: value["string"] = e.s; break;
    }
    if (!first) out += ",\n";
    first = false;
    out += "  " + dump(json(key)) + ": " + dump(value);
  }
  out += "\n}\n";
  return out;
}

void KeyValueStore::writeThrough() {
  if (heldBack_) {
    // No message here, since load has already warned; the flag lets Save and unsaved() report it.
    unsaved_ = true;
    return;
  }
  std::string error;
  const auto slash = path_.find_last_of('/');
  // "prefs.json" gives no folder, and makeFolders is skipped; "/prefs.json" gives "/";
  // "/a/b/prefs.json" gives "/a/b".
  const std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : path_.substr(0, slash);
  if ((folder.empty() || makeFolders(folder, &error)) && writeTextFileAtomicExactPath(path_, text(), &error)) {
    unsaved_ = false;
    return;
  }
  unsaved_ = true;
  log::error("preferences not saved: " + error);
}

}  // namespace engine
