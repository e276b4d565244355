// The binds of the material states as the fake device logs them, against
// the committed logs (tests/logs/): the immediate bind and unbind for every
// row of the flag table with and without a texture alpha channel, the
// deferred bind for every blend, the false colours, and blending while it
// is not allowed; then the answers and states the renderer relies on.
#include "render/material_states.h"

#include "render/tests/material_states_fixture.h"
#include "tools/testing/golden_files.h"

#include <algorithm>
#include <cstdio>

using namespace platform;

namespace {

// Binds and unbinds materials through the material states and checks both what the device is told
// and what the batch is left with. Immediate and Deferred each start from reset colours and a new
// frame, bind, record, unbind and record again, adding to one log that runs through the whole
// test. The first two tests compare that log with a committed one at their end, so the order of
// the cases and the wording of their titles are part of what is compared. The last two tests read
// states and calls directly and need no log.
std::string ArgumentText(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", v);
  return text;
}

// A material of that colour alpha and flags on `texture`, with an alpha
// reference and alternate alpha of its own.
Material MakeMaterial(Texture* texture, uint32_t flags, float alpha = 1.0f) {
  Material m;
  m.diffuse = Vec4{0.5f, 0.25f, 1.0f, alpha};
  m.flags = flags;
  m.texture = texture;
  // The answers test expects this 200 as the alpha reference after an immediate bind, and 127 when
  // a deferred bind's argument brings its own.
  m.alphaReference = 200;
  m.alternateAlpha = 0.25f;
  return m;
}

// Which texture a case's main material has.
enum class Tex { kOpaque, kAlpha, kNone };

// The name becomes part of the section title in the log, so renaming a row changes the log as much
// as changing its flags does.
struct FlagRow {
  const char* name;
  uint32_t flags;
  float alpha;
};

}  // namespace

class MaterialBinds : public MaterialStatesTest {
 protected:
  void SetUp() override {
    MaterialStatesTest::SetUp();
    SetUpDevice(2);
    // The format decides whether a texture counts as having alpha: R5G6B5 has none, A1R5G5B5 has
    // one bit.
    opaque = AddTexture(16, kFormatR5G6B5);
    alpha = AddTexture(8, kFormatA1R5G5B5);
    overlay = AddTexture(4, kFormatR5G6B5);
    // Drops the calls made by the set-up, so that a test starts with an empty record.
    platform::fake::ClearDisplayCalls();
  }
  Texture* TextureOf(Tex t) { return t == Tex::kOpaque ? opaque : (t == Tex::kAlpha ? alpha : nullptr); }
  const char* NameOf(Tex t) {
    return t == Tex::kOpaque ? "opaque texture" : (t == Tex::kAlpha ? "alpha texture" : "no texture");
  }
  // The object material: its own colour and the small texture.
  Material Object(uint32_t flags) {
    // The object's colour, alpha 0.5 included, differs from the main material's in each channel,
    // so the log shows which of the two a bind used.
    Material o = MakeMaterial(overlay, flags);
    o.diffuse = Vec4{0.25f, 0.5f, 0.75f, 0.5f};
    return o;
  }
  // One bind and its unbind into the log; the answer of the bind.
  int Immediate(const std::string& title, const Material* m, const Material* o, uint32_t argument) {
    // The resets make a section independent of the cases before it. The calls are cleared after
    // BeginFrame, so only those of the bind itself are recorded, and the batch line is written
    // before the unbind, while the batch is still as the bind left it.
    ResetBatchColours();
    states.BeginFrame();
    states.vertexColorModulate = false;
    platform::fake::ClearDisplayCalls();
    const int answer = states.BindMaterial(&GlobalVertexBatch, m, o, argument);
    Section(title + ", bind " + ArgumentText(argument));
    BatchLine(("answer " + std::to_string(answer) + ",").c_str());
    states.UnbindMaterial(&GlobalVertexBatch, m, o);
    log.push_back("-- unbind");
    TakeCalls();
    return answer;
  }
  // Works like Immediate, except that no answer is logged: the deferred bind is the drawing step
  // itself, with nothing left to decide between drawing now and later.
  void Deferred(const std::string& title, const Material* m, const Material* o, uint32_t argument) {
    ResetBatchColours();
    states.BeginFrame();
    states.vertexColorModulate = false;
    platform::fake::ClearDisplayCalls();
    states.BindDeferredMaterial(&GlobalVertexBatch, m, o, argument);
    Section(title + ", bind " + ArgumentText(argument));
    BatchLine("batch");
    states.UnbindDeferredMaterial(&GlobalVertexBatch, m, o);
    log.push_back("-- unbind");
    TakeCalls();
  }

  Texture* opaque = nullptr;
  Texture* alpha = nullptr;
  Texture* overlay = nullptr;
};

