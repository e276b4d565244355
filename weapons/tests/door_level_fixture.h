// A small level of coded scene objects for the door and action-object
// tests: two zones, hinged and sliding doors with their passages, and
// destructible crates; loaded on the fake backend in a temporary game
// directory whose datas/sound holds the door sounds, with the sound manager
// running so the played sounds show in the fake mixer's call log.
#pragma once

#include "resources/scene/scene_db.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct DoorLevelObject {
  std::string name;
  Vec3 position;
  Vec3 half;
};

// The objects of the standard door level, in list order.
std::vector<DoorLevelObject> DoorLevelObjects();
// A scene of those objects (two nodes may share a mesh name: the second
// occurrence reuses the first's mesh).
SceneDb MakeDoorLevelScene(const std::vector<DoorLevelObject>& objects);

class DoorLevelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads the scene as the level and builds the action objects.
  void Load(const SceneDb& db);
  // The door record of that (upper-case) name; fails the test when absent.
  int Door(const std::string& name);
  // Runs the per-frame door step `frames` times at `dt` seconds each.
  void Step(int frames, float dt);
  // The door sounds played since the last call ("doors/..." names).
  std::vector<std::string> TakePlayedSounds();
  // The hero at row 0, present, at `at`.
  void PlaceHero(const Vec3& at);
  bool PassageOpen(const std::string& passageName);

  std::unique_ptr<TempGameDir> dir_;
};
