// The conventions every effect definition file shares, on files made by the
// GEN writer and read into a test kind: which sections a consecutive and a
// counted kind visit, duplicates, the value words, ranges drawn at the ends
// of the effect randomness, and references with their probabilities and
// diagnostics.
#include "fx/effect_definition_file.h"
#include "fx/gen_manager_list.h"
#include "fx/lens_flares.h"
#include "fx/wall_hit_table.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "resources/gen_file.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_capture.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Seeds whose first Rand() is 0 and 32767.
constexpr uint32_t kSeedDrawingZero = 2708534849u;
constexpr uint32_t kSeedDrawingMax = 4028364353u;

// A stand-in kind: one of each shared value.
class TestGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "TestGenManager";
  using FXGenerator::FXGenerator;
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "TestGenerator"; }
  EffectRange size;
  Vec4 colour{};
  Vec3 gravity{};
  // BlendWordFromText gives 0x8000, 4 or 2, so a 0 left here shows that no section was read into
  // the definition.
  uint32_t blend = 0;
  int genereDir = -1;
  std::vector<EffectReference> refs;
};

// Reads its file in the constructor through the shared reader, which calls the lambda for each
// section it visits with the definition to fill.
class TestGenManager : public KindGenManager<TestGenerator> {
 public:
  TestGenManager(const char* fileName, SectionWalk walk, bool withDefault = true) {
    found = ReadEffectDefinitions(*this, EffectFileLayout{fileName, "TEST", walk, withDefault}, &mapDir,
                                  [](FXGenerator& g, GenFile& file) {
                                    // The cast holds because this manager's kind creates
                                    // TestGenerator objects only.
                                    auto& t = static_cast<TestGenerator&>(g);
                                    // Reads SizeMin and SizeMax, with 1 and 2 where they are
                                    // absent, and stores them as a minimum and a signed range.
                                    t.size = ReadEffectRange(file, "Size", 1.0f, 2.0f);
                                    t.colour = ReadEffectColour(file, "Color");
                                    t.gravity = ReadEffectVector(file, "Gravity", "X_:0.0_Y_:1.0_Z_:0.0");
                                    t.blend = ReadBlendWord(file);
                                    t.genereDir = ReadGenereDir(file);
                                    // Reads Ref0 to Ref2 with their probabilities Ref0p to Ref2p
                                    // and looks the names up in the manager called RefGenManager,
                                    // which must already be in GenManagerList.
                                    ReadEffectReferences(file, "Ref", 3, true, "RefGenManager", "Ref",
                                                         std::string(kEffectFileFolder) + "Test.GEN", &t.refs);
                                  });
  }
  // The name is expected in capitals; an unknown one gives null.
  TestGenerator* Get(const char* name) { return static_cast<TestGenerator*>(FindGenerator(name)); }
  std::set<std::string> Names() const {
    // A set hides repeated names, so the tests compare its size with count to see that no
    // definition was made twice.
    std::set<std::string> names;
    for (FXGenerator* g = head; g; g = g->next) names.insert(g->name);
    return names;
  }
  bool found = false;
  // A start value no file gives, so that a test can tell a directory set to empty from one never
  // touched.
  std::string mapDir = "unset";
};

// Installs an empty manager list and captures the debug lines for each test. Definition files go
// to a temporary game directory, and Write replaces the previous Test.GEN.
class EffectFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCapturingTest();
    saved_ = GenManagerList;
    GenManagerList = &managers_;
  }
  void TearDown() override {
    GenManagerList = saved_;
    LogHook = nullptr;
  }
  void Write(const GenWriter& w) { dir_.Write("DATAS/GENs/SFX/Test.GEN", w.Text()); }

  TempGameDir dir_;
  GenManagerListRecord managers_;
  GenManagerListRecord* saved_ = nullptr;
};

