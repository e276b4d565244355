// Lightning bolts: the fade-out defaults, the first and later re-formings
// with their references fired, one section, a moving frame, endless bolts,
// the time-out with a fade-in still running, the guarded section count and
// period, and Eclairs.GEN read.
#include "fx/eclair_effects.h"

#include "fx/tests/effect_view_fixture.h"
#include "fx/gen_manager_list.h"
#include "math/frame.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A reference that counts its starts.
class BoltReferenceCounter : public FXGenerator {
 public:
  BoltReferenceCounter() : FXGenerator("COUNT") {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "BoltReferenceCounter"; }
  // The count runs on over the whole test and last keeps the newest position only, so the tests
  // compare totals, not single frames.
  void Generate(FXSpawnInfo* info) override {
    ++starts;
    last = info->position;
  }
  int starts = 0;
  Vec3 last{0, 0, 0};
};

// Adds a bolt list to the base fixture's effect lists and gives generator_ one reference, the
// counter, so that counter_.starts tells how often a bolt fired its references. Bolts come from
// Make and advance only through Frame.
class EclairTest : public EffectViewTest {
 protected:
  void SetUp() override {
    EffectViewTest::SetUp();
    bolts_ = new EclairFXList;
    lists_.AddList(bolts_);
    generator_.references.push_back(&counter_);
  }
  EclairInstance* Make(bool infinite = false) {
    // The ends are 100 units apart at y 0 and the middle point sits at y -20, so a test can tell
    // an end from the arch between them by its coordinates.
    return generator_.CreateEclairAt("XX", Vec3{-50, 0, 200}, Vec3{0, -20, 200}, Vec3{50, 0, 200}, infinite);
  }
  // One frame as the registry runs it.
  void Frame(int n, float dt) {
    // The draw lists are emptied first, so that what a test reads after Frame was drawn by this
    // frame alone. The purge comes last, after the update has moved the bolt's times on.
    ResetRenderLists(GlobalMeshRenderer);
    lists_.UpdateAll(n, dt);
    lists_.DrawAll(n, dt, "XX");
    lists_.PurgeAll(n, dt);
  }
  EclairFXList* bolts_ = nullptr;
  EclairGenerator generator_{"BOLT"};
  BoltReferenceCounter counter_;
};

// A draw from 0.01 with a range of -0.01 lies between 0.01 and 0, so both limits are checked over
// 20 bolts.
TEST_F(EclairTest, AbsentFadeOutKeysGiveAtMostOneHundredth) {
  for (int i = 0; i < 20; ++i) {
    EclairInstance* b = Make();
    EXPECT_GE(b->fadeOutTotal, 0.0f);
    EXPECT_LE(b->fadeOutTotal, 0.01f);
  }
}

TEST_F(EclairTest, TheFirstReFormingComesAfterOneAndAHalfSecondsThenByThePeriod) {
  generator_.period = 0.1f;
  EclairInstance* b = Make(true);
  int frame = 0;
  for (; frame < 44; ++frame) Frame(frame, 1.0f / 30.0f);  // 1.4667 s
  EXPECT_EQ(counter_.starts, 0);
  // The 45th frame brings the sum to 1.5 s, where float rounding decides on which side it falls.
  // The 46th is clearly past it, so the starts are checked only then.
  Frame(frame++, 1.0f / 30.0f);
  Frame(frame++, 1.0f / 30.0f);  // 1.5333 s
  EXPECT_EQ(counter_.starts, 2);  // both ends
  // The limits allow a new countdown of 0.1 give or take 0.01, of which up to one frame (0.033 s)
  // may already have run off.
  EXPECT_GE(b->countdown, 0.09f - 0.034f);
  EXPECT_LE(b->countdown, 0.11f);
  for (int i = 0; i < 30; ++i) Frame(frame++, 1.0f / 30.0f);  // one more second
  // One second at a period of 0.1 gives about ten re-formings with two starts each. Between 9 and
  // 12 are accepted, 20 to 26 starts in all, because a re-forming can only fall on a frame.
  EXPECT_GE(counter_.starts, 2 + 2 * 9);
  EXPECT_LE(counter_.starts, 2 + 2 * 12);
}

