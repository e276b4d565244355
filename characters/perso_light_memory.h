// A character's light memory: the level lights that light it, each with
// the colour it has faded to and whether it was chosen this frame, in
// ascending light index. The light choice fades lights in and out through
// it every frame, so it lives inline in the character record and never
// allocates.
#pragma once

#include "math/vec.h"

#include <cstdint>

struct PersoLightEntry {
  int32_t light = 0;  // index into the level's lights
  int32_t used = 0;   // chosen in this frame
  Vec4 colour{0.0f, 0.0f, 0.0f, 0.0f};
};

class PersoLightMemory {
 public:
  // More lights than a character is ever lit by at once, fading ones
  // included (the choice takes four a frame).
  static constexpr int kCapacity = 16;

  int size() const { return count_; }
  bool empty() const { return count_ == 0; }
  PersoLightEntry* begin() { return entries_; }
  PersoLightEntry* end() { return entries_ + count_; }
  const PersoLightEntry* begin() const { return entries_; }
  const PersoLightEntry* end() const { return entries_ + count_; }

  // The entry of that light, null when there is none.
  PersoLightEntry* Find(int32_t light);
  // The entry of that light, made with `colour` (unused) when there is none.
  // When the memory is full, the faintest entry not used this frame gives
  // its place; when every entry is used the new light is not kept (null).
  PersoLightEntry* Add(int32_t light, const Vec4& colour);
  // Forgets the entry (a pointer from Find, Add or the iteration).
  void Erase(PersoLightEntry* entry);
  void Clear() { count_ = 0; }

 private:
  PersoLightEntry entries_[kCapacity];
  int count_ = 0;
};