TEST_F(EffectFileTest, ConsecutiveAndCountedKindsVisitTheirSections) {
  // Section 4 is missing from the file. A consecutive walk stops at that gap and a counted one
  // steps over it to section 5.
  const std::set<std::string> upTo3{"DEFAULT", "G0", "G1", "G2", "G3"};
  std::set<std::string> with5 = upTo3;
  with5.insert("G5");
  struct Case {
    const char* maxFx;  // null: no MAXFX key (10)
    SectionWalk walk;
    std::set<std::string> names;
  };
  // MAXFX counts for the counted walk only. At 4 it ends before section 5, at 10 it reaches it,
  // and at -1 no section is visited, which leaves DEFAULT alone.
  const Case cases[] = {{nullptr, SectionWalk::kConsecutive, upTo3},
                        {nullptr, SectionWalk::kCounted, with5},
                        {"10", SectionWalk::kCounted, with5},
                        {"4", SectionWalk::kCounted, upTo3},
                        {"-1", SectionWalk::kCounted, {"DEFAULT"}},
                        // Bad data: the walk stops at the limit, with a line.
                        {"2147483647", SectionWalk::kCounted, with5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxFx ? c.maxFx : "no MAXFX");
    GenWriter ordered;
    if (c.maxFx) ordered.Key("MAXFX", c.maxFx);
    ordered.Key("MAPDIR", "textures/sfx");
    for (int n : {0, 1, 2, 3, 5}) ordered.Section("TEST", n).Key("Name", "g" + std::to_string(n));
    Write(ordered);
    TestGenManager m("Test.GEN", c.walk);
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.Names(), c.names);
    EXPECT_EQ(m.count, int(c.names.size()));
    // The directory is written in small letters and kept in capitals.
    EXPECT_EQ(m.mapDir, "TEXTURES/SFX");
  }
  // The lines gather over all the cases, so this also shows that the other cases wrote none.
  EXPECT_EQ(DebugLines, "DATAS/GENs/SFX/Test.GEN: MAXFX 2147483647 is over 1000, sections up to 1000 read\n");
}

TEST_F(EffectFileTest, AConsecutiveWalkEndsAtTheLimitWithALine) {
  GenWriter w;
  // Writes sections 0 to 1001, one more than the walk may visit, so that it ends at the limit and
  // not at a gap.
  for (int n = 0; n <= kMaxFxLimit + 1; ++n) w.Section("TEST", n).Key("Name", "g" + std::to_string(n));
  Write(w);
  TestGenManager m("Test.GEN", SectionWalk::kConsecutive);
  // Sections 0 to 1000 are 1001 definitions, and DEFAULT makes 1002.
  EXPECT_EQ(m.count, kMaxFxLimit + 2);  // DEFAULT and sections 0 to the limit
  EXPECT_NE(m.Get("G1000"), nullptr);
  EXPECT_EQ(m.Get("G1001"), nullptr);
  EXPECT_EQ(DebugLines, "DATAS/GENs/SFX/Test.GEN: TEST_1001 and the sections after it are past 1000, not read\n");
}