TEST_F(MaterialBinds, ImmediateBindForEveryRow) {
  // Eight rows with two textures each give sixteen sections. The alpha of 0.999 is just under
  // opaque, which is enough to make a material translucent, and the last row adds the additive
  // pass to it.
  const FlagRow mainRows[] = {
      {"M plain", 0, 1.0f},
      {"M 0x1", kMaterialAlphaTest, 1.0f},
      {"M 0x10", kMaterialClamp, 1.0f},
      {"M 0x2000", kMaterialOwnVertexColours, 1.0f},
      {"M 0x10000", kMaterialAlphaChannelOpaque, 1.0f},
      {"M 0x20000", kMaterialAdditivePass, 1.0f},
      {"M alpha 0.999", 0, 0.999f},
      {"M alpha 0.999 0x20000", kMaterialAdditivePass, 0.999f},
  };
  for (const FlagRow& row : mainRows) {
    for (Tex t : {Tex::kOpaque, Tex::kAlpha}) {
      const Material m = MakeMaterial(TextureOf(t), row.flags, row.alpha);
      Immediate(std::string(row.name) + ", " + NameOf(t), &m, nullptr, 0);
    }
  }
  const Material bare = MakeMaterial(nullptr, 0);
  Immediate("M plain, no texture", &bare, nullptr, 0);
  Immediate("no material", nullptr, nullptr, 0);

  // The bind arguments: 2 draws additively; an alpha byte is not read here.
  const Material plain = MakeMaterial(opaque, 0);
  const Material tested = MakeMaterial(alpha, kMaterialAlphaTest);
  // Titles repeat on purpose here: the bind argument that Immediate appends, such as 0x2 or
  // 0x7F000000, tells the sections apart.
  Immediate("M plain, opaque texture", &plain, nullptr, kBindAdditive);
  Immediate("M 0x1, alpha texture", &tested, nullptr, kBindAdditive);
  Immediate("M 0x1, alpha texture", &tested, nullptr, 0x7F000000u);
  Immediate("M plain, no texture", &bare, nullptr, kBindAdditive);

  // Each object row is bound over a plain material with either texture, over a half-transparent
  // one and over none, which makes four sections a row.
  const FlagRow objectRows[] = {
      {"O 0x100", kMaterialOverlayPass, 1.0f}, {"O 0x400", kMaterialStage1Modulate, 1.0f},
      {"O 0x4000", kMaterialMultiplyPass, 1.0f}, {"O 0x80000", kMaterialMultiply, 1.0f},
      {"O 4", kMaterialDarken, 1.0f},           {"O 2", kMaterialAdditive, 1.0f},
  };
  const Material translucent = MakeMaterial(opaque, 0, 0.5f);
  for (const FlagRow& row : objectRows) {
    const Material o = Object(row.flags);
    for (Tex t : {Tex::kOpaque, Tex::kAlpha}) {
      const Material m = MakeMaterial(TextureOf(t), 0);
      Immediate(std::string(row.name) + ", M plain, " + NameOf(t), &m, &o, 0);
    }
    Immediate(std::string(row.name) + ", M alpha 0.5", &translucent, &o, 0);
    Immediate(std::string(row.name) + ", no M", nullptr, &o, 0);
  }

  // Sixteen material-less binds: the counter steps by 0x102030 once each,
  // and the sixteenth is the first whose alpha is not 0.
  states.BeginFrame();
  log.push_back("== sixteen binds without a material");
  // The count starts at the BeginFrame above. Bind 15 gives 15 x 0x102030 = 0xF1E2D0, whose top
  // byte is still 0; bind 16 gives 0x1020300, whose top byte is 0x01, hence a material alpha of
  // 0x01000000. The device calls are cleared each time, so this section holds only the batch
  // lines.
  for (int n = 1; n <= 16; ++n) {
    states.BindMaterial(&GlobalVertexBatch, nullptr, nullptr, 0);
    platform::fake::ClearDisplayCalls();
    BatchLine(("bind " + std::to_string(n) + ":").c_str());
    EXPECT_EQ(GlobalVertexBatch.materialColor, static_cast<uint32_t>(n) * kFalseColourStep);
    EXPECT_EQ(GlobalVertexBatch.materialAlpha, n == 16 ? 0x01000000u : 0u) << n;
  }

  // While blending is not allowed the blend states are left alone, and the
  // unbind has no blend to undo.
  states.blendingAllowed = false;
  const Material additive = MakeMaterial(opaque, kMaterialAdditivePass);
  Immediate("blending not allowed: M 0x20000, opaque texture", &additive, nullptr, 0);
  // Asks for the blend directly, without a material. The remembered bit must stay clear, or a
  // later unbind would undo a blend that was never set.
  states.SetAlphaBlend(true, BLEND_SRCALPHA, BLEND_INVSRCALPHA);
  EXPECT_EQ(states.rememberedBits & kRememberedBlend, 0u);
  states.blendingAllowed = true;
  Section("SetAlphaBlend while blending is not allowed");

  // Compares everything gathered since the test began, so new cases have to come before this line.
  const std::string problem = CheckGoldenLog("render/tests/logs/immediate_binds.log", log);
  EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(MaterialBinds, DeferredBindForEveryBlend) {
  const FlagRow blends[] = {
      {"M 0x80000", kMaterialMultiply, 1.0f},
      {"M 2", kMaterialAdditive, 1.0f},
      {"M 0x8000", kMaterialAlphaBlend, 1.0f},
      {"M 4", kMaterialDarken, 1.0f},
  };
  for (const FlagRow& row : blends) {
    // Each blend is bound once as it is and once with the flag that keeps depth writes on, shown
    // as 0x100000 in the title.
    for (uint32_t keep : {0u, uint32_t{kMaterialKeepDepthWrites}}) {
      const Material m = MakeMaterial(opaque, row.flags | keep);
      Deferred(std::string(row.name) + (keep ? " 0x100000" : ""), &m, nullptr, 0);
    }
  }
  const Material plain = MakeMaterial(opaque, 0);
  Deferred("M plain", &plain, nullptr, 0);
  Deferred("M plain", &plain, nullptr, kBindAdditive);
  // The title's 0x8001 is the alpha test 0x1 together with the alpha blend 0x8000; 0xA000 below is
  // 0x2000 with 0x8000.
  const Material tested = MakeMaterial(alpha, kMaterialAlphaTest | kMaterialAlphaBlend);
  Deferred("M 0x8001, alpha texture", &tested, nullptr, 0);
  Deferred("M 0x8001, alpha texture", &tested, nullptr, 0x7F000000u);
  const Material blendedAlpha = MakeMaterial(alpha, kMaterialAlphaBlend);
  Deferred("M 0x8000, alpha texture", &blendedAlpha, nullptr, 0);
  const Material own = MakeMaterial(opaque, kMaterialOwnVertexColours | kMaterialAlphaBlend);
  Deferred("M 0xA000", &own, nullptr, 0);
  Deferred("no material", nullptr, nullptr, 0);

  // Unlike its namesake in the immediate test, this material also carries the alpha blend flag, so
  // the deferred bind has a blend to set.
  const Material translucent = MakeMaterial(opaque, kMaterialAlphaBlend, 0.5f);
  // The multiply pass, 0x4000, is bound only in the immediate test.
  const FlagRow objectRows[] = {
      {"O 0x100", kMaterialOverlayPass, 1.0f}, {"O 0x400", kMaterialStage1Modulate, 1.0f},
      {"O 0x80000", kMaterialMultiply, 1.0f},  {"O 4", kMaterialDarken, 1.0f},
      {"O 2", kMaterialAdditive, 1.0f},
  };
  for (const FlagRow& row : objectRows) {
    const Material o = Object(row.flags);
    Deferred(std::string(row.name) + ", M plain", &plain, &o, 0);
    Deferred(std::string(row.name) + ", M alpha 0.5", &translucent, &o, 0);
    Deferred(std::string(row.name) + ", no M", nullptr, &o, 0);
  }
  // One texture at a time: the object's texture in a pass of its own.
  SetUpDevice(1);
  const Material o = Object(kMaterialStage1Modulate);
  Deferred("one simultaneous texture: O 0x400, M plain", &plain, &o, 0);
  // Bound by hand because Deferred switches vertexColorModulate off before it binds.
  states.vertexColorModulate = true;
  states.BindDeferredMaterial(&GlobalVertexBatch, &plain, &o, 0);
  Section("one simultaneous texture, lit colours: O 0x400, M plain");

  const std::string problem = CheckGoldenLog("render/tests/logs/deferred_binds.log", log);
  EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(MaterialBinds, AnswersAndStatesTheDrawsRelyOn) {
  struct Case {
    const char* what;
    Tex texture;
    uint32_t flags;
    float alpha;
    int answer;
    bool alphaTest;
  };
  // Taken together the rows give the rule: a colour alpha below 1, or a texture with alpha, defers
  // the material. For the texture, the opaque flag or the alpha test cancels that; for the colour,
  // the additive pass does, so alpha 0.999 defers alone but draws at once with 0x20000.
  const Case cases[] = {
      {"an alpha texture makes the material translucent", Tex::kAlpha, 0, 1.0f, kBindDefer, false},
      {"unless declared opaque", Tex::kAlpha, kMaterialAlphaChannelOpaque, 1.0f, kBindDrawNow, false},
      {"or alpha-tested", Tex::kAlpha, kMaterialAlphaTest, 1.0f, kBindDrawNow, true},
      {"alpha test needs an alpha channel", Tex::kOpaque, kMaterialAlphaTest, 1.0f, kBindDrawNow, false},
      {"colour alpha 0.999 defers", Tex::kOpaque, 0, 0.999f, kBindDefer, false},
      {"whatever the texture", Tex::kNone, 0, 0.999f, kBindDefer, false},
      {"an additive pass draws at once", Tex::kOpaque, kMaterialAdditivePass, 0.999f, kBindDrawNow, false},
  };
  for (const Case& c : cases) {
    const Material m = MakeMaterial(TextureOf(c.texture), c.flags, c.alpha);
    EXPECT_EQ(states.BindMaterial(&GlobalVertexBatch, &m, nullptr, 0), c.answer) << c.what;
    EXPECT_EQ(RenderStateNow(RS_ALPHATESTENABLE), c.alphaTest ? 1u : 0u) << c.what;
    if (c.alphaTest) {
      EXPECT_EQ(RenderStateNow(RS_ALPHAREF), 200u) << c.what;
    }
    states.UnbindMaterial(&GlobalVertexBatch, &m, nullptr);
    // The test must be off again whether or not the bind turned it on, or the next material would
    // lose pixels to it.
    EXPECT_EQ(RenderStateNow(RS_ALPHATESTENABLE), 0u) << c.what;
  }

  // A blended deferred material stops writing depth; its unbind restarts it.
  const Material blended = MakeMaterial(opaque, kMaterialAlphaBlend);
  states.BindDeferredMaterial(&GlobalVertexBatch, &blended, nullptr, 0);
  EXPECT_EQ(RenderStateNow(RS_ZWRITEENABLE), 0u);
  states.UnbindDeferredMaterial(&GlobalVertexBatch, &blended, nullptr);
  EXPECT_EQ(RenderStateNow(RS_ZWRITEENABLE), 1u);
  EXPECT_EQ(RenderStateNow(RS_ALPHABLENDENABLE), 0u);
  // The alpha byte of the bind argument is the alpha reference.
  const Material tested = MakeMaterial(alpha, kMaterialAlphaTest);
  // The top byte of 0x7F000000 is 0x7F = 127, which takes the place of the material's own 200.
  states.BindDeferredMaterial(&GlobalVertexBatch, &tested, nullptr, 0x7F000000u);
  EXPECT_EQ(RenderStateNow(RS_ALPHAREF), 127u);
  states.UnbindDeferredMaterial(&GlobalVertexBatch, &tested, nullptr);
  // Argument 2 without a blend bit: additive.
  states.BindDeferredMaterial(&GlobalVertexBatch, &tested, nullptr, kBindAdditive);
  EXPECT_EQ(RenderStateNow(RS_SRCBLEND), uint32_t{BLEND_SRCALPHA});
  EXPECT_EQ(RenderStateNow(RS_DESTBLEND), uint32_t{BLEND_ONE});
  states.UnbindDeferredMaterial(&GlobalVertexBatch, &tested, nullptr);
  // Without a validated one-pass modulate, the texture's alpha alone.
  SelectDevice(2);
  // The refusal is armed before InitDeviceStates, so that the states are set up for a device that
  // turned the combination down.
  platform::fake::FailDisplayCall("ValidateDevice", D3DERR_INVALID_DEVICE);
  states.InitDeviceStates();
  states.BindDeferredMaterial(&GlobalVertexBatch, &tested, nullptr, 0);
  // Starts at 0, which is no texture operation, so the check passes only if the call really fills
  // it in.
  uint32_t alphaOp = 0;
  rig.device().GetTextureStageState(0, TSS_ALPHAOP, &alphaOp);
  EXPECT_EQ(alphaOp, uint32_t{TOP_SELECTARG1});
}

TEST_F(MaterialBinds, UnbindTurnsStageOneOffUnlessOneTextureIsAllThereIs) {
  for (uint32_t count : {0u, 1u, 2u, 4u}) {
    SetUpDevice(count);
    states.BindMaterial(&GlobalVertexBatch, nullptr, nullptr, 0);
    // Forgets the bind's calls, since the search below is about the unbind alone.
    platform::fake::ClearDisplayCalls();
    states.UnbindMaterial(&GlobalVertexBatch, nullptr, nullptr);
    // rfind with position 0 matches only at the start of the line, so it finds calls that address
    // stage 1 and not a 1 further along.
    const bool stageOne = std::any_of(Calls().begin(), Calls().end(), [](const std::string& line) {
      return line.rfind("SetTextureStageState 1", 0) == 0;
    });
    // With a count of 1 the unbind must not touch stage 1 at all; with 0, 2 or 4 it must. A count
    // of 0 is therefore treated like several textures, not like one.
    EXPECT_EQ(stageOne, count != 1) << count;
  }
}
