// Value conversions between scene records and JSON, shared by the JSON
// record readers and writers. Floats that JSON cannot hold (infinities,
// NaNs) are written as strings of their bit pattern, "0x7FC00000"; texts
// are Windows-1252 bytes in the records, one character a byte in JSON.
#pragma once

#include "math/mesh_faces.h"
#include "math/vec.h"
#include "tools/json/json_value.h"

#include <array>
#include <string>
#include <vector>

namespace scene_json {

using json = JsonValue;

// ---- to JSON ----
inline json F(float f) { return JsonValue::Float(f); }
inline json S(const std::string& s) { return JsonValue::Text(s); }
inline json V2(const Vec2& v) { return json::Array{F(v.x), F(v.y)}; }
inline json V3(const Vec3& v) { return json::Array{F(v.x), F(v.y), F(v.z)}; }
inline json V4(const Vec4& v) { return json::Array{F(v.x), F(v.y), F(v.z), F(v.w)}; }
inline json P(const Plane& p) { return json::Array{F(p.normal.x), F(p.normal.y), F(p.normal.z), F(p.d)}; }
template <class T, class Fn>
json List(const std::vector<T>& list, Fn each) {
  json::Array a;
  a.reserve(list.size());
  for (const T& v : list) a.push_back(each(v));
  return a;
}
inline json Strings(const std::vector<std::string>& list) { return List(list, S); }
template <class T>
json Numbers(const T& list) {
  json::Array a;
  a.reserve(list.size());
  for (auto v : list) a.emplace_back(v);
  return a;
}

// ---- from JSON ----
inline float ToF(const json& j) { return j.AsFloat(); }
inline std::string ToS(const json& j) { return j.AsText(); }
inline Vec2 ToV2(const json& j) { return Vec2(ToF(j.At(0)), ToF(j.At(1))); }
inline Vec3 ToV3(const json& j) { return Vec3{ToF(j.At(0)), ToF(j.At(1)), ToF(j.At(2))}; }
inline Vec4 ToV4(const json& j) { return Vec4{ToF(j.At(0)), ToF(j.At(1)), ToF(j.At(2)), ToF(j.At(3))}; }
inline Plane ToP(const json& j) { return Plane{Vec3{ToF(j.At(0)), ToF(j.At(1)), ToF(j.At(2))}, ToF(j.At(3))}; }

// Reads field `key` of `o` when present, with `convert`.
template <class T, class Fn>
void Get(const json& o, const char* key, T& out, Fn convert) {
  if (const json* v = o.Find(key)) out = convert(*v);
}
template <class T, class Fn>
void GetList(const json& o, const char* key, std::vector<T>& out, Fn convert) {
  const json* v = o.Find(key);
  if (!v) return;
  out.clear();
  for (const json& e : v->Elements()) out.push_back(convert(e));
}
template <class T>
void GetNumbers(const json& o, const char* key, std::vector<T>& out) {
  GetList(o, key, out, [](const json& e) { return e.As<T>(); });
}
template <size_t N>
void GetWords(const json& o, const char* key, std::array<uint32_t, N>& out) {
  const json* v = o.Find(key);
  if (!v) return;
  for (size_t i = 0; i < N; ++i) out[i] = v->At(i).As<uint32_t>();
}
inline auto U32 = [](const json& e) { return e.As<uint32_t>(); };
inline auto I32 = [](const json& e) { return e.As<int32_t>(); };

}  // namespace scene_json