// A number that is not finite ends the reading with the "Error" box: the
// managers whose reading stops half way free what they had read (the leak
// check at exit sees any left).
TEST_F(EffectFileTest, AManagerWhoseFileHoldsARefusedNumberFreesWhatItRead) {
  struct Case {
    const char* file;
    const char* text;
    std::function<void()> read;
  };
  // In both files section 0 is good and section 1 holds the refused number, so the manager already
  // owns something when the reading stops.
  const Case cases[] = {
      {"DATAS/GENs/SFX/ImpactWall.GEN", "IMPACTW_0 :\r\nTypeMaterial : DEFAULT\r\nIMPACTW_1 :\r\nEtinc0 : A\r\nEtinc0p : INF\r\n",
       [] { BulletHitWallGenManager walls; }},
      {"DATAS/GENs/HALO/Flare.GEN", "FLARE_0 :\r\nFName : A\r\nFLARE_1 :\r\nFName : B\r\nFZoom : NAN\r\n",
       [] { LensFlareGenManager flares; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dir_.Write(c.file, c.text);
    // The exception leaves the manager's constructor. C++ then runs no destructor of that class,
    // only those of its finished bases and members, so what was read must be freed by them or by
    // the constructor itself.
    EXPECT_FALSE(ThrownBy(c.read).empty());
  }
}

// The kind that warns about a second definition of a name does so in a
// "Warning" box of the platform's dialogs; the later values still win.
class WarningTestGenManager : public KindGenManager<TestGenerator> {
 public:
  WarningTestGenManager() {
    // No DEFAULT is asked for, so count covers the named definitions alone, and the null says that
    // the map directory is not wanted.
    ReadEffectDefinitions(*this, EffectFileLayout{"Test.GEN", "TEST", SectionWalk::kConsecutive, false}, nullptr,
                          [](FXGenerator& g, GenFile& file) {
                            static_cast<TestGenerator&>(g).size = ReadEffectRange(file, "Size", 1.0f, 2.0f);
                          });
  }
  TestGenerator* Get(const char* name) { return static_cast<TestGenerator*>(FindGenerator(name)); }

 protected:
  // This is called while the constructor is still running. Virtual calls then reach the class
  // under construction, so the override works here, but one in a class derived from this would not
  // be used yet.
  void NoteRedundantName(const std::string& name) override { ShowRedundantNameWarning("TestGenManager", name); }
};

TEST_F(EffectFileTest, ARedundantNameShowsTheWarningBoxOfAKindThatWarns) {
  GenWriter w;
  w.Section("TEST", 0).Key("Name", "twice").Key("SizeMin", "1");
  w.Section("TEST", 1).Key("Name", "once");
  // Names are compared in capitals, so this repeats section 0 although it is spelt differently and
  // another section lies between them.
  w.Section("TEST", 2).Key("Name", "TWICE").Key("SizeMin", "3");
  Write(w);
  platform::fake::Use();
  // Clears what earlier tests left in the fake platform, since the number of boxes is checked
  // below.
  platform::fake::Reset();
  WarningTestGenManager m;
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::fake::MessageBoxes()[0].caption, "Warning");
  EXPECT_EQ(platform::fake::MessageBoxes()[0].text, "TestGenManager::GetOrCreate(TWICE ) Warning Redundant Name !!!");
  // The repeated section filled the existing definition again: its 3 replaced the 1, and count
  // stays at 2.
  EXPECT_FLOAT_EQ(m.Get("TWICE")->size.min, 3.0f);
  EXPECT_EQ(m.count, 2);
}

TEST_F(EffectFileTest, AMissingFileLeavesOnlyDefaultWhereTheKindHasOne) {
  TestGenManager withDefault("Absent.GEN", SectionWalk::kCounted);
  EXPECT_FALSE(withDefault.found);
  EXPECT_EQ(withDefault.Names(), std::set<std::string>{"DEFAULT"});
  EXPECT_EQ(withDefault.mapDir, "");
  ASSERT_NE(withDefault.Get("DEFAULT"), nullptr);
  // DEFAULT exists but the reading lambda never ran for it, so its size is 0 and not the 1 an
  // absent SizeMin would give.
  EXPECT_FLOAT_EQ(withDefault.Get("DEFAULT")->size.min, 0.0f);  // the constructor's, no key read
  TestGenManager bare("Absent.GEN", SectionWalk::kConsecutive, false);
  EXPECT_EQ(bare.count, 0);
  // An absent file is not reported.
  EXPECT_EQ(DebugLines, "");
}

TEST_F(EffectFileTest, KeysWordsAndDuplicates) {
  GenWriter w;
  w.Section("TEST", 0).Key("Name", "first").Key("SizeMin", "3").Key("SizeMax", "7").Key("Transp", "alpha");
  w.Key("Color", "255_0_51_255").Key("Gravity", "X_:1.5_Y_:-2.0_Z_:0.25").Key("GenereDir", "shoot");
  // SUB is not among the known blend words and gives the additive blend, as checked below.
  w.Section("TEST", 1).Key("Transp", "SUB").Key("GenereDir", "NORMALE");  // no Name: rewrites DEFAULT
  w.Section("TEST", 2).Key("Name", "First").Key("Transp", "mul").Key("SizeMin", "5");
  Write(w);
  TestGenManager m("Test.GEN", SectionWalk::kConsecutive);
  EXPECT_EQ(m.Names(), (std::set<std::string>{"DEFAULT", "FIRST"}));
  TestGenerator* first = m.Get("FIRST");
  ASSERT_NE(first, nullptr);
  // The later section wins, absent keys taking their defaults again.
  EXPECT_EQ(first->blend, kBlendMultiply);
  EXPECT_FLOAT_EQ(first->size.min, 5.0f);
  // The range is 2 - 5 = -3. A maximum below the minimum is kept as a negative range, not swapped.
  EXPECT_FLOAT_EQ(first->size.range, -3.0f);  // max 2 by default
  // Section 0 said "shoot", but section 2 has no GenereDir, so the direction falls back to the
  // default instead of keeping the earlier word.
  EXPECT_EQ(first->genereDir, kGenereBounce);
  EXPECT_FLOAT_EQ(first->colour.x, 1.0f);
  TestGenerator* def = m.Get("DEFAULT");
  EXPECT_EQ(def->blend, kBlendAdd);
  EXPECT_EQ(def->genereDir, kGenereNormal);

  // The same first section without a later one of its name, so that its own values can be checked.
  GenWriter again;
  again.Section("TEST", 0).Key("Name", "first").Key("SizeMin", "3").Key("SizeMax", "7").Key("Transp", "alpha");
  again.Key("Color", "255_0_51_255").Key("Gravity", "X_:1.5_Y_:-2.0_Z_:0.25").Key("GenereDir", "shoot");
  Write(again);
  TestGenManager one("Test.GEN", SectionWalk::kConsecutive);
  TestGenerator* g = one.Get("FIRST");
  EXPECT_EQ(g->blend, kBlendAlpha);
  EXPECT_FLOAT_EQ(g->size.min, 3.0f);
  EXPECT_FLOAT_EQ(g->size.range, 4.0f);
  EXPECT_FLOAT_EQ(g->colour.y, 0.0f);
  // Colour parts are divided by 255: 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(g->colour.z, 0.2f);
  EXPECT_FLOAT_EQ(g->colour.w, 1.0f);
  EXPECT_FLOAT_EQ(g->gravity.x, 1.5f);
  EXPECT_FLOAT_EQ(g->gravity.y, -2.0f);
  EXPECT_FLOAT_EQ(g->gravity.z, 0.25f);
  EXPECT_EQ(g->genereDir, kGenereShoot);
  EXPECT_FLOAT_EQ(one.Get("DEFAULT")->gravity.y, 0.0f);  // no section read into it: its constructor's
}

TEST(EffectWords, BlendAndDirectionChoices) {
  EXPECT_EQ(BlendWordFromText("ALPHA"), 0x8000u);
  EXPECT_EQ(BlendWordFromText("MUL"), 4u);
  // The whole word has to match: "ALPHAS" falls to the additive blend like an empty or unknown
  // word.
  for (const char* other : {"ADD", "SUB", "", "ALPHAS"}) EXPECT_EQ(BlendWordFromText(other), 2u) << other;
  FXSpawnInfo spawn;
  spawn.shotDirection = Vec3{1, 0, 0};
  spawn.normal = Vec3{0, 0, 1};
  EXPECT_FLOAT_EQ(spawn.Direction(kGenereShoot).x, 1.0f);
  EXPECT_FLOAT_EQ(spawn.Direction(kGenereNormal).z, 1.0f);
  // A number that names no direction still gives a usable vector, taken from neither the shot nor
  // the normal set above.
  EXPECT_FLOAT_EQ(spawn.Direction(7).y, -1.0f);
}

TEST(EffectRandomness, RangesAtBothEndsOfTheDraw) {
  // The random state is shared by the whole program, so it is put back at the end.
  const uint32_t saved = platform::RandState();
  // The seeds are checked first: if the generator changed, the test would stop here and not at a
  // puzzling range below.
  platform::SRand(kSeedDrawingZero);
  ASSERT_EQ(platform::Rand(), 0);
  platform::SRand(kSeedDrawingMax);
  ASSERT_EQ(platform::Rand(), 32767);

  // The range is negative, so a draw of zero gives 1 and the largest draw comes down almost to 0.
  const EffectRange range{1.0f, -1.0f};
  platform::SRand(kSeedDrawingZero);
  EXPECT_EQ(range.Draw(), 1.0f);
  platform::SRand(kSeedDrawingMax);
  // r = 1 - 2^-30: the product kept in long double leaves 2^-30, which
  // single precision would have rounded away.
  EXPECT_EQ(range.Draw(), std::ldexp(1.0f, -30));
  // DrawFor takes a single draw as given, and the largest one reaches the end exactly: 2 + 4 = 6.
  EXPECT_EQ((EffectRange{2.0f, 4.0f}.DrawFor(32767)), 6.0f);
  platform::SRand(kSeedDrawingMax);
  EXPECT_LE(EffectRandom(), 1.0f);
  platform::SRand(saved);
}

TEST_F(EffectFileTest, ARangeOfOppositeEndsNearTheLargestFloatDrawsBetweenThem) {
  GenWriter w;
  w.Section("TEST", 0).Key("Name", "wide").Key("SizeMin", "-3E38").Key("SizeMax", "3E38");
  Write(w);
  TestGenManager m("Test.GEN", SectionWalk::kConsecutive);
  const EffectRange wide = m.Get("WIDE")->size;
  EXPECT_EQ(wide.min, -3e38f);
  // The range is held at the largest float, about 3.4e38, because an infinite one would make the
  // draws infinite or NaN. The highest draw is then about -3e38 + 3.4e38 = 4e37, still between the
  // ends.
  EXPECT_EQ(wide.range, FLT_MAX);  // 6e38 is beyond float range
  for (int r : {0, 1, 16384, 32767}) {
    const float x = wide.DrawFor(r);
    EXPECT_TRUE(std::isfinite(x)) << r;
    EXPECT_GE(x, -3e38f) << r;
    EXPECT_LE(x, 3e38f) << r;
  }
  EXPECT_EQ(MakeEffectRange(2.0f, 5.0f).range, 3.0f);
  // Ends in falling order are held in the same way with the sign kept.
  EXPECT_EQ(MakeEffectRange(3e38f, -3e38f).range, -FLT_MAX);
}

TEST(EffectEmission, TheWholeCountOwedIsHeldAndCarriesOnlyItsFraction) {
  struct Case {
    float owed;
    int count;
    float carried;
  };
  // Below the limit of 10 the fraction is carried to the next call: 2.25 gives 2 and leaves 0.25.
  // Above it the excess is dropped, so 10.5 leaves 0 and no backlog builds up. Negative and NaN
  // amounts give no count and are reset to 0.
  const Case cases[] = {{0.5f, 0, 0.5f},   {2.25f, 2, 0.25f}, {10.0f, 10, 0.0f}, {10.5f, 10, 0.0f},
                        {1e30f, 10, 0.0f}, {-3.0f, 0, 0.0f},  {NAN, 0, 0.0f},    {INFINITY, 10, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owed);
    // TakeWholeCount changes its argument in place, so it works on a copy of the row's value.
    float owed = c.owed;
    EXPECT_EQ(TakeWholeCount(owed, 10), c.count);
    EXPECT_EQ(owed, c.carried);
  }
}

TEST(EffectRandomness, ProbabilityZeroPlaysExactlyOnTheDrawsOfZero) {
  const uint32_t saved = platform::RandState();
  // Plays looks at the probability alone, so no generator is needed.
  const EffectReference never{nullptr, 0.0f}, always{nullptr, 1.0f};
  constexpr int kDraws = 70000;
  std::vector<bool> plays;
  platform::SRand(kSeedDrawingZero);
  for (int i = 0; i < kDraws; ++i) plays.push_back(never.Plays());
  // The same seed again gives the same numbers. The two runs match only if Plays takes exactly one
  // draw each time, since an extra one would shift all that follow.
  platform::SRand(kSeedDrawingZero);
  int zeros = 0;
  for (int i = 0; i < kDraws; ++i) {
    const bool zero = platform::Rand() == 0;
    zeros += zero;
    ASSERT_EQ(plays[size_t(i)], zero) << "draw " << i;
  }
  // The seed makes the first draw a zero, so the comparison has met at least one case that plays.
  EXPECT_GE(zeros, 1);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(always.Plays());
  platform::SRand(saved);
}

// A kind made before the test kind, which the test kind may name.
class RefGenerator : public FXGenerator {
 public:
  // The name the test kind passes to ReadEffectReferences; the references are found only if the
  // two agree.
  static constexpr const char* kManagerName = "RefGenManager";
  using FXGenerator::FXGenerator;
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "RefGenerator"; }
};

