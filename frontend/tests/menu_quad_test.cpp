// Menu pictures and quads: sizes against the 800 x 600 reference, the timed
// changes and the frame-time clamp, hit tests, corners with and without
// rotation, colour packing and the states of the six draw modes.
#include "frontend/menu_quad.h"
#include "frontend/menu_screen_quad.h"

#include "frontend/tests/menu_widget_fixture.h"
#include "tools/testing/golden_files.h"

#include <cmath>

namespace {

using MenuQuadTest = MenuWidgetTest;

// Sizes are fractions of the 800 x 600 reference screen: 256 / 800 = 0.32 and 256 / 600 = 0.42666.
// Showing half of the texture's width halves the quad's width to 0.16.
TEST_F(MenuQuadTest, SizeFollowsThePictureAndTheTextureRectangle) {
  MenuQuad q;
  q.BindElement(Picture("p", 256, 256));
  EXPECT_FLOAT_EQ(q.width, 0.32f);
  EXPECT_NEAR(q.height, 0.42666f, 1e-5);
  q.SetUVRect(0, 0, 0.5f, 1);
  EXPECT_FLOAT_EQ(q.width, 0.16f);
  q.scaleX = 2;
  float w, h;
  // The scale enters only here: width stays 0.16 and the draw size is 0.16 * 2 = 0.32.
  q.GetDrawSize(&w, &h);
  EXPECT_FLOAT_EQ(w, 0.32f);
  // Binding null is allowed: it drops the material and sets the width back to 1, the full screen.
  q.BindElement(nullptr);
  EXPECT_EQ(q.material, nullptr);
  EXPECT_EQ(q.width, 1.0f);
}

// The fixture gives a keyed picture a file name that starts with an ampersand, and that alone
// selects the colour-keyed flags and the alpha reference of 127.
TEST_F(MenuQuadTest, PictureMaterialsByTheirFileName) {
  const MenuElement* plain = Picture("plain", 8, 8);
  const MenuElement* keyed = Picture("keyed", 8, 8, true);
  EXPECT_EQ(plain->material.flags, kMenuPictureFlags);
  EXPECT_EQ(plain->material.alphaReference, 0);
  EXPECT_EQ(keyed->material.flags, kMenuColourKeyedFlags);
  EXPECT_EQ(keyed->material.alphaReference, 127);
  // The material points into its own element, so an element must keep its address while it is in
  // use; the fixture holds each one by unique_ptr for that.
  EXPECT_EQ(plain->material.texture, &plain->texture);
  EXPECT_EQ(plain->material.name, "plain");
}

TEST_F(MenuQuadTest, FadeRunsOnTheClampedFrameTime) {
  MenuQuad q;
  q.BindElement(Picture("p", 64, 64));
  q.FadeTo(0, 1);
  std::vector<uint32_t> alphas;
  for (int i = 0; i < 4; ++i) {
    LapTime = 0.25;
    // The fade steps before the vertices are built, so the first draw already shows 0.75 and not
    // 1.
    q.Draw(DrawBlend, 1, 1, 1);
    alphas.push_back(Draws().back().vertices[0].diffuse >> 24);
  }
  // 0.75, 0.5, 0.25 and 0 after the second of frames.
  EXPECT_EQ(alphas, (std::vector<uint32_t>{uint32_t(MenuFadeAlpha(0.75f)), 127, uint32_t(MenuFadeAlpha(0.25f)), 0}));
  // The expected values come from MenuFadeAlpha itself, so this checks separately that the picture
  // really gets dimmer.
  EXPECT_GT(alphas[0], alphas[1]);

  MenuQuad slow;
  slow.BindElement(Picture("s", 64, 64));
  slow.FadeTo(0, 1);
  LapTime = 2.0;  // counts as 0.5 s
  slow.Draw(DrawBlend, 1, 1, 1);
  EXPECT_FLOAT_EQ(slow.fade, 0.5f);
  EXPECT_FLOAT_EQ(slow.fadeTimeLeft, 0.5f);
  LapTime = -1.0;  // counts as nothing
  slow.Draw(DrawBlend, 1, 1, 1);
  EXPECT_FLOAT_EQ(slow.fade, 0.5f);
}

// A timed change applies whole frame steps and is not cut at its target. With 0.1 s to run and
// frames of 0.075 s, two steps are taken, 0.15 s in total or 1.5 times the change, so x ends at
// 0.5 + 0.4 * 1.5 = 1.1 and not at 0.9.
TEST_F(MenuQuadTest, TimedChangesOvershootByTheirLastStepAndStepFadeWaits) {
  MenuQuad q;
  q.BindElement(Picture("p", 64, 64));
  q.MoveTo(0.9f, 0.5f, 0.1f);
  q.ScaleTo(2, 2, 0.1f);
  q.RotateTo(1, 0.1f);
  LapTime = 0.075;
  q.Draw(DrawBlend, 1, 1, 1);
  q.Draw(DrawBlend, 1, 1, 1);
  q.Draw(DrawBlend, 1, 1, 1);  // nothing left to run
  EXPECT_NEAR(q.x, 0.5f + 0.4f * 1.5f, 1e-5);
  EXPECT_NEAR(q.scaleX, 1 + 1.5f, 1e-5);
  EXPECT_NEAR(q.angle, 1.5f, 1e-5);
  q.FadeTo(1, 1);
  // StepFade does nothing while a timed fade still has time left; once that is zero, a step of 10
  // adds 0.05.
  q.StepFade(10);
  EXPECT_EQ(q.fade, 1.0f);
  q.fadeTimeLeft = 0;
  q.StepFade(10);
  EXPECT_FLOAT_EQ(q.fade, 1.05f);  // not clamped
  // The curve from fade to alpha turns back beyond 1: it is 255 at 1, 0 at 2 and 255 again at 3. A
  // fade that overshoots therefore does not simply stay opaque.
  EXPECT_EQ(MenuFadeAlpha(3.0f), 255);
  EXPECT_EQ(MenuFadeAlpha(2.0f), 0);
}

// The quad is centred at (0.5, 0.5), so it spans 0.4 to 0.6 across and 0.45 to 0.55 down. A point
// exactly on an edge is outside.
TEST_F(MenuQuadTest, ContainsIsStrict) {
  MenuQuad q;
  q.width = 0.2f, q.height = 0.1f;
  struct Case {
    float x, y;
    int inside;
  } cases[] = {{0.5f, 0.5f, 1}, {0.4f, 0.5f, 0}, {0.40001f, 0.5f, 1}, {0.6f, 0.5f, 0}, {0.5f, 0.45f, 0},
               {0.5f, 0.4501f, 1}};
  for (const Case& c : cases) EXPECT_EQ(q.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
  // The hit test uses the unrotated rectangle even when the quad is drawn turned.
  q.angle = 1.0f;  // ignored
  EXPECT_EQ(q.Contains(0.40001f, 0.5f), 1);
}

TEST_F(MenuQuadTest, CornersCarryTheRectangleAndTurnWithTheAngle) {
  MenuQuad q;
  q.BindElement(Picture("p", 80, 60));  // 0.1 x 0.1: 80 x 60 pixels
  q.SetUVRect(0.25f, 0.5f, 0.75f, 1.0f);
  // SetUVRect has just halved both sides to 0.05, so the size is set again after it. The corners
  // are then 400 - 40 = 360 and 400 + 40 = 440 across, 300 - 30 = 270 and 300 + 30 = 330 down.
  q.width = 0.1f, q.height = 0.1f;
  q.Draw(DrawBlend, 1, 1, 1);
  ASSERT_EQ(Draws().size(), 1u);
  const std::vector<platform::TLVertex>& v = Draws()[0].vertices;
  ASSERT_EQ(v.size(), 6u);  // one fan of two triangles as a list
  EXPECT_FLOAT_EQ(v[0].x, 360); EXPECT_FLOAT_EQ(v[0].y, 270);
  EXPECT_FLOAT_EQ(v[0].u0, 0.25f); EXPECT_FLOAT_EQ(v[0].v0, 0.5f);
  EXPECT_FLOAT_EQ(v[1].x, 440); EXPECT_FLOAT_EQ(v[1].u0, 0.75f);
  EXPECT_FLOAT_EQ(v[2].y, 330); EXPECT_FLOAT_EQ(v[2].v0, 1.0f);
  EXPECT_NEAR(v[0].z, 1 - 0.99999f, 1e-9);
  EXPECT_FLOAT_EQ(v[0].rhw, 0.99999f);

  q.angle = 1e-4f;  // c0 moves to the bottom-left, on the 45-degree diagonal
  q.Draw(DrawBlend, 1, 1, 1);
  // Draw records accumulate, so the turned quad is the second one.
  const std::vector<platform::TLVertex>& t = Draws()[1].vertices;
  // r = 0.0707: offsets (-0.05, +0.05) of the screen.
  EXPECT_NEAR(t[0].x, 360, 0.1); EXPECT_NEAR(t[0].y, 330, 0.1);
  // Texture coordinates stay with the corner's index, not its place: c0 still carries the top-left
  // of the rectangle although it now sits at the bottom-left.
  EXPECT_FLOAT_EQ(t[0].u0, 0.25f); EXPECT_FLOAT_EQ(t[0].v0, 0.5f);
  EXPECT_NEAR(t[1].x, 440, 0.1); EXPECT_NEAR(t[1].y, 330, 0.1);  // c1 bottom-right
}

// Components are scaled to 255 and truncated, so 0.5 gives 127 (0x7F), and 2.0 is held at 255. In
// blend mode the fade goes into the alpha byte alone.
TEST_F(MenuQuadTest, ColourPacking) {
  struct Case {
    int mode;
    float r, fade;
    uint32_t diffuse;
  } cases[] = {
      {DrawBlend, 1.0f, 1.0f, 0xFFFFFFFF},
      {DrawBlend, -0.5f, 1.0f, 0xFFFFFFFF},  // a negative component packs as 255
      {DrawBlend, 0.5f, 0.0f, 0x007FFFFF},
      {DrawBlend, 2.0f, 1.0f, 0xFFFFFFFF},
      {DrawDarken, 1.0f, 0.5f, 0xFF7F7F7F},  // each scaled by the fade, alpha full
  };
  for (const Case& c : cases) {
    MenuQuad q;
    q.BindElement(Picture("p", 8, 8));
    q.fade = c.fade;
    q.Draw(c.mode, c.r, 1, 1);
    EXPECT_EQ(Draws().back().vertices[0].diffuse, c.diffuse) << c.mode << " " << c.r;
  }
  // Both -1 and 256 pack as 255, and the last argument lands in the lowest byte.
  EXPECT_EQ(PackMenuColour(255, -1, 256, 0), 0xFFFFFF00u);
}

TEST_F(MenuQuadTest, ModesSetTheirStatesAndRestoreTheMaterial) {
  struct Case {
    int mode;
    uint32_t source, destination, alphaOp;
  } cases[] = {
      {DrawAdditive, platform::BLEND_SRCALPHA, platform::BLEND_ONE, platform::TOP_SELECTARG2},
      {DrawDarken, platform::BLEND_ZERO, platform::BLEND_INVSRCCOLOR, platform::TOP_SELECTARG2},
      {DrawAlphaTested, platform::BLEND_SRCALPHA, platform::BLEND_INVSRCALPHA, platform::TOP_MODULATE},
      {DrawBlend, platform::BLEND_SRCALPHA, platform::BLEND_INVSRCALPHA, platform::TOP_MODULATE},
      {DrawInverseAdditive, platform::BLEND_INVSRCALPHA, platform::BLEND_ONE, platform::TOP_SELECTARG2},
  };
  // One element serves all the modes, so a flag that a draw failed to put back would show in the
  // next pass.
  MenuElement* p = Picture("p", 8, 8);
  for (const Case& c : cases) {
    MenuQuad q;
    q.BindElement(p);
    // Emptying the records on each pass makes Draws()[0] the draw of this mode.
    platform::fake::ResetDisplay();
    q.Draw(c.mode, 1, 1, 1);
    ASSERT_EQ(Draws().size(), 1u) << c.mode;
    EXPECT_EQ(DrawCount(), 1) << c.mode;
    const platform::fake::DrawRecord& d = Draws()[0];
    EXPECT_EQ(d.renderStates[platform::RS_ALPHABLENDENABLE], 1u) << c.mode;
    EXPECT_EQ(d.renderStates[platform::RS_SRCBLEND], c.source) << c.mode;
    EXPECT_EQ(d.renderStates[platform::RS_DESTBLEND], c.destination) << c.mode;
    EXPECT_EQ(d.stageStates[0][platform::TSS_ALPHAOP], c.alphaOp) << c.mode;
    EXPECT_EQ(d.stageStates[0][platform::TSS_ALPHAARG1], platform::TA_TEXTURE) << c.mode;
    EXPECT_EQ(d.stageStates[0][platform::TSS_ALPHAARG2], platform::TA_DIFFUSE) << c.mode;
    EXPECT_EQ(p->material.flags, kMenuPictureFlags) << c.mode;  // written back
    EXPECT_EQ(q.material, &p->material);
  }
  // Unlike the flags, the reference is not put back: it outlasts the two draws in other modes that
  // follow.
  EXPECT_EQ(p->material.alphaReference, kMenuAlphaTestReference);  // left by the alpha-tested draw
}

// A flat draw unbinds the texture and clears the quad's own material pointer, so the quad must be
// bound again before it can show a picture.
TEST_F(MenuQuadTest, FlatLeavesTheQuadWithoutMaterialAndTheNextBindRestoresIt) {
  MenuElement* p = Picture("p", 8, 8);
  MenuQuad q;
  q.BindElement(p);
  q.Draw(DrawFlat, 1, 0, 0);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].textures[0], nullptr);
  EXPECT_EQ(Draws()[0].vertices[0].diffuse, 0xFFFF0000u);
  EXPECT_EQ(q.material, nullptr);
  q.Draw(DrawBlend, 1, 1, 1);  // no material: nothing drawn, nothing crashes
  EXPECT_EQ(Draws().size(), 1u);
  q.BindElement(p);
  q.Draw(DrawBlend, 1, 1, 1);
  EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(MenuQuadTest, CallLogOfEveryMode) {
  MenuElement* p = Picture("p", 64, 32);
  // Calls made while creating the picture would otherwise open the first mode's section of the
  // log.
  platform::fake::ClearDisplayCalls();
  std::vector<std::string> log;
  const char* names[] = {"additive", "darken", "alpha-tested", "blend", "flat", "inverse additive", "other (9)"};
  // Runs parallel to the names above; a new mode needs an entry in both, a higher loop count and a
  // new section in the committed log. The 9 is none of the six modes and records what an unknown
  // one does.
  const int modes[] = {DrawAdditive, DrawDarken, DrawAlphaTested, DrawBlend, DrawFlat, DrawInverseAdditive, 9};
  for (int i = 0; i < 7; ++i) {
    MenuQuad q;
    q.BindElement(p);
    // Off centre, so that the logged positions depend on x: the centre lies at 0.25 * 800 = 200
    // pixels.
    q.x = 0.25f;
    q.Draw(modes[i], 1, 0.5f, 0.25f);
    log.push_back(std::string("== ") + names[i]);
    log.insert(log.end(), Calls().begin(), Calls().end());
    platform::fake::ClearDisplayCalls();
  }
  const std::string problem = CheckGoldenLog("frontend/tests/logs/menu_quad_modes.log", log);
  EXPECT_TRUE(problem.empty()) << problem;
}

}  // namespace