TEST_F(EclairTest, OneSectionIsOnePairOfCrossedQuadsWithoutJitter) {
  generator_.sections = 1;
  // A shake this strong would throw the end far from C if it were applied, so the checks below
  // would notice it.
  generator_.shakePower = EffectRange{50.0f, 0.0f};
  EclairInstance* b = Make(true);
  // A step of zero draws the bolt without moving its times on.
  Frame(1, 0.0f);
  ASSERT_EQ(Count(), 2u);
  const Vec3 end = b->CurvePoint(1.0f);
  EXPECT_NEAR(end.x, 50.0f, 1e-3f);  // no shape power: the curve meets C
  // The far ends of both quads lie size (10) off C's projection.
  const auto& v = GlobalMeshRenderer.deferredVertices;
  const DeferredPolygon& p = GlobalMeshRenderer.translucentPolygons[0];
  Vec3 c;
  view_.Project(&c, Vec3{50, 0, 200});
  // Vertices 1 and 2 are the two sides of the quad's far end. Their mean cancels the width and
  // leaves the point the quad is centred on.
  const float midX = (v[size_t(p.firstVertex) + 1].x + v[size_t(p.firstVertex) + 2].x) / 2;
  EXPECT_NEAR(midX, c.x, 0.05f);
}

TEST_F(EclairTest, ABoltOnAMovingFrameKeepsItsShape) {
  ::Frame carrier(WorldFrame(), Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  EclairInstance* b = Make(true);
  b->AttachToFrame(&carrier);
  b->BuildShape();
  const Vec3 before = b->ToWorld(b->CurvePoint(0.5f));
  FrameSetPosition(&carrier, WorldFrame(), Vec3{5, 6, 7});
  // Nothing rebuilds the shape between the two readings, so the whole difference comes from
  // ToWorld following the carrier.
  const Vec3 after = b->ToWorld(b->CurvePoint(0.5f));
  EXPECT_NEAR(after.x - before.x, 5.0f, 1e-3f);
  EXPECT_NEAR(after.z - before.z, 7.0f, 1e-3f);
}

TEST_F(EclairTest, AnEndlessBoltStaysAtFullFadeAndFlickers) {
  EclairInstance* b = Make(true);
  // Ten seconds in all: a bolt with a limited life and these default times would have ended.
  for (int f = 0; f < 100; ++f) Frame(f, 0.1f);
  EXPECT_EQ(bolts_->BoltCount(), 1);
  EXPECT_FLOAT_EQ(b->Fade(), 1.0f);
  // Half a period left gives 0.5 * 0.5 = 0.25 of full alpha. The zero step below keeps the
  // countdown at this value until the draw.
  b->countdown = 0.5f * b->period;
  Frame(100, 0.0f);
  ASSERT_GT(Count(), 0u);
  const uint32_t alpha = GlobalMeshRenderer.deferredVertices.back().diffuse >> 24;
  EXPECT_NEAR(float(alpha) / 255.0f, 0.25f, 0.01f);  // (countdown / period) squared
}

TEST_F(EclairTest, WithoutAHoldTheBoltEndsAtTheSumOfItsTimes) {
  generator_.fadeIn = EffectRange{1.0f, 0.0f};
  generator_.fadeOut = EffectRange{0.2f, 0.0f};
  EclairInstance* b = Make();
  // The fade-in and the fade-out run down together, so their sum of 1.2 loses 0.2 a frame: 0.2 is
  // left after these five frames and -0.2 after seven. The fade is then 0.5 s of the 1 s fade-in.
  for (int f = 0; f < 5; ++f) Frame(f, 0.1f);
  ASSERT_EQ(bolts_->BoltCount(), 1);
  EXPECT_NEAR(b->Fade(), 0.5f, 1e-4f);  // the fade-in still rules
  // The bolt count is not checked after this frame, since rounding may leave the sum on either
  // side of zero.
  Frame(5, 0.1f);  // 0.6 s: the sum is about 0 -- not yet below it
  Frame(6, 0.1f);
  EXPECT_EQ(bolts_->BoltCount(), 0);
  EXPECT_NE(bolts_->pool, nullptr);
}

TEST_F(EclairTest, NoSectionsAndNoPeriodAreGuarded) {
  generator_.sections = 0;
  generator_.period = 0.0f;
  EclairInstance* b = Make(true);
  EXPECT_EQ(b->sections, 1);
  EXPECT_NEAR(b->period, 1.0f / 30.0f, 1e-6f);
  // An expired countdown forces a re-forming in the next frame, which must take a new countdown
  // above zero from the guarded period. The flicker divides by that period, hence the check for
  // NaN below.
  b->countdown = 0.0f;
  Frame(1, 0.01f);
  EXPECT_GT(b->countdown, 0.0f);
  EXPECT_FALSE(std::isnan(GlobalMeshRenderer.deferredVertices.empty() ? 0.0f
                                                                       : GlobalMeshRenderer.deferredVertices.back().x));
}

TEST_F(EclairTest, AHugeSectionCountIsDrawnInTheBoundsPieces) {
  TempGameDir dir;
  GenWriter w;
  w.Section("ECL", 0).Key("Name", "long").Key("NbSection", "1000000");
  dir.Write("DATAS/GENs/SFX/Eclairs.GEN", w.Text());
  EclairsGenManager manager;
  auto* read = static_cast<EclairGenerator*>(manager.FindGenerator("LONG"));
  ASSERT_NE(read, nullptr);
  generator_.sections = 1000000;  // a definition made in code: the bolt holds it too
  // The first pass takes a count already held when the file was read, the second one that only the
  // making of the bolt can hold.
  for (EclairGenerator* g : {read, &generator_}) {
    ResetRenderLists(GlobalMeshRenderer);
    // This drops the list made by SetUp or by the previous pass with its bolts, so bolts_ has to
    // be set to a new list before it is used again.
    lists_.DestroyAll();
    bolts_ = new EclairFXList;
    lists_.AddList(bolts_);
    EclairInstance* b = g->CreateEclairAt("XX", Vec3{-50, 0, 200}, Vec3{0, -20, 200}, Vec3{50, 0, 200}, true);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->sections, kMaxBoltSections);
    Frame(1, 0.0f);
    EXPECT_EQ(Count(), size_t(2 * kMaxBoltSections));  // two crossed quads a piece
  }
}