TEST_F(EffectFileTest, ReferencesResolveEarlierManagersAndSkipTheRestWithTheirLine) {
  GenWriter w;
  // Ref0 has its own probability, Ref1 names nothing that exists, and Ref2 repeats the first name
  // in other letters and without a probability.
  w.Section("TEST", 0).Key("Name", "owner").Key("Ref0", "spark").Key("Ref0p", "0.25").Key("Ref1", "nothing");
  w.Key("Ref2", "Spark");
  w.Section("TEST", 1).Key("Name", "empty").Key("Ref0", "");
  Write(w);
  {
    // The referenced manager does not exist yet: every name is skipped.
    TestGenManager early("Test.GEN", SectionWalk::kConsecutive);
    EXPECT_TRUE(early.Get("OWNER")->refs.empty());
    // A search and not equality, because the other names of the section are reported in this pass
    // too.
    EXPECT_NE(DebugLines.find("DATAS/GENs/SFX/Test.GEN<>::Bad Ref reference : SPARK"), std::string::npos);
  }
  auto* refs = new KindGenManager<RefGenerator>;
  FXGenerator* spark = refs->GetOrCreate("SPARK");
  // The manager has to be in the list before the file is read again, since names are resolved
  // during the reading and not later.
  managers_.AddManager(refs);
  DebugLines.clear();
  TestGenManager m("Test.GEN", SectionWalk::kConsecutive);
  const auto& r = m.Get("OWNER")->refs;
  // The unknown Ref1 leaves no empty place, so r[1] is Ref2. With no Ref2p its probability is 1.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].generator, spark);
  EXPECT_FLOAT_EQ(r[0].probability, 0.25f);
  EXPECT_EQ(r[1].generator, spark);
  EXPECT_FLOAT_EQ(r[1].probability, 1.0f);
  EXPECT_TRUE(m.Get("EMPTY")->refs.empty());
  // The empty Ref0 of section 1 is skipped without a line, so the unknown name is the only one
  // reported.
  EXPECT_EQ(DebugLines, "DATAS/GENs/SFX/Test.GEN<>::Bad Ref reference : NOTHING\n");
}

}  // namespace
