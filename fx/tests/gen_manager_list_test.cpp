// The manager and emitter list: managers found by exact class name, the
// generator chain of a manager, the per-pass emitter step inside the pass
// driver (pass codes, once per frame, dead emitters back to their owner,
// emitters started during the step), the stops by model, node and name.
#include "fx/fx_managers.h"
#include "shell/frame_state.h"
#include "view/view_services.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// An emitter whose attachments and life the tests set directly. It counts only the steps that
// BeginUpdate lets through, so a pass with another code, or a second pass in the same frame, costs
// it neither a count nor life.
class CountingEmitter : public FXEmitter {
 public:
  CountingEmitter(const char* code, float lifeSeconds, std::string emitterName = "")
      : name_(std::move(emitterName)) {
    std::strncpy(passCode, code, 2);
    life = lifeSeconds;
  }
  FXEmitter* GetObject() override { return this; }
  const char* GetName() const override { return name_.c_str(); }
  CompiledMesh* GetAttachedModel() override { return model; }
  Frame* GetAttachedNode() override { return node; }
  void Update(int32_t frameNumber, float dt, const char* pass) override {
    if (!BeginUpdate(frameNumber, pass)) return;
    ++updates;
    life -= dt;
    // Runs after the life has been spent, so a callback can add emitters while the list is still
    // stepping this one, even on its last step.
    if (onUpdate) onUpdate();
  }
  int updates = 0;
  CompiledMesh* model = nullptr;
  Frame* node = nullptr;
  std::function<void()> onUpdate;

 private:
  std::string name_;
};

// A manager that pools its emitters: DeleteItem keeps them.
class PoolingManager : public FXGenManager {
 public:
  PoolingManager() : FXGenManager("PoolingGenManager") {}
  // Emitters handed to DeleteItem have left the list's chain, so the pool owns them and must
  // delete them itself.
  ~PoolingManager() override {
    for (FXEmitter* e : pool) delete e;
  }
  void DeleteItem(FXEmitter* item) override { pool.push_back(item); }
  std::vector<FXEmitter*> pool;

 protected:
  FXGenerator* CreateGenerator(const std::string&) override { return nullptr; }
};

// Puts a list of its own behind the global that the pass driver works on, with no effect-list
// registry, and puts the globals and the frame number back afterwards. LapTime is not among them,
// so a test that sets it resets it itself.
class EmitterStep : public ::testing::Test {
 protected:
  void SetUp() override {
    savedList_ = GenManagerList;
    savedRegistry_ = FXListRegistryInstance;
    savedFrame_ = FrameNumber;
    GenManagerList = &list_;
    FXListRegistryInstance = nullptr;
  }
  void TearDown() override {
    list_.Release();
    GenManagerList = savedList_;
    FXListRegistryInstance = savedRegistry_;
    FrameNumber = savedFrame_;
  }
  // The list takes the emitter over. The returned pointer is good only until the emitter dies,
  // unless its owner keeps it.
  CountingEmitter* Add(const char* code, float lifeSeconds = 100.0f, const char* name = "") {
    auto* e = new CountingEmitter(code, lifeSeconds, name);
    list_.AddEmitter(e);
    return e;
  }
  // One frame drawing the given passes, as the scene drawing does.
  void DrawFrame(std::initializer_list<const char*> passes) {
    // Raised once for all the passes, which lets an emitter tell another pass of the same frame
    // from a new frame.
    ++FrameNumber;
    for (const char* pass : passes) DrawAllFXForPass(pass);
  }

  GenManagerListRecord list_;
  GenManagerListRecord* savedList_ = nullptr;
  FXListRegistry* savedRegistry_ = nullptr;
  int32_t savedFrame_ = 0;
};

TEST_F(EmitterStep, XXRunsOncePerFrameInAnyPassAndACodeOnlyInItsPass) {
  CountingEmitter* everywhere = Add("XX");
  CountingEmitter* zone = Add("AB");
  DrawFrame({"AB", "XX", "XX"});  // a zone pass, the scene, a mirror
  EXPECT_EQ(everywhere->updates, 1);
  EXPECT_EQ(zone->updates, 1);
  DrawFrame({"XX", "CD"});
  EXPECT_EQ(everywhere->updates, 2);
  EXPECT_EQ(zone->updates, 1);
  DrawFrame({"XX", "AB"});  // a pass it skips first does not use up its frame
  EXPECT_EQ(zone->updates, 2);
  DrawFrame({"ab"});  // codes compare exactly
  // Four frames, four steps: the XX emitter also ran in the "ab" pass, the only one of the last
  // frame.
  EXPECT_EQ(everywhere->updates, 4);
  EXPECT_EQ(zone->updates, 2);
}

