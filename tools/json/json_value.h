// A JSON value for the tools' descriptions of data files (scenes,
// trajectories, movies). The JSON library itself is expensive to compile, so
// only json_codec.cpp sees it; everything else reads and builds this small
// value. Text fields of the game's files are Windows-1252 bytes: Text() and
// AsText() map each of the 256 byte values to one character and back, so a
// dump and a create give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Malformed text, a value of the wrong type or range, a missing member.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonValue {
 public:
  using Array = std::vector<JsonValue>;
  using Object = std::map<std::string, JsonValue, std::less<>>;

  // Everything that touches the storage is defined in json_value.cpp, so
  // that the files using JsonValue compile little of it.
  JsonValue() noexcept;  // null
  ~JsonValue();
  JsonValue(const JsonValue& other);
  JsonValue(JsonValue&& other) noexcept;
  JsonValue& operator=(const JsonValue& other);
  JsonValue& operator=(JsonValue&& other) noexcept;

  JsonValue(std::nullptr_t) noexcept;
  JsonValue(bool b);
  // Smaller integer types promote to int.
  JsonValue(int v);
  JsonValue(unsigned v);
  JsonValue(long v);
  JsonValue(unsigned long v);
  JsonValue(long long v);
  JsonValue(unsigned long long v);
  JsonValue(double v);
  JsonValue(float v);
  // A string as it is (UTF-8): names of host files, keys.
  JsonValue(std::string utf8);
  JsonValue(const char* utf8);
  JsonValue(Array a);
  JsonValue(Object o);

  static JsonValue MakeArray();
  static JsonValue MakeObject();
  // A text field: one character for each Windows-1252 byte.
  static JsonValue Text(std::string_view bytes);
  // A float field: its number, or the string "0x7FC00000" of its bit
  // pattern when JSON cannot hold it (infinities, NaNs).
  static JsonValue Float(float f);
  // The key of an object member that stands for a text (a record name).
  static std::string TextKey(std::string_view bytes);
  // The bytes of such a key; throws JsonError like AsText.
  static std::string KeyText(std::string_view key);

  bool IsNull() const;
  bool IsBool() const;
  bool IsNumber() const;
  bool IsInteger() const;
  bool IsString() const;
  bool IsArray() const;
  bool IsObject() const;
  // "null", "boolean", "number", "string", "array" or "object".
  const char* TypeName() const;

  bool AsBool() const;
  double AsDouble() const;
  // A whole number in the range of T (a float value must be whole), or any
  // number for a floating-point T.
  template <class T>
  T As() const;
  // A number, or a "0xXXXXXXXX" bit-pattern string (see Float).
  float AsFloat() const;
  const std::string& AsString() const;
  // The bytes of a text field; throws when a character has no byte.
  std::string AsText() const;

  // Elements of an array, members of an object; 0 for anything else.
  size_t Size() const;
  const Array& Elements() const;  // throws unless an array
  const JsonValue& At(size_t index) const;
  void PushBack(JsonValue v);  // null becomes an empty array first

  const Object& Members() const;  // throws unless an object
  // Null when absent (or when this is not an object).
  const JsonValue* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  const JsonValue& At(std::string_view key) const;  // throws when absent
  JsonValue& operator[](std::string_view key);       // null becomes an empty object first
  // The member converted with As<T>, or `fallback` when absent; errors name
  // the key. Throws when this is not an object.
  template <class T>
  T Value(std::string_view key, T fallback) const;

  // Throws JsonError with the position of the fault.
  static JsonValue Parse(std::string_view text);
  // Compact with indent < 0, else one member a line indented by `indent`.
  std::string Dump(int indent = -1) const;

  // Whole numbers compare by value whether read as signed or unsigned.
  bool operator==(const JsonValue& other) const;

 private:
  friend struct JsonCodec;
  [[noreturn]] void WrongType(const char* wanted) const;
  // The value as a whole number within [low, high]; throws otherwise.
  int64_t WholeSigned(int64_t low, int64_t high) const;
  uint64_t WholeUnsigned(uint64_t high) const;
  std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, Array, Object> value_;
};

template <class T>
T JsonValue::As() const {
  if constexpr (std::is_floating_point_v<T>) {
    return T(AsDouble());
  } else {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if constexpr (std::is_signed_v<T>)
      return T(WholeSigned(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    else
      return T(WholeUnsigned(std::numeric_limits<T>::max()));
  }
}

template <class T>
T JsonValue::Value(std::string_view key, T fallback) const {
  if (!IsObject()) WrongType("object");
  const JsonValue* v = Find(key);
  if (!v) return fallback;
  try {
    return v->As<T>();
  } catch (const JsonError& e) {
    throw JsonError("\"" + std::string(key) + "\": " + e.what());
  }
}
