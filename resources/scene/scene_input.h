// A read position in the bytes of one scene file. Every read checks the
// bytes that remain and fails with a SceneDbError that names the file, the
// record being read and the field.
#pragma once

#include "math/mesh_faces.h"
#include "math/vec.h"
#include "resources/scene/scene_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

class SceneInput {
 public:
  SceneInput(std::span<const uint8_t> bytes, const std::string& file) : bytes_(bytes), file_(file) {}

  // The record being read, for messages ("mesh \"Box01\"").
  void SetContext(std::string context) { context_ = std::move(context); }
  [[noreturn]] void Fail(const std::string& what) const;

  size_t Remaining() const { return bytes_.size() - position_; }
  void Need(size_t count, const char* field) const;

  uint8_t U8(const char* field) { return Raw<uint8_t>(field); }
  uint16_t U16(const char* field) { return Raw<uint16_t>(field); }
  uint32_t U32(const char* field) { return Raw<uint32_t>(field); }
  int32_t I32(const char* field) { return Raw<int32_t>(field); }
  float F32(const char* field) { return Raw<float>(field); }
  Vec2 UV(const char* field);
  Vec3 V3(const char* field);
  Vec4 Quat(const char* field);
  Plane PlaneValue(const char* field);
  std::string String(const char* field);
  void Skip(size_t count, const char* field);

  // A count of elements that each take at least `minSize` bytes; fails when
  // they cannot all be there.
  uint32_t Count(size_t minSize, const char* field);

  template <class T, class F>
  void List(std::vector<T>& out, size_t minSize, const char* field, F readOne) {
    uint32_t n = Count(minSize, field);
    out.clear();
    // Never more than the bytes themselves could pay for: a count the file
    // merely claims costs no memory before its elements are read.
    out.reserve(std::min<size_t>(n, Remaining() / sizeof(T)));
    for (uint32_t i = 0; i < n; ++i) out.push_back(readOne());
  }
  void StringList(std::vector<std::string>& out, const char* field) {
    List(out, 4, field, [&] { return String(field); });
  }
  template <class T>
  void NumberList(std::vector<T>& out, const char* field) {
    List(out, sizeof(T), field, [&] { return Raw<T>(field); });
  }

 private:
  template <class T>
  T Raw(const char* field) {
    Need(sizeof(T), field);
    T value;
    std::memcpy(&value, bytes_.data() + position_, sizeof(T));
    position_ += sizeof(T);
    return value;
  }

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
  const std::string& file_;
  std::string context_;
};
