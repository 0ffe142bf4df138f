/*
 * Takes records from C++ fields to compact JSON text and back, and checks that bad input is
 * reported instead of absorbed. Sample::toRecord fills a Record, toCompactJson turns it into text,
 * parseRecord turns text into a Record again, and Sample::read takes the fields out through
 * readField. Broken syntax is caught by parseRecord, while wrong types and ranges are caught later
 * by readField, so the two stages are tested apart.
 */
#include "platform/storage/json_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::records {
namespace {

using testing::HasSubstr;

// A record shaped like the player's profile: fields in declaration order.
struct Sample {
  std::int32_t nCoins = 0;
  std::int32_t level = 1;
  std::string firstTime;
  std::vector<std::string> skins;
  bool flag = false;
  // 1.5 is exact in binary, so the tests can compare both its text and its value without a
  // tolerance.
  float speed = 1.5f;

  Record toRecord() const {
    Record r = Record::object();
    r["nCoins"] = nCoins;
    r["level"] = level;
    r["firstTime"] = firstTime;
    r["skins"] = skins;
    r["flag"] = flag;
    r["speed"] = speed;
    return r;
  }
  // The chain stops at the first field that fails, so the error names that field; fields read
  // before it have already been overwritten.
  bool read(const Record& r, std::string* error) {
    return readField(r, "nCoins", &nCoins, error) && readField(r, "level", &level, error) &&
           readField(r, "firstTime", &firstTime, error) && readField(r, "skins", &skins, error) &&
           readField(r, "flag", &flag, error) && readField(r, "speed", &speed, error);
  }
};

TEST(JsonRecords, WritesCompactJsonInFieldOrder) {
  Sample s;
  s.nCoins = -3;
  s.firstTime = "03/15/2021 14:05:09";
  s.skins = {"Boy", "Zoë"};
  std::string text, error;
  ASSERT_TRUE(toCompactJson(s.toRecord(), &text, &error)) << error;
  EXPECT_EQ(text, R"({"nCoins":-3,"level":1,"firstTime":"03/15/2021 14:05:09","skins":["Boy","Zoë"],"flag":false,"speed":1.5})");
}

TEST(JsonRecords, ReadsBackWhatItWrote) {
  Sample s;
  s.nCoins = 2147483647;
  // The smallest 32-bit value is written as a subtraction because the literal 2147483648 does not
  // fit an int.
  s.level = -2147483647 - 1;
  s.skins = {"a", "b"};
  s.flag = true;
  std::string text, error;
  ASSERT_TRUE(toCompactJson(s.toRecord(), &text, &error));
  Record r;
  ASSERT_TRUE(parseRecord(text, &r, &error)) << error;
  Sample back;
  // Cleared so that the 1.5 checked below can only have come from the text, not from the initial
  // value.
  back.speed = 0.f;
  ASSERT_TRUE(back.read(r, &error)) << error;
  EXPECT_EQ(back.nCoins, s.nCoins);
  EXPECT_EQ(back.level, s.level);
  EXPECT_EQ(back.skins, s.skins);
  EXPECT_EQ(back.flag, true);
  EXPECT_EQ(back.speed, 1.5f);
}

TEST(JsonRecords, MissingAndNullFieldsKeepTheirInitialValues) {
  Record r;
  std::string error;
  ASSERT_TRUE(parseRecord(R"( {"nCoins":7,"firstTime":null} )", &r, &error)) << error;
  Sample s;
  s.firstTime = "initial";
  ASSERT_TRUE(s.read(r, &error)) << error;
  EXPECT_EQ(s.nCoins, 7);
  EXPECT_EQ(s.level, 1);
  EXPECT_EQ(s.firstTime, "initial");
  EXPECT_TRUE(s.skins.empty());
}

TEST(JsonRecords, TextThatIsNotARecordIsAnError) {
  for (const char* text : {"", "nope", "[1]", "\"text\"", "{\"a\":1", "{} {}"}) {
    Record r = Record::object();
    // The marker shows that a failed parse leaves the caller's record as it was.
    r["kept"] = true;
    std::string error;
    EXPECT_FALSE(parseRecord(text, &r, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_TRUE(r.contains("kept")) << text;
  }
}

TEST(JsonRecords, FieldsOfTheWrongTypeOrRangeAreErrorsNamingTheField) {
  // Every text here is valid JSON, so parseRecord must accept it and only readField may refuse.
  // 2147483648 and -2147483649 are each one step outside the 32-bit range.
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {R"({"nCoins":"5"})", "nCoins"},        {R"({"nCoins":2147483648})", "nCoins"},
      {R"({"level":-2147483649})", "level"},  {R"({"level":1.5})", "level"},
      {R"({"skins":"Boy"})", "skins"},        {R"({"skins":["Boy",3]})", "skins"},
      {R"({"firstTime":5})", "firstTime"},    {R"({"flag":1})", "flag"},
      {R"({"speed":"fast"})", "speed"},
  };
  for (const auto& c : cases) {
    Record r;
    std::string error;
    ASSERT_TRUE(parseRecord(c.text, &r, &error)) << c.text;
    Sample s;
    EXPECT_FALSE(s.read(r, &error)) << c.text;
    EXPECT_THAT(error, HasSubstr(std::string("\"") + c.field + "\"")) << c.text;
  }
}

// A name with bad bytes must never make every later save fail: it is written, and read, with
// U+FFFD in place of each ill-formed sequence, and valid text around it stays as it was.
TEST(JsonRecords, TextThatIsNotUtf8IsRepairedWhenWrittenAndWhenRead) {
  Record r = Record::object();
  // The bytes FF and FE are each ill-formed and become one U+FFFD apiece; C3 A9 is a valid é and
  // must pass through.
  r["name"] = std::string("a\xff\xfe\xc3\xa9");
  std::string text, error;
  ASSERT_TRUE(toCompactJson(r, &text, &error)) << error;
  EXPECT_EQ(text, "{\"name\":\"a\xEF\xBF\xBD\xEF\xBF\xBD\xc3\xa9\"}");

  Record read;
  // ED A0 80 would encode a surrogate, which UTF-8 forbids. Each of the three bytes is replaced by
  // itself, hence three U+FFFD after the b.
  ASSERT_TRUE(parseRecord("{\"name\":\"b\xed\xa0\x80\"}", &read, &error)) << error;
  std::string name;
  ASSERT_TRUE(readField(read, "name", &name, &error)) << error;
  EXPECT_EQ(name, "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace engine::records
