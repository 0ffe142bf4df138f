// A value of the remote configuration (remote_config.h): a text, read as the service reads it.
//
// Conversions, as the service does them and never failing:
//   StringValue   the text itself;
//   DoubleValue   the text as a decimal number ("60.5", "1e3", " 45 "); 0 when it is not one;
//   LongValue     a whole number as it is ("12"); a decimal number is cut toward zero ("12.9" -> 12);
//                 0 when it is not a number or lies outside the 64-bit range;
//   BooleanValue  true for "1", "true", "t", "yes", "y", "on" (any case), false otherwise.
// The source tells whether the text came from the remote values, the defaults, or neither (the
// static value: an empty text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::services::remote_config {

enum class ValueSource { Static, Default, Remote };
std::string_view valueSourceName(ValueSource source);  // "static", "default", "remote"

class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

  const std::string& StringValue() const { return text_; }
  double DoubleValue() const;
  std::int64_t LongValue() const;
  bool BooleanValue() const;
  ValueSource Source() const { return source_; }

 private:
  std::string text_;
  ValueSource source_ = ValueSource::Static;
};

}  // namespace engine::services::remote_config
