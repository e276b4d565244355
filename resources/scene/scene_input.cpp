// Bounds-checked reads of scene file values.
#include "resources/scene/scene_input.h"

// Reads compound values, strings and counts from the scene file bytes, moving one shared position
// forward. Need compares the request with what remains and, through Fail, throws a SceneDbError
// before the position moves. Compound reads then build on the single-value reads, which check
// again for themselves.
void SceneInput::Fail(const std::string& what) const {
  std::string reason = context_.empty() ? what : context_ + ": " + what;
  throw SceneDbError(file_, reason);
}

void SceneInput::Need(size_t count, const char* field) const {
  if (count > Remaining()) {
    Fail(std::string(field) + ": the file ends at byte " + std::to_string(bytes_.size()) + ", " +
         std::to_string(count) + " bytes are needed at offset " + std::to_string(position_));
  }
}

Vec2 SceneInput::UV(const char* field) {
  // Checking the pair as a whole reports a short file at the offset where the pair starts, not at
  // its second half.
  Need(8, field);
  float u = F32(field);
  float v = F32(field);
  return Vec2(u, v);
}

Vec3 SceneInput::V3(const char* field) {
  Need(12, field);
  Vec3 v;
  v.x = F32(field);
  v.y = F32(field);
  v.z = F32(field);
  return v;
}

Vec4 SceneInput::Quat(const char* field) {
  Need(16, field);
  Vec4 q;
  q.x = F32(field);
  q.y = F32(field);
  q.z = F32(field);
  q.w = F32(field);
  return q;
}

Plane SceneInput::PlaneValue(const char* field) {
  Need(16, field);
  Plane p;
  p.normal = V3(field);
  p.d = F32(field);
  return p;
}

std::string SceneInput::String(const char* field) {
  uint32_t n = U32(field);
  Need(n, field);
  const char* start = reinterpret_cast<const char*>(bytes_.data() + position_);
  // The stored length moves the position even when a zero byte ends the text sooner: length 8
  // holding "Box", a zero and four more bytes returns "Box" and skips all 8.
  position_ += n;
  size_t length = 0;
  while (length < n && start[length] != '\0') ++length;
  return std::string(start, length);
}

void SceneInput::Skip(size_t count, const char* field) {
  Need(count, field);
  position_ += count;
}

uint32_t SceneInput::Count(size_t minSize, const char* field) {
  uint32_t n = U32(field);
  // Dividing what remains avoids the overflow that n * minSize could have. With 10 bytes left and
  // minSize 4, a count of 2 passes and 3 fails.
  if (minSize != 0 && n > Remaining() / minSize) {
    Fail(std::string(field) + ": count " + std::to_string(n) + " at offset " +
         std::to_string(position_ - 4) + " does not fit: the file ends " + std::to_string(Remaining()) +
         " bytes later");
  }
  return n;
}
