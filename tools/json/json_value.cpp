// Access to JSON values and the byte <-> character mapping of text fields;
// parsing and printing are in json_codec.cpp.
#include "tools/json/json_value.h"

#include "platform/text_encoding.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// Shortens text for error messages: 41 bytes come out as the first 40 followed by three dots,
// while 40 bytes are shown whole.
std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 40;
  std::string shown(text.substr(0, kShown));
  if (text.size() > kShown) shown += "...";
  return "\"" + shown + "\"";
}

// "an object", "a string".
std::string WithArticle(const char* name) {
  return std::string(std::string_view("aeiou").find(name[0]) == std::string_view::npos ? "a " : "an ") + name;
}

}  // namespace

JsonValue::JsonValue() noexcept = default;
JsonValue::~JsonValue() = default;
JsonValue::JsonValue(const JsonValue& other) = default;
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue& other) = default;
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;
JsonValue::JsonValue(std::nullptr_t) noexcept {}
JsonValue::JsonValue(bool b) : value_(b) {}
// The argument's signedness picks the stored alternative: 5 is held as int64_t and 5u as uint64_t.
// operator== and the range checks bring the two back together.
JsonValue::JsonValue(int v) : value_(int64_t(v)) {}
JsonValue::JsonValue(unsigned v) : value_(uint64_t(v)) {}
JsonValue::JsonValue(long v) : value_(int64_t(v)) {}
JsonValue::JsonValue(unsigned long v) : value_(uint64_t(v)) {}
JsonValue::JsonValue(long long v) : value_(int64_t(v)) {}
JsonValue::JsonValue(unsigned long long v) : value_(uint64_t(v)) {}
JsonValue::JsonValue(double v) : value_(v) {}
JsonValue::JsonValue(float v) : value_(double(v)) {}
JsonValue::JsonValue(std::string utf8) : value_(std::move(utf8)) {}
// Without this overload a string literal would convert to bool, because a pointer-to-bool
// conversion is preferred over building a std::string.
JsonValue::JsonValue(const char* utf8) : value_(std::string(utf8)) {}
JsonValue::JsonValue(Array a) : value_(std::move(a)) {}
JsonValue::JsonValue(Object o) : value_(std::move(o)) {}
JsonValue JsonValue::MakeArray() { return JsonValue(Array{}); }
JsonValue JsonValue::MakeObject() { return JsonValue(Object{}); }

// These tests compare positions in the variant declared in the header. Reordering or inserting an
// alternative there means changing the numbers here and the order of kNames.
bool JsonValue::IsNull() const { return value_.index() == 0; }
bool JsonValue::IsBool() const { return value_.index() == 1; }
bool JsonValue::IsNumber() const { return value_.index() >= 2 && value_.index() <= 4; }
bool JsonValue::IsInteger() const { return value_.index() == 2 || value_.index() == 3; }
bool JsonValue::IsString() const { return value_.index() == 5; }
bool JsonValue::IsArray() const { return value_.index() == 6; }
bool JsonValue::IsObject() const { return value_.index() == 7; }

JsonValue JsonValue::Text(std::string_view bytes) { return JsonValue(platform::Windows1252ToUtf8(bytes)); }

std::string JsonValue::TextKey(std::string_view bytes) { return platform::Windows1252ToUtf8(bytes); }

std::string JsonValue::KeyText(std::string_view key) {
  std::optional<std::string> bytes = platform::Utf8ToWindows1252Exact(key);
  if (!bytes) throw JsonError(Quoted(key) + " holds a character that is not in Windows-1252");
  return *bytes;
}

// The bit pattern keeps the sign and payload of a NaN, which a plain name would lose. Positive
// infinity becomes "0x7F800000", always ten characters, the length AsFloat insists on.
JsonValue JsonValue::Float(float f) {
  if (std::isfinite(f)) return JsonValue(double(f));
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", std::bit_cast<uint32_t>(f));
  return JsonValue(std::string(text));
}

const char* JsonValue::TypeName() const {
  static constexpr const char* kNames[] = {"null", "boolean", "number", "number", "number",
                                           "string", "array", "object"};
  // Catches a missing or extra name when an alternative is added, but not names in the wrong
  // order.
  static_assert(std::size(kNames) == std::variant_size_v<decltype(value_)>);
  return kNames[value_.index()];
}

// Never returns, which is why the accessors can end with this call and no return statement. AsBool
// on an array reports "a boolean was expected, not an array".
void JsonValue::WrongType(const char* wanted) const {
  throw JsonError(WithArticle(wanted) + " was expected, not " + WithArticle(TypeName()));
}

namespace {

[[noreturn]] void OutOfRange(const std::string& value, const std::string& low, const std::string& high) {
  throw JsonError(value + " is not a whole number from " + low + " to " + high);
}

// Seventeen significant digits tell any two doubles apart, so a rejected value close to a whole
// number is not shown as that number.
std::string Shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

}  // namespace

// Reads whichever number alternative is stored, then checks the range. As<int8_t>() on 300 passes
// -128 and 127 and reports "300 is not a whole number from -128 to 127".
int64_t JsonValue::WholeSigned(int64_t low, int64_t high) const {
  if (const auto* i = std::get_if<int64_t>(&value_)) {
    if (*i < low || *i > high) OutOfRange(std::to_string(*i), std::to_string(low), std::to_string(high));
    return *i;
  }
  if (const auto* u = std::get_if<uint64_t>(&value_)) {
    // Casting high needs it to be non-negative, and leaving out low needs low to be at most 0.
    // As<T>() meets both by passing the limits of T.
    if (*u > uint64_t(high)) OutOfRange(std::to_string(*u), std::to_string(low), std::to_string(high));
    return int64_t(*u);
  }
  if (const auto* d = std::get_if<double>(&value_)) {
    // Doubles from -2^63 up to (not including) 2^63 convert exactly.
    if (!(*d >= -0x1p63 && *d < 0x1p63) || std::trunc(*d) != *d || int64_t(*d) < low || int64_t(*d) > high)
      OutOfRange(Shown(*d), std::to_string(low), std::to_string(high));
    return int64_t(*d);
  }
  WrongType("number");
}

