// Value conversions between scene records and JSON, shared by the JSON
// record readers and writers. Floats that JSON cannot hold (infinities,
// NaNs) are written as strings of their bit pattern, "0x7FC00000"; texts
// are Windows-1252 in the records and UTF-8 in JSON.
#pragma once

#include "math/mesh_faces.h"
#include "math/vec.h"
#include "platform/text_encoding.h"

#include <nlohmann/json.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>



namespace scene_json {

using nlohmann::json;

// ---- to JSON ----
inline json F(float f) {
  // Every float fits a double exactly, so ToF narrows the number back to the same float.
  if (std::isfinite(f)) return json(double(f));
  char text[16];
  // The bit pattern keeps the sign and the NaN payload, which a word such as "inf" or "nan" would
  // not: positive infinity becomes "0x7F800000", negative infinity "0xFF800000".
  std::snprintf(text, sizeof text, "0x%08X", std::bit_cast<uint32_t>(f));
  return json(text);
}
inline json S(const std::string& s) { return platform::Windows1252ToUtf8(s); }
inline json V2(const Vec2& v) { return json::array({F(v.x), F(v.y)}); }
inline json V3(const Vec3& v) { return json::array({F(v.x), F(v.y), F(v.z)}); }
inline json V4(const Vec4& v) { return json::array({F(v.x), F(v.y), F(v.z), F(v.w)}); }
inline json P(const Plane& p) { return json::array({F(p.normal.x), F(p.normal.y), F(p.normal.z), F(p.d)}); }
template <class T, class Fn>
json List(const std::vector<T>& list, Fn each) {
  // Starting from an explicit array makes an empty list come out as [], where a default json value
  // would stay null.
  json a = json::array();
  for (const T& v : list) a.push_back(each(v));
  return a;
}
inline json Strings(const std::vector<std::string>& list) { return List(list, S); }
template <class T>
json Numbers(const T& list) {
  json a = json::array();
  for (auto v : list) a.push_back(v);
  return a;
}

// ---- from JSON ----
inline float ToF(const json& j) {
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    size_t used = 0;
    // Ten characters leave at most eight hex digits, so the value fits 32 bits. A text of another
    // shape is not parsed and leaves used at 0: "0x7F80" has size 6, and the comparison below
    // throws.
    unsigned long bits = text.size() == 10 && text.rfind("0x", 0) == 0 ? std::stoul(text, &used, 16) : 0;
    // Also catches a bad digit: for "0x7F80000G" stoul stops after 9 of the 10 characters.
    if (used != text.size()) throw std::invalid_argument("\"" + text + "\" is not a float bit pattern 0xXXXXXXXX");
    return std::bit_cast<float>(uint32_t(bits));
  }
  // Accepts whole numbers too, so a hand-written 1 reads as 1.0f.
  return float(j.get<double>());
}
inline std::string ToS(const json& j) { return platform::Utf8ToWindows1252(j.get<std::string>()); }
inline Vec2 ToV2(const json& j) { return Vec2(ToF(j.at(0)), ToF(j.at(1))); }
inline Vec3 ToV3(const json& j) { return Vec3{ToF(j.at(0)), ToF(j.at(1)), ToF(j.at(2))}; }
inline Vec4 ToV4(const json& j) { return Vec4{ToF(j.at(0)), ToF(j.at(1)), ToF(j.at(2)), ToF(j.at(3))}; }
inline Plane ToP(const json& j) { return Plane{Vec3{ToF(j.at(0)), ToF(j.at(1)), ToF(j.at(2))}, ToF(j.at(3))}; }

// Reads field `key` of `o` when present, with `convert`.
template <class T, class Fn>
void Get(const json& o, const char* key, T& out, Fn convert) {
  auto it = o.find(key);
  // convert runs only when the key exists; an exception it throws leaves out as it was.
  if (it != o.end()) out = convert(*it);
}
template <class T, class Fn>
void GetList(const json& o, const char* key, std::vector<T>& out, Fn convert) {
  auto it = o.find(key);
  if (it == o.end()) return;
  // A key that is present replaces the whole list, so [] empties it, while a missing key returns
  // above and leaves it untouched.
  out.clear();
  for (const json& e : *it) out.push_back(convert(e));
}
template <class T>
void GetNumbers(const json& o, const char* key, std::vector<T>& out) {
  GetList(o, key, out, [](const json& e) { return e.get<T>(); });
}
template <size_t N>
void GetWords(const json& o, const char* key, std::array<uint32_t, N>& out) {
  auto it = o.find(key);
  if (it == o.end()) return;
  // at() throws if fewer than N entries are given, with the earlier words already overwritten;
  // entries beyond N are ignored.
  for (size_t i = 0; i < N; ++i) out[i] = it->at(i).get<uint32_t>();
}
inline auto U32 = [](const json& e) { return e.get<uint32_t>(); };
inline auto I32 = [](const json& e) { return e.get<int32_t>(); };

}  // namespace scene_json

