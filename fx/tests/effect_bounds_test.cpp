// The counts and rates of the effect files that loops and allocations
// follow: each kind's key, read beyond what the effects can run, is taken
// at its bound, and the debug line names the file, the section and the key.
#include "fx/action_point_effects.h"
#include "fx/eclair_effects.h"
#include "fx/gen_manager_list.h"
#include "fx/mesh_spray_effects.h"
#include "fx/mesh_surface_effects.h"
#include "fx/particle_sprays.h"
#include "fx/spark_effects.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_capture.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Makes the manager that reads the given file. The reading happens in the manager's constructor,
// so the file must be written before this call. A name without a kind gives null, which the test
// asserts against.
std::unique_ptr<FXGenManager> ReadBoundsKind(const std::string& file) {
  if (file == "Etincelles.GEN") return std::make_unique<EtincelleGenManager>();
  if (file == "PartSpray.GEN") return std::make_unique<ParticuleSprayGenManager>();
  if (file == "Eclairs.GEN") return std::make_unique<EclairsGenManager>();
  if (file == "MeshFX.GEN") return std::make_unique<MeshFXGenManager>();
  if (file == "MeshSpray.GEN") return std::make_unique<MeshSprayGenManager>();
  if (file == "ActionPointFX.GEN") return std::make_unique<ActionPointFXGenManager>();
  return nullptr;
}

// Wraps a reader of one generator type so that the table can hold readers of every kind under one
// signature. The type must be named in the call, because a lambda converts to the function pointer
// only once the parameter type is known. The cast is unchecked: a row's reader must match the kind
// its file makes.
template <class Generator>
std::function<float(FXGenerator&)> Kept(float (*read)(const Generator&)) {
  return [read](FXGenerator& g) { return read(static_cast<const Generator&>(g)); };
}

TEST(EffectBounds, EveryCountAndRateOfTheFilesIsHeldWithALineNamingItsKey) {
  struct Case {
    const char* file;
    // The section word without its number: the test writes section 0, so "ETINC" shows up as
    // ETINC_0 in the line.
    const char* word;
    const char* key;
    // Kept as text so that a row can go past what an int or a sensible rate holds. The line prints
    // the number as parsed, so "1E30" comes back as 1e+30.
    const char* value;
    std::function<float(FXGenerator&)> kept;  // the value as the definition keeps it
    // Compared exactly, which works because these bounds are whole numbers a float holds without
    // rounding.
    float expected;
    const char* line;
  };
  // The definition keeps a minimum and a range instead of the maximum, so the held maximum is read
  // back as their sum.
  const auto sparksAtMost = Kept<EtincelleGenerator>([](const EtincelleGenerator& e) {
    return float(e.countMin + e.countRange);
  });
  // Each row sets one key and leaves the others to their defaults, so just one value is out of
  // bounds and just one line is expected. Counts and rates are held to 0 from below, but a bolt's
  // sections to 1.
  const Case cases[] = {
      {"Etincelles.GEN", "ETINC", "NbEtincelleMin", "-2147483648",
       Kept<EtincelleGenerator>([](const EtincelleGenerator& e) { return float(e.countMin); }), 0.0f,
       "NBETINCELLEMIN in ETINC_0 is -2147483648, held to 0"},
      {"Etincelles.GEN", "ETINC", "NbEtincelleMax", "2147483647", sparksAtMost, 256.0f,
       "NBETINCELLEMAX in ETINC_0 is 2147483647, held to 256"},
      {"Etincelles.GEN", "ETINC", "RemananceMax", "1E30",
       Kept<EtincelleGenerator>([](const EtincelleGenerator& e) { return e.trailLife.min + e.trailLife.range; }),
       10.0f, "REMANANCEMAX in ETINC_0 is 1e+30, held to 10"},
      {"PartSpray.GEN", "PSPRAY", "NbPartPerSecMax", "1E30",
       Kept<ParticuleSprayGenerator>([](const ParticuleSprayGenerator& s) { return s.rate.min + s.rate.range; }),
       10000.0f, "NBPARTPERSECMAX in PSPRAY_0 is 1e+30, held to 10000"},
      {"PartSpray.GEN", "PSPRAY", "NbPartPerSecMin", "-5",
       Kept<ParticuleSprayGenerator>([](const ParticuleSprayGenerator& s) { return s.rate.min; }), 0.0f,
       "NBPARTPERSECMIN in PSPRAY_0 is -5, held to 0"},
      {"Eclairs.GEN", "ECL", "NbSection", "2147483647",
       Kept<EclairGenerator>([](const EclairGenerator& e) { return float(e.sections); }), 64.0f,
       "NBSECTION in ECL_0 is 2147483647, held to 64"},
      {"Eclairs.GEN", "ECL", "NbSection", "0",
       Kept<EclairGenerator>([](const EclairGenerator& e) { return float(e.sections); }), 1.0f,
       "NBSECTION in ECL_0 is 0, held to 1"},
      {"MeshFX.GEN", "MESHFX", "NbGenEffectMax", "1E9",
       Kept<MeshFXGenerator>([](const MeshFXGenerator& m) {
         // A held maximum of 1000 is stored as 1000 less the minimum, so the sum gives the bound
         // back whatever the default minimum is.
         return m.effectsPerSecond.min + m.effectsPerSecond.range;
       }),
       1000.0f, "NBGENEFFECTMAX in MESHFX_0 is 1e+09, held to 1000"},
      {"MeshSpray.GEN", "MSPRAY", "NbMeshPerSecMax", "1E9",
       Kept<MeshSprayGenerator>([](const MeshSprayGenerator& s) {
         return s.meshesPerSecond.min + s.meshesPerSecond.range;
       }),
       1000.0f, "NBMESHPERSECMAX in MSPRAY_0 is 1e+09, held to 1000"},
      {"ActionPointFX.GEN", "APTFX", "NbGenEffectMin", "1E9",
       Kept<ActionPointFXGenerator>([](const ActionPointFXGenerator& a) { return a.rateMin; }), 1000.0f,
       "NBGENEFFECTMIN in APTFX_0 is 1e+09, held to 1000"},
  };
  // The spark settings are global, so they are kept here and put back at the end for the tests
  // that follow.
  const SparkSettings savedSparks = SparkSettingsValues;
  GenManagerListRecord managers;
  GenManagerListRecord* savedManagers = GenManagerList;
  // An empty list of this test's own keeps the managers read here apart from those of other tests.
  GenManagerList = &managers;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.key);
    // The capture starts afresh for each row, since the comparison below expects this row's line
    // and nothing before it.
    StartCapturingTest();
    TempGameDir dir;
    GenWriter w;
    w.Section(c.word, 0).Key("Name", "held").Key(c.key, c.value);
    const std::string path = std::string("DATAS/GENs/SFX/") + c.file;
    dir.Write(path, w.Text());
    std::unique_ptr<FXGenManager> kind = ReadBoundsKind(c.file);
    ASSERT_NE(kind, nullptr);
    // Written as "held" and looked up as "HELD": names are kept in capitals.
    FXGenerator* held = kind->FindGenerator("HELD");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(c.kept(*held), c.expected);
    // Equality, not a search, so a second line about another key would fail too.
    EXPECT_EQ(DebugLines, path + ": " + c.line + "\n");
  }
  LogHook = nullptr;
  GenManagerList = savedManagers;
  SparkSettingsValues = savedSparks;
}

}  // namespace