TEST_F(EmitterStep, DeadEmittersGoToTheirOwnerOrAreDeleted) {
  auto* pool = new PoolingManager;
  list_.AddManager(pool);
  CountingEmitter* pooled = Add("XX", 0.5f);
  pooled->owner = pool;
  Add("XX", 0.5f);  // no owner: deleted
  CountingEmitter* endless = Add("XX", 0.0f);
  endless->flags |= kEmitterInfiniteLife;
  CountingEmitter* other = Add("CD", 0.5f);  // not stepped in "XX"
  // A lap of 1 s uses up a life of 0.5 s in a single step. The endless emitter goes below zero
  // too, but its flag keeps it in the list.
  LapTime = 1.0;
  DrawFrame({"XX"});
  EXPECT_EQ(list_.emitterCount, 2);
  // The newest emitter is at the head, so the chain was other, endless, the ownerless one, pooled;
  // the last two are gone.
  EXPECT_EQ(list_.emitterHead, other);
  EXPECT_EQ(other->next, endless);
  EXPECT_EQ(endless->next, nullptr);
  ASSERT_EQ(pool->pool.size(), 1u);
  EXPECT_EQ(pool->pool[0], pooled);
  // Setting a life also clears the infinite flag, so this 0 counts and the next XX pass ends the
  // emitter. The CD one is again not stepped and remains.
  endless->SetLife(0.0f);
  EXPECT_EQ(endless->flags & kEmitterInfiniteLife, 0u);
  DrawFrame({"XX"});
  EXPECT_EQ(list_.emitterCount, 1);
  LapTime = 0.0;
}

TEST_F(EmitterStep, EmittersStartedDuringTheStepSurviveTheirStarterAndWaitForTheNextPass) {
  LapTime = 1.0;
  CountingEmitter* starter = Add("XX", 0.5f);
  CountingEmitter* started = nullptr;
  // The new emitter becomes the head in the middle of the step, making the chain started, starter.
  // The dying starter must then be unlinked from behind it; moving the head to the starter's next
  // would lose the new one.
  starter->onUpdate = [&] { started = Add("XX", 5.0f); };
  DrawFrame({"XX"});
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(list_.emitterHead, started);
  EXPECT_EQ(started->next, nullptr);
  EXPECT_EQ(list_.emitterCount, 1);
  // The step had already gone past the head when this one was added there.
  EXPECT_EQ(started->updates, 0);
  DrawFrame({"XX"});
  EXPECT_EQ(started->updates, 1);
  LapTime = 0.0;
}

TEST_F(EmitterStep, StopsByModelNodeAndName) {
  // Serves only as an address to match against; the test never reads a model through it.
  CompiledMesh* model = reinterpret_cast<CompiledMesh*>(&list_);
  Frame node;
  CountingEmitter* onModel = Add("XX", 9.0f);
  onModel->model = model;
  onModel->flags |= kEmitterInfiniteLife;
  CountingEmitter* onNode = Add("XX", 9.0f);
  onNode->node = &node;
  CountingEmitter* named = Add("XX", 9.0f, "SMOKE");
  CountingEmitter* namedToo = Add("XX", 9.0f, "SMOKE");
  list_.SetModelEmittersLife(model, 1.0f);
  list_.SetNodeEmittersLife(&node, 0.1f);
  EXPECT_FLOAT_EQ(onModel->life, 1.0f);
  EXPECT_EQ(onModel->flags & kEmitterInfiniteLife, 0u);
  EXPECT_FLOAT_EQ(onNode->life, 0.1f);
  // Attached to neither a model nor a node, so both calls above pass it by and its 9 s stay.
  EXPECT_FLOAT_EQ(named->life, 9.0f);
  EXPECT_EQ(list_.FindEmitter("SMOKE"), namedToo);  // the newest first
  EXPECT_EQ(list_.FindEmitter("smoke"), nullptr);
  EXPECT_EQ(list_.emitterCursor, nullptr);
}

// Two managers may carry the same class name; the one added later is found and hides the earlier.
TEST(GenManagers, FoundByExactClassNameNewestFirst) {
  GenManagerListRecord list;
  auto* a = new PoolingManager;
  auto* b = new PoolingManager;
  list.AddManager(a);
  list.AddManager(b);
  EXPECT_EQ(list.managerCount, 2);
  EXPECT_EQ(list.FindManager("PoolingGenManager"), b);
  EXPECT_EQ(list.FindManager("poolinggenmanager"), nullptr);
  EXPECT_EQ(list.FindManager(nullptr), nullptr);
  list.Release();
  EXPECT_EQ(list.managerHead, nullptr);
  EXPECT_EQ(list.managerCount, 0);
}

}  // namespace
