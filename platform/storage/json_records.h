// JSON of plain records: the text form of small data classes such as the player's profile.
//
// A record is written as one compact JSON object (no spaces, no line breaks) with its fields in
// declaration order, which is the order in which they are added to an ordered_json. Reading
// goes field by field: a missing key (or a null) leaves the field's initial value, a value of
// the wrong type or out of the field's range is an error naming the key, so a caller can tell
// "not a record" from "a record with defaults".
//
// Text that is not well-formed UTF-8 becomes U+FFFD, both when a record is read and when it is
// written, so writing never fails on it; nothing here throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::records {

using Record = nlohmann::ordered_json;

[[nodiscard]] bool toCompactJson(const Record& record, std::string* out, std::string* error);
// Fails unless the text is one JSON object (surrounding white space allowed).
[[nodiscard]] bool parseRecord(std::string_view text, Record* out, std::string* error);

[[nodiscard]] bool readField(const Record& record, const char* key, std::int32_t* into, std::string* error);
[[nodiscard]] bool readField(const Record& record, const char* key, bool* into, std::string* error);
[[nodiscard]] bool readField(const Record& record, const char* key, float* into, std::string* error);
[[nodiscard]] bool readField(const Record& record, const char* key, std::string* into, std::string* error);
[[nodiscard]] bool readField(const Record& record, const char* key, std::vector<std::string>* into,
                             std::string* error);

}  // namespace engine::records
