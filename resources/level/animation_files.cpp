// Animation file keys and track loading; see animation_files.h.
#include "resources/level/animation_files.h"

#include "resources/scene/mesh_object.h"

// Reduces a text to a number for quick comparison, finds the used slot holding a given file, and
// fills a slot from CurrentSceneDb. The first character is weighted by 0, so "AB" and "CB" both
// give 2 + 189 * 66 * 1 = 12476, which is why the slot search also compares paths.
int32_t NameKey(const std::string& text) {
  uint32_t key = uint32_t(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const int32_t c = static_cast<signed char>(text[i]);
    key += uint32_t(255 - c) * uint32_t(c) * uint32_t(i);
  }
  return int32_t(key);
}

int FindAnimationSlotByKey(int32_t key, const std::string& path) {
  for (int i = 0; i < kAnimationSlotCount; ++i) {
    const AnimationSlot& s = AnimationSlotTable[i];
    if (s.useCount != 0 && s.nameKey == key && s.path == path) return i;
  }
  return -1;
}

void FillAnimationSlotTracks(AnimationSlot& slot) {
  for (const auto& [key, animation] : CurrentSceneDb.animations) {
    // try_emplace leaves an existing track untouched, so ConvertTrack runs only for a new name.
    auto [it, inserted] = slot.tracks.try_emplace(animation.name);
    if (inserted) ConvertTrack(animation, it->second);
  }
  slot.bodyTracks.clear();
  slot.skeletonTracks.clear();
  // Both lists are collected against slot.tracks, so the tracks must be filled first.
  CollectSceneNodeEntries(CurrentSceneDb, "", slot.tracks, slot.bodyTracks, IsNotSkeletonNode);
  CollectSceneNodeEntries(CurrentSceneDb, "", slot.tracks, slot.skeletonTracks, IsSkeletonNode);
  slot.length = slot.tracks.empty() ? 0.0f : float(slot.tracks.begin()->second.word);
}
