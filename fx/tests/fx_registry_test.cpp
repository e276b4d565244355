// The effect-list registry's per-frame broadcasts to its lists and to the
// polygon stores of the meshes, the store made once per mesh, and a store
// that goes: kept through a model's detach, gone with the model, each list
// told of it after the store has left the registry and before it is
// deleted.
#include "fx/fx_framework.h"
#include "fx/fx_managers.h"
#include "render/fx_polygon_store.h"
#include "resources/scene/compiled_mesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list that notes what it is told.
class NotingList : public QuietFXList {
 public:
  NotingList(const char* name, std::vector<std::string>* notes) : name_(name), notes_(notes) {}
  const char* GetName() const override { return name_; }
  void Update(int32_t frame, float) override { notes_->push_back(std::string(name_) + " update " + std::to_string(frame)); }
  void Draw(int32_t, float, const char* pass) override { notes_->push_back(std::string(name_) + " draw " + pass); }
  void PurgeDead(int32_t frame, float) override {
    notes_->push_back(std::string(name_) + " purge " + std::to_string(frame));
  }
  void DrawDebug(const char* pass) override { notes_->push_back(std::string(name_) + " debug " + pass); }
  void DetachNode(Frame* node, float fade) override {
    notes_->push_back(std::string(name_) + " node " + (node ? "set" : "none") + " " + std::to_string(int(fade * 10)));
  }
  void DetachModel(CompiledMesh* model, float fade) override {
    notes_->push_back(std::string(name_) + " model " + (model ? "set" : "none") + " " + std::to_string(int(fade * 10)));
  }

 private:
  const char* name_;
  std::vector<std::string>* notes_;
};

TEST(FxRegistry, BroadcastsAndDetachesReachEveryListNewestFirst) {
  std::vector<std::string> notes;
  FXListRegistry registry;
  registry.AddList(new NotingList("Sparks", &notes));
  registry.AddList(new NotingList("Smoke", &notes));
  EXPECT_EQ(registry.count, 2);
  EXPECT_EQ(registry.FindList("Sparks")->GetName(), std::string("Sparks"));
  EXPECT_EQ(registry.FindList("sparks"), nullptr);
  EXPECT_EQ(registry.FindList(nullptr), nullptr);
  registry.UpdateAll(7, 0.03f);
  registry.DrawAll(7, 0.03f, "AB");
  registry.PurgeAll(7, 0.03f);
  registry.DrawDebugAll("XX");
  Frame node;
  CompiledMesh model;
  registry.DetachNodeAll(&node, 0.1f);
  registry.DetachModelAll(&model, 1.0f);
  EXPECT_EQ(notes, (std::vector<std::string>{"Smoke update 7", "Sparks update 7", "Smoke draw AB", "Sparks draw AB",
                                             "Smoke purge 7", "Sparks purge 7", "Smoke debug XX",
                                             "Sparks debug XX", "Smoke node set 1", "Sparks node set 1",
                                             "Smoke model set 10", "Sparks model set 10"}));
  registry.DestroyAll();
  EXPECT_EQ(registry.first, nullptr);
  EXPECT_EQ(registry.count, 0);
}

TEST(FxRegistry, AMeshHasOneStoreThatLetsGoOfItWhenDestroyed) {
  CompiledMesh wall, crate;
  Frame frame;
  FXListRegistry registry;
  EXPECT_EQ(registry.GetObjectNode(nullptr, &frame), nullptr);
  FxPolygonStore* store = registry.GetObjectNode(&wall, &frame);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(wall.fxPolygons, store);
  EXPECT_EQ(store->owner, &wall);
  EXPECT_EQ(registry.GetObjectNode(&wall, &frame), store);
  registry.GetObjectNode(&crate, &frame);
  EXPECT_EQ(registry.storeCount, 2);
  registry.DrawAll(0, 0.0f, "XX");  // the empty stores draw nothing
  registry.PurgeAll(0, 0.0f);
  registry.DestroyAll();
  EXPECT_EQ(wall.fxPolygons, nullptr);
  EXPECT_EQ(crate.fxPolygons, nullptr);
  EXPECT_EQ(registry.storeCount, 0);
}

// A list that notes, for each model detached, whether its store is still
// in the registry's chain, and each store it is told is going.
class StoreWatchingList : public QuietFXList {
 public:
  StoreWatchingList(FXListRegistry* registry, std::vector<std::string>* notes) : registry_(registry), notes_(notes) {}
  const char* GetName() const override { return "Watcher"; }
  void DetachModel(CompiledMesh* model, float) override {
    bool linked = false;
    for (FxPolygonStore* s = registry_->firstStore; s; s = s->next) linked = linked || s->owner == model;
    notes_->push_back("detach " + model->name + (linked ? " linked" : " unlinked"));
  }
  void ReleaseStore(FxPolygonStore* store) override { notes_->push_back("store " + store->owner->name); }

 private:
  FXListRegistry* registry_;
  std::vector<std::string>* notes_;
};

TEST(FxRegistry, AStoreOutlivesItsModelsDetachAndGoesWithTheModel) {
  CompiledMesh wall, crate, door;
  wall.name = "WALL";
  crate.name = "CRATE";
  door.name = "DOOR";
  Frame frame;
  std::vector<std::string> notes;
  FXListRegistry registry;
  registry.AddList(new StoreWatchingList(&registry, &notes));
  registry.GetObjectNode(&wall, &frame);
  registry.GetObjectNode(&crate, &frame);
  registry.GetObjectNode(&door, &frame);

  // A killed character's detach: its store stays.
  registry.DetachModelAll(&door, 1.0f);
  EXPECT_EQ(registry.storeCount, 3);
  EXPECT_NE(door.fxPolygons, nullptr);
  // The model goes: its effects, then its store.
  registry.ReleaseModelAll(&door);
  EXPECT_EQ(registry.storeCount, 2);
  EXPECT_EQ(door.fxPolygons, nullptr);
  // The level's meshes go: each store leaves the chain before its model's
  // detach, so nothing that the detach does reaches it, and every list is
  // told of it before it is deleted.
  registry.DestroyStores();
  EXPECT_EQ(registry.firstStore, nullptr);
  EXPECT_EQ(registry.storeCount, 0);
  EXPECT_EQ(notes, (std::vector<std::string>{"detach DOOR linked", "detach DOOR linked", "store DOOR",
                                             "detach CRATE unlinked", "store CRATE", "detach WALL unlinked",
                                             "store WALL"}));
}

}  // namespace
