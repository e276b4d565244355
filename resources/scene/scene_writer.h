// Writing a SceneDb as a .db scene file: the file version is the database's
// version, each record is laid out by its own record version, and the lists
// that old layouts carried but the game drops are written empty. Tools and
// tests make their scene files with it.
#pragma once

#include "resources/scene/scene_db.h"

#include <cstdint>
#include <vector>

// The record versions the current layout uses (no legacy lists).
inline constexpr uint32_t kSceneMeshRecordVersion = 8;
inline constexpr uint32_t kSceneNodeRecordVersion = 10;
inline constexpr uint32_t kSceneMaterialRecordVersion = 4;
inline constexpr uint32_t kSceneAnimationRecordVersion = 11;

// "KVDB", the tag our files carry in the uninterpreted header.
inline constexpr uint32_t kSceneDbHeaderTag = 0x4244564B;

std::vector<uint8_t> WriteSceneDb(const SceneDb& db);
