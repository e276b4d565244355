// Animation files shared through the animation slots: the key that
// identifies a file, the search for the slot already holding it, and the
// filling of a slot with the tracks of the scene file in CurrentSceneDb.
#pragma once

#include "resources/scene/model_slots.h"

#include <cstdint>
#include <string>

// len + the sum over i of (255 - c) * c * i, c the signed i-th character,
// in wrapping 32-bit arithmetic.
int32_t NameKey(const std::string& text);
// The first used slot with that key and, so that two files whose keys
// collide keep their own slots, the same path; -1 when none.
int FindAnimationSlotByKey(int32_t key, const std::string& path);
// Every animation of CurrentSceneDb as a track of the slot (the first of a
// name wins), the body and skeleton track lists in instancing order, and
// the length (the first track's frame count).
void FillAnimationSlotTracks(AnimationSlot& slot);