TEST_F(EclairTest, TheFileIsReadWithItsReferences) {
  TempGameDir dir;
  GenWriter w;
  w.Key("MAXFX", 3);
  // Sections 0 and 1 are absent, yet section 2 is reached, since MAXFX sets how far the walk goes.
  // The reference named "none" adds no entry.
  w.Section("ECL", 2).Key("Name", "arc").Key("NbSection", 6).Key("SetFGene", "0.2").Key("Flash0", "none");
  w.Key("SizeMin", "4").Key("SizeMax", "4");
  dir.Write("DATAS/GENs/SFX/Eclairs.GEN", w.Text());
  EclairsGenManager manager;
  EXPECT_EQ(manager.count, 1);
  auto* arc = static_cast<EclairGenerator*>(manager.FindGenerator("ARC"));
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->sections, 6);
  EXPECT_FLOAT_EQ(arc->period, 0.2f);
  EXPECT_FLOAT_EQ(arc->size.min, 4.0f);
  EXPECT_FLOAT_EQ(arc->fadeOut.min, 0.01f);
  // The range is the maximum less the minimum: an absent maximum counts as 0 here, so 0 - 0.01 =
  // -0.01.
  EXPECT_FLOAT_EQ(arc->fadeOut.range, -0.01f);
  EXPECT_TRUE(arc->references.empty());
  FXSpawnInfo spawn;
  spawn.position = Vec3{0, 0, 200};
  spawn.normal = Vec3{0, -1, 0};
  arc->Generate(&spawn);
  ASSERT_EQ(bolts_->BoltCount(), 1);
  const EclairInstance* b = bolts_->groups->head;
  // With the normal pointing to negative y, the middle point stands 10 to 25 units off the
  // surface. The far end stays in the plane of the spawn position, at most 50 units away.
  EXPECT_LE(b->b.y, -10.0f);
  EXPECT_GE(b->b.y, -25.0f);
  const float across = std::hypot(b->c.x, b->c.z - 200.0f);
  EXPECT_LE(across, 50.0f + 1e-3f);
  EXPECT_NEAR(b->c.y, 0.0f, 1e-3f);
}

}  // namespace