uint64_t JsonValue::WholeUnsigned(uint64_t high) const {
  if (const auto* i = std::get_if<int64_t>(&value_)) {
    // The sign is tested before the cast, since -1 would turn into the largest uint64_t.
    if (*i < 0 || uint64_t(*i) > high) OutOfRange(std::to_string(*i), "0", std::to_string(high));
    return uint64_t(*i);
  }
  if (const auto* u = std::get_if<uint64_t>(&value_)) {
    if (*u > high) OutOfRange(std::to_string(*u), "0", std::to_string(high));
    return *u;
  }
  if (const auto* d = std::get_if<double>(&value_)) {
    if (!(*d >= 0 && *d < 0x1p64) || std::trunc(*d) != *d || uint64_t(*d) > high)
      OutOfRange(Shown(*d), "0", std::to_string(high));
    return uint64_t(*d);
  }
  WrongType("number");
}

// Looks for a signed and an unsigned integer in either order and compares those by value; the sign
// test keeps -1 from equalling 18446744073709551615. Other pairs must hold the same alternative,
// so the integer 1 and the double 1.0 differ. Arrays and objects apply the same rule to what they
// contain.
bool JsonValue::operator==(const JsonValue& other) const {
  const auto* i = std::get_if<int64_t>(&value_);
  const auto* u = std::get_if<uint64_t>(&other.value_);
  if (!i || !u) {
    i = std::get_if<int64_t>(&other.value_);
    u = std::get_if<uint64_t>(&value_);
  }
  if (i && u) return *i >= 0 && uint64_t(*i) == *u;
  return value_ == other.value_;
}

bool JsonValue::AsBool() const {
  if (const bool* b = std::get_if<bool>(&value_)) return *b;
  WrongType("boolean");
}

// Integers beyond 2^53 in magnitude may be rounded, as a double can't hold each of them.
double JsonValue::AsDouble() const {
  if (const auto* i = std::get_if<int64_t>(&value_)) return double(*i);
  if (const auto* u = std::get_if<uint64_t>(&value_)) return double(*u);
  if (const auto* d = std::get_if<double>(&value_)) return *d;
  WrongType("number");
}

float JsonValue::AsFloat() const {
  if (const auto* s = std::get_if<std::string>(&value_)) {
    unsigned bits = 0;
    int used = 0;
    // sscanf alone would accept a partial number: for "0x12G45678" it reads 12 and stops, so
    // `used` is 2 and the text is refused. %n is not counted in the return value, hence the
    // comparison with 1.
    if (s->size() != 10 || s->compare(0, 2, "0x") != 0 || std::sscanf(s->c_str() + 2, "%8x%n", &bits, &used) != 1 ||
        used != 8)
      throw JsonError(Quoted(*s) + " is not a float bit pattern 0xXXXXXXXX");
    return std::bit_cast<float>(uint32_t(bits));
  }
  return float(AsDouble());
}

const std::string& JsonValue::AsString() const {
  if (const auto* s = std::get_if<std::string>(&value_)) return *s;
  WrongType("string");
}

std::string JsonValue::AsText() const { return KeyText(AsString()); }

size_t JsonValue::Size() const {
  if (const auto* a = std::get_if<Array>(&value_)) return a->size();
  if (const auto* o = std::get_if<Object>(&value_)) return o->size();
  return 0;
}

const JsonValue::Array& JsonValue::Elements() const {
  if (const auto* a = std::get_if<Array>(&value_)) return *a;
  WrongType("array");
}

const JsonValue& JsonValue::At(size_t index) const {
  const Array& a = Elements();
  // Index 3 in an array of three reports "element 3 was expected; the array has 3".
  if (index >= a.size())
    throw JsonError("element " + std::to_string(index) + " was expected; the array has " +
                    std::to_string(a.size()));
  return a[index];
}

void JsonValue::PushBack(JsonValue v) {
  if (IsNull()) value_ = Array{};
  auto* a = std::get_if<Array>(&value_);
  if (!a) WrongType("array");
  a->push_back(std::move(v));
}

const JsonValue::Object& JsonValue::Members() const {
  if (const auto* o = std::get_if<Object>(&value_)) return *o;
  WrongType("object");
}

// The pointer leads into this value's own map. Adding other members leaves it valid; removing the
// member, or assigning to or destroying this value, does not.
const JsonValue* JsonValue::Find(std::string_view key) const {
  const auto* o = std::get_if<Object>(&value_);
  if (!o) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

const JsonValue& JsonValue::At(std::string_view key) const {
  const Object& o = Members();
  auto it = o.find(key);
  if (it == o.end()) throw JsonError("\"" + std::string(key) + "\" is missing");
  return it->second;
}

// Even a mere lookup adds an absent key, with a null value; use Find or At to read. Since null
// turns into an object, v["a"]["b"] = 1 on a null v builds both levels. References obtained
// earlier stay valid, because inserting into a std::map moves no members.
JsonValue& JsonValue::operator[](std::string_view key) {
  if (IsNull()) value_ = Object{};
  auto* o = std::get_if<Object>(&value_);
  if (!o) WrongType("object");
  auto it = o->find(key);
  if (it == o->end()) it = o->emplace(std::string(key), JsonValue()).first;
  return it->second;
}
