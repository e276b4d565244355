// The tools' JSON value: text fields keep every byte through print and
// parse, numbers keep their kind and range, errors say what is wrong.
#include "tools/json/json_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>

namespace {

TEST(JsonValue, TextFieldsKeepEveryByteThroughPrintAndParse) {
  std::string all;
  // The counter is an int because a char could never reach 256 and the loop would not end. The
  // string starts with a zero byte, so it also shows that text is not cut at a terminator.
  for (int b = 0; b < 256; ++b) all += char(b);
  JsonValue o;
  o["text"] = JsonValue::Text(all);
  // The same 256 bytes serve as a member name, so escaping of names is tested as well as escaping
  // of values.
  o[JsonValue::TextKey(all)] = 1;
  const JsonValue back = JsonValue::Parse(o.Dump(1));
  EXPECT_EQ(back.At("text").AsText(), all);
  ASSERT_EQ(back.Size(), 2u);
  EXPECT_TRUE(back.Contains(JsonValue::TextKey(all)));
  EXPECT_EQ(JsonValue::KeyText(JsonValue::TextKey(all)), all);
  // The bytes Windows-1252 leaves undefined are the C1 controls of their value.
  EXPECT_EQ(JsonValue::Text("x\x81").AsString(), "x\xC2\x81");
  // Byte 0x80 is U+20AC in Windows-1252, three bytes in UTF-8, while 0xE9 is U+00E9 and takes two.
  EXPECT_EQ(JsonValue::Text("\x80\xE9").AsString(), "\xE2\x82\xAC\xC3\xA9");  // euro sign, e acute

  // U+0080 is refused although U+0081 has a byte: 0x80 already means the euro sign, so nothing is
  // left to stand for that control.
  for (const char* bad : {R"("\u4e2d")", R"("\u0080")"}) {  // no byte stands for either
    try {
      JsonValue::Parse(bad).AsText();
      ADD_FAILURE() << bad;
    } catch (const JsonError& e) {
      EXPECT_NE(std::string(e.what()).find("not in Windows-1252"), std::string::npos) << e.what();
    }
  }
}

TEST(JsonValue, NumbersKeepTheirKindAndRange) {
  const JsonValue v = JsonValue::Parse(R"({"i": -5, "u": 4294967295, "f": 0.5, "w": 3.0, "big": 1e300})");
  EXPECT_EQ(v.At("i").As<int32_t>(), -5);
  EXPECT_EQ(v.At("u").As<uint32_t>(), 4294967295u);
  // 3.0 is written as a fraction but its value is whole, so it converts to an integer type.
  EXPECT_EQ(v.At("w").As<uint8_t>(), 3);
  EXPECT_EQ(v.At("f").AsFloat(), 0.5f);
  EXPECT_EQ(v.Value("absent", 7), 7);
  struct Case {
    const char* key;
    std::string message;
  } cases[] = {
      {"i", "\"i\": -5 is not a whole number from 0 to 4294967295"},
      {"f", "\"f\": 0.5 is not a whole number from 0 to 4294967295"},
      {"big", "\"big\": 1.0000000000000001e+300 is not a whole number from 0 to 4294967295"},
  };
  for (const Case& c : cases) {
    try {
      // The fallback 0 serves only an absent key; a member that is present with an unfit value
      // must throw.
      v.Value<uint32_t>(c.key, 0);
      ADD_FAILURE() << c.key;
    } catch (const JsonError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // 4294967295 fits uint32_t but lies above the int32_t maximum of 2147483647.
  EXPECT_THROW(v.At("u").As<int32_t>(), JsonError);
  EXPECT_THROW(JsonValue("x").As<int>(), JsonError);
  // Printed as they were read.
  EXPECT_EQ(JsonValue::Parse("[-5,4294967295,0.5,-0.0]").Dump(), "[-5,4294967295,0.5,-0.0]");
}

TEST(JsonValue, FloatsJsonCannotHoldAreBitPatterns) {
  const float nan = std::bit_cast<float>(0x7FC00001u);
  const JsonValue a = JsonValue::Float(std::numeric_limits<float>::infinity());
  EXPECT_EQ(a.AsString(), "0x7F800000");
  // Compared as bits because a NaN is unequal even to itself; this also shows that the low payload
  // bit survives.
  EXPECT_EQ(std::bit_cast<uint32_t>(JsonValue::Float(nan).AsFloat()), 0x7FC00001u);
  EXPECT_EQ(JsonValue::Float(1.25f).Dump(), "1.25");
  // In turn: no hex prefix, seven digits instead of eight, a last digit that is not hex, and a
  // capital X.
  for (const char* bad : {"big", "0x7FC0000", "0x7FC0000G", "0X7FC00000"}) {
    EXPECT_THROW(JsonValue(bad).AsFloat(), JsonError) << bad;
  }
}

TEST(JsonValue, StructureAccessAndErrors) {
  JsonValue o;
  o["b"] = true;
  o["a"].PushBack(1);
  o["a"].PushBack("two");
  o["n"] = nullptr;
  // Members print sorted by name, not in the order they were added.
  EXPECT_EQ(o.Dump(1), "{\n \"a\": [\n  1,\n  \"two\"\n ],\n \"b\": true,\n \"n\": null\n}");
  EXPECT_EQ(JsonValue::Parse(o.Dump()), o);
  EXPECT_EQ(o.At("a").At(1).AsString(), "two");
  EXPECT_EQ(o.Find("none"), nullptr);
  EXPECT_EQ(o.At("a").Find("x"), nullptr);  // not an object: no member
  struct Case {
    std::function<void()> run;
    std::string message;
  } cases[] = {
      {[&] { o.At("none"); }, "\"none\" is missing"},
      {[&] { o.At("a").At(2); }, "element 2 was expected; the array has 2"},
      {[&] { o.At("b").AsString(); }, "a string was expected, not a boolean"},
      {[&] { o.At("a").Members(); }, "an object was expected, not an array"},
      {[] { JsonValue::Parse("{"); }, "not JSON: parse error at line 1, column 2"},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << c.message;
    } catch (const JsonError& e) {
      // Only the beginning is compared, so a message may run on after the expected text, as the
      // parser's does with its own details.
      EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
    }
  }
}

}  // namespace
