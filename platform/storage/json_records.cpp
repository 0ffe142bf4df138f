/*
 * Converts between JSON text and Record objects, and copies single fields out of a Record with
 * type and range checks. A caller parses once with parseRecord, then calls readField for each
 * field; the overloads ask valueOf for the value and return true without touching the target when
 * there is none. Failures come back as false with a message, which is written only when error is
 * not null.
 */
#include "platform/storage/json_records.h"

#include <limits>

#include "platform/json/json_number.h"
#include "platform/storage/utf8_text.h"

namespace engine::records {
namespace {

// Always returns false, so a reader can set the message and fail in one return statement.
bool wrongType(const char* key, const char* expected, std::string* error) {
  if (error) *error = std::string("field \"") + key + "\" is not " + expected;
  return false;
}

// The value to read, or null when the field keeps its initial value.
const Record* valueOf(const Record& record, const char* key) {
  auto it = record.find(key);
  return it == record.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

bool toCompactJson(const Record& record, std::string* out, std::string* error) {
  try {
    // Ill-formed text in a field (from any source) is written as U+FFFD: a save must never
    // fail, and keep failing, on one bad name.
    std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (out) *out = std::move(text);
    return true;
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = std::string("cannot write the record as JSON: ") + e.what();
    return false;
  }
}

bool parseRecord(std::string_view text, Record* out, std::string* error) {
  // Ill-formed UTF-8 would make the whole record unreadable; it is repaired instead, so one
  // damaged name costs that name and not the player's progress.
  const std::string wellFormed = toWellFormedUtf8(text);
  // The last argument turns exceptions off: a syntax error gives a discarded value, tested next.
  Record parsed = Record::parse(wellFormed.begin(), wellFormed.end(), nullptr, false);
  if (parsed.is_discarded()) {
    if (error) *error = "the text is not valid JSON";
    return false;
  }
  if (!parsed.is_object()) {
    if (error) *error = "the text is not a JSON object";
    return false;
  }
  if (out) *out = std::move(parsed);
  return true;
}

bool readField(const Record& record, const char* key, std::int32_t* into, std::string* error) {
  const Record* v = valueOf(record, key);
  if (!v) return true;
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  // The library's parser stores non-negative integers as unsigned 64-bit. They are compared as
  // such because converting first would wrap: 18446744073709551615 would turn into -1 and pass.
  // 2147483647 is accepted and 2147483648 is not.
  if (v->is_number_unsigned()) {
    if (v->get<std::uint64_t>() > std::uint64_t(hi)) return wrongType(key, "a 32-bit integer", error);
  } else if (!v->is_number_integer() || v->get<std::int64_t>() < lo || v->get<std::int64_t>() > hi) {
    // Also reached by 1.0, which the parser stores as floating point and not as an integer.
    return wrongType(key, "a 32-bit integer", error);
  }
  *into = static_cast<std::int32_t>(v->get<std::int64_t>());
  return true;
}

bool readField(const Record& record, const char* key, bool* into, std::string* error) {
  const Record* v = valueOf(record, key);
  if (!v) return true;
  if (!v->is_boolean()) return wrongType(key, "true or false", error);
  *into = v->get<bool>();
  return true;
}

bool readField(const Record& record, const char* key, float* into, std::string* error) {
  const Record* v = valueOf(record, key);
  if (!v) return true;
  // Integers pass this test too, so a field may be written as 3 as well as 3.0.
  if (!v->is_number()) return wrongType(key, "a number", error);
  if (!json_number::toFloating(*v, into)) return wrongType(key, "a number within a float's range", error);
  return true;
}

bool readField(const Record& record, const char* key, std::string* into, std::string* error) {
  const Record* v = valueOf(record, key);
  if (!v) return true;
  if (!v->is_string()) return wrongType(key, "a text", error);
  *into = v->get<std::string>();
  return true;
}

bool readField(const Record& record, const char* key, std::vector<std::string>* into, std::string* error) {
  const Record* v = valueOf(record, key);
  if (!v) return true;
  if (!v->is_array()) return wrongType(key, "a list of texts", error);
  // Collected apart so that a bad element leaves the target as it was: ["a", 3] fails without
  // storing "a". A null element is an error too, unlike a null field, and an empty list empties
  // the target.
  std::vector<std::string> items;
  for (const auto& item : *v) {
    if (!item.is_string()) return wrongType(key, "a list of texts", error);
    items.push_back(item.get<std::string>());
  }
  *into = std::move(items);
  return true;
}

}  // namespace engine::records
