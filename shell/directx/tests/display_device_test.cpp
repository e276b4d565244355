// The 3D device of the real backend, drawn into and read back headless:
// clears, pixel centres, blend pairs, stage operations, textures, alpha
// tests and fog against analytically expected colours.
#include "shell/directx/tests/device_test_fixture.h"

using namespace platform;
using namespace devicetest;

namespace {

// Each test sets up textures, stage states or render states, draws pretransformed rectangles, and
// compares single pixels with colours worked out by hand or by a small model of the same formula.
// Sample points are kept away from texel borders and triangle edges unless the edge itself is
// under test. Near compares alpha only when its last argument is true; elsewhere the fourth number
// of an expected colour has no effect. Loops over cases clear or fully overdraw the target each
// time, so that no case sees the result of the one before.
TEST_F(DisplayDevice, ClearFillsRectangleWithExclusiveEdges) {
  Rect r{10, 20, 20, 30};
  ASSERT_EQ(dev->Clear(&r, 1, D3DCLEAR_TARGET, Argb(255, 200, 100, 50), 1.0f), DD_OK);
  rig.ReadBack();
  EXPECT_TRUE(Near(rig.Pixel(10, 20), {200, 100, 50, 255}));
  EXPECT_TRUE(Near(rig.Pixel(19, 29), {200, 100, 50, 255}));
  EXPECT_TRUE(Near(rig.Pixel(20, 29), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(rig.Pixel(19, 30), {0, 0, 0, 255}));
}

TEST_F(DisplayDevice, PixelCentresAreIntegerAsOnDirect3D) {
  // With pixel centres on integers, all four edges run exactly through centres. The left and top
  // edges own theirs and the right and bottom edges do not, so columns and rows 10 to 19 are
  // filled and 20 is not.
  Draw(10, 10, 20, 20, 0.5f, Argb(255, 255, 255, 255));
  rig.ReadBack();
  EXPECT_TRUE(Near(rig.Pixel(10, 10), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(rig.Pixel(19, 19), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(rig.Pixel(9, 10), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(rig.Pixel(10, 9), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(rig.Pixel(20, 15), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(rig.Pixel(15, 20), {0, 0, 0, 255}));
}

TEST_F(DisplayDevice, GouraudInterpolatesDiffuseAtPixelCentres) {
  // Red 0 at x = 0 to 255 at x = 64 (outside the vertices the value extrapolates).
  std::vector<TLVertex> v;
  TLVertex a{0, 0, 0.5f, 1, Argb(255, 0, 0, 0), 0xFF000000u, 0, 0, 0, 0};
  TLVertex b{64, 0, 0.5f, 1, Argb(255, 255, 0, 0), 0xFF000000u, 0, 0, 0, 0};
  TLVertex c{64, 64, 0.5f, 1, Argb(255, 255, 0, 0), 0xFF000000u, 0, 0, 0, 0};
  TLVertex d{0, 64, 0.5f, 1, Argb(255, 0, 0, 0), 0xFF000000u, 0, 0, 0, 0};
  for (const TLVertex& t : {a, b, c, a, c, d}) v.push_back(t);
  ASSERT_EQ(dev->DrawTriangleList(v.data(), 6), DD_OK);
  rig.ReadBack();
  // Pixel 16 should read 255 * 16 / 64 = 63.75, rounded to 64. Sampling at x + 0.5 would give 65.7
  // there, so this also shows where the centres lie.
  for (uint32_t x : {0u, 16u, 32u, 63u})
    EXPECT_TRUE(Near(rig.Pixel(x, 30), {static_cast<int>(std::lround(255.0 * x / 64.0)), 0, 0, 255})) << x;
}

TEST_F(DisplayDevice, BlendPairs) {
  struct Case {
    uint32_t src, dst;
  } cases[] = {{BLEND_ONE, BLEND_ZERO},       {BLEND_SRCALPHA, BLEND_INVSRCALPHA}, {BLEND_SRCALPHA, BLEND_ONE},
               {BLEND_ZERO, BLEND_INVSRCCOLOR}, {BLEND_ZERO, BLEND_SRCCOLOR},      {BLEND_ONE, BLEND_ONE},
               {BLEND_DESTCOLOR, BLEND_ZERO},  {BLEND_ZERO, BLEND_ONE}};
  const double S[3] = {200 / 255.0, 100 / 255.0, 40 / 255.0}, A = 96 / 255.0;
  const double D[3] = {60 / 255.0, 120 / 255.0, 240 / 255.0};
  for (const Case& c : cases) {
    // Blending reads the target, so each case needs the known background back. It is the D used in
    // the model below.
    rig.ClearAll(Argb(255, 60, 120, 240));
    dev->SetRenderState(RS_ALPHABLENDENABLE, 1);
    dev->SetRenderState(RS_SRCBLEND, c.src);
    dev->SetRenderState(RS_DESTBLEND, c.dst);
    Draw(0, 0, 64, 64, 0.5f, Argb(96, 200, 100, 40));
    // Models one blend factor for colour channel i, with all values in the range 0 to 1.
    auto factor = [&](uint32_t f, int i) {
      switch (f) {
        case BLEND_ZERO: return 0.0;
        case BLEND_ONE: return 1.0;
        case BLEND_SRCALPHA: return A;
        case BLEND_INVSRCALPHA: return 1 - A;
        case BLEND_SRCCOLOR: return S[i];
        case BLEND_INVSRCCOLOR: return 1 - S[i];
        case BLEND_DESTCOLOR: return D[i];
      }
      return -1.0;
    };
    int want[3];
    // The sum saturates at 1. For example, BLEND_ONE with BLEND_ONE takes blue 40 + 240 = 280 to
    // 255, while the source alpha pair gives red 200 * 96/255 + 60 * 159/255 = 112.7, so 113.
    for (int i = 0; i < 3; ++i)
      want[i] = static_cast<int>(std::lround(255.0 * std::min(1.0, S[i] * factor(c.src, i) + D[i] * factor(c.dst, i))));
    EXPECT_TRUE(Near(At(32, 32), {want[0], want[1], want[2], 0})) << c.src << "/" << c.dst;
  }
  dev->SetRenderState(RS_ALPHABLENDENABLE, 0);
}

// The level is ignored. An even x + y selects the opaque texel, so (0,0) is the one whose values
// the stage test below copies into its T array.
uint32_t Checker(uint32_t, uint32_t x, uint32_t y) {
  return ((x + y) & 1) ? 0x80FF8000u : 0xFF4080C0u;  // two texels: (a128 255,128,0) and (a255 64,128,192)
}

TEST_F(DisplayDevice, StageOperationsOnTextureAndDiffuse) {
  auto tex = rig.MakeTexture(2, 2, 1, &Checker);
  ASSERT_TRUE(tex);
  dev->SetTexture(0, tex.get());
  // Point sampling returns a texel unmixed; a linear filter would blend in its neighbours and
  // spoil the expected values.
  dev->SetTextureStageState(0, TSS_MAGFILTER, TFG_POINT);
  dev->SetTextureStageState(0, TSS_MINFILTER, TFG_POINT);
  const int T[4] = {64, 128, 192, 255};   // texel (0,0): r,g,b,a
  const int Dc[4] = {100, 200, 50, 160};  // diffuse
  // The expected values follow from T and Dc. Modulating red gives 64 * 100 / 255 = 25, adding
  // green gives 128 + 200, held at 255, and a disabled stage 0 lets the diffuse colour through.
  struct Case {
    uint32_t colorOp, alphaOp;
    int want[4];
  } cases[] = {
      {TOP_SELECTARG1, TOP_SELECTARG1, {T[0], T[1], T[2], T[3]}},
      {TOP_SELECTARG2, TOP_SELECTARG2, {Dc[0], Dc[1], Dc[2], Dc[3]}},
      {TOP_MODULATE, TOP_MODULATE, {T[0] * Dc[0] / 255, T[1] * Dc[1] / 255, T[2] * Dc[2] / 255, T[3] * Dc[3] / 255}},
      {TOP_ADD, TOP_SELECTARG1, {std::min(255, T[0] + Dc[0]), std::min(255, T[1] + Dc[1]), std::min(255, T[2] + Dc[2]), T[3]}},
      {TOP_DISABLE, TOP_DISABLE, {Dc[0], Dc[1], Dc[2], Dc[3]}},
  };
  for (const Case& c : cases) {
    dev->SetTextureStageState(0, TSS_COLOROP, c.colorOp);
    dev->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    dev->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    dev->SetTextureStageState(0, TSS_ALPHAOP, c.alphaOp);
    dev->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    dev->SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
    // Clears alpha to 0 as well, because this test compares the alpha that the stage writes.
    rig.ClearAll(Argb(0, 0, 0, 0));
    std::vector<TLVertex> v;
    // Texel (0,0) covers the rectangle's top-left quarter.
    AddRect(&v, 0, 0, 64, 64, 0.5f, Argb(Dc[3], Dc[0], Dc[1], Dc[2]), 0xFF000000u, 0, 0, 1, 1);
    ASSERT_EQ(dev->DrawTriangleList(v.data(), 6), DD_OK);
    // Pixel 8 of 64 lies at texture coordinate 0.125, well inside the first of two texels, which
    // ends at 0.5.
    Rgba got = At(8, 8);
    EXPECT_TRUE(Near(got, {c.want[0], c.want[1], c.want[2], c.want[3]}, true)) << "op " << c.colorOp;
  }
}

TEST_F(DisplayDevice, SecondStageModulatesCurrentWithItsTexture) {
  auto tex0 = rig.MakeTexture(1, 1, 1, [](uint32_t, uint32_t, uint32_t) { return 0xFF80FF40u; });
  auto tex1 = rig.MakeTexture(1, 1, 1, [](uint32_t, uint32_t, uint32_t) { return 0xFFFF8080u; });
  dev->SetTexture(0, tex0.get());
  dev->SetTexture(1, tex1.get());
  // Stage 0 passes its texture through alone, so the diffuse 10, 10, 10 of the draw must not show
  // in the result.
  dev->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  dev->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
  dev->SetTextureStageState(1, TSS_COLOROP, TOP_MODULATE);
  dev->SetTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
  // TA_CURRENT is the result of stage 0, which chains the two textures together.
  dev->SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
  dev->SetTextureStageState(1, TSS_TEXCOORDINDEX, 1);
  Draw(0, 0, 64, 64, 0.5f, Argb(255, 10, 10, 10));
  // The product of both texels: red 128 * 255 / 255 = 128, green 255 * 128 / 255 = 128 and blue 64
  // * 128 / 255 = 32.
  EXPECT_TRUE(Near(At(32, 32), {128, 128, 32, 0}));
  dev->SetTexture(1, nullptr);
  dev->SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
}

TEST_F(DisplayDevice, TextureArgumentWithoutTextureReadsOpaqueWhite) {
  dev->SetTexture(0, nullptr);
  dev->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
  dev->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
  dev->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
  dev->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
  Draw(0, 0, 64, 64, 0.5f, Argb(40, 90, 150, 210));
  rig.ReadBack();
  // White times the diffuse colour is the diffuse colour. Alpha is taken from the missing texture
  // alone, so it is 255 and not the diffuse 40.
  EXPECT_TRUE(Near(rig.Pixel(5, 5), {90, 150, 210, 255}, true));
}

TEST_F(DisplayDevice, MipLevelsAreUploadedAndChosenByFootprint) {
  // Every level has a colour of its own, so the colour of a pixel tells which level was sampled.
  auto tex = rig.MakeTexture(4, 4, 3, [](uint32_t level, uint32_t, uint32_t) {
    const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    return colours[level];
  });
  dev->SetTexture(0, tex.get());
  dev->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  dev->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
  dev->SetTextureStageState(0, TSS_MINFILTER, TFG_POINT);
  dev->SetTextureStageState(0, TSS_MAGFILTER, TFG_POINT);
  dev->SetTextureStageState(0, TSS_MIPFILTER, TFP_POINT);
  // Coordinates from 0 to 4 repeat the 4-texel texture four times, which makes 16 texels. Spread
  // over 16, 8 and 4 pixels that is 1, 2 and 4 texels a pixel, and the base-2 logarithm gives
  // levels 0, 1 and 2.
  std::vector<TLVertex> v;
  AddRect(&v, 0, 0, 16, 16, 0.5f, 0xFFFFFFFFu, 0xFF000000u, 0, 0, 4, 4);   // 1 texel a pixel: level 0
  AddRect(&v, 20, 0, 28, 8, 0.5f, 0xFFFFFFFFu, 0xFF000000u, 0, 0, 4, 4);   // 2 texels: level 1
  AddRect(&v, 30, 0, 34, 4, 0.5f, 0xFFFFFFFFu, 0xFF000000u, 0, 0, 4, 4);   // 4 texels: level 2
  ASSERT_EQ(dev->DrawTriangleList(v.data(), static_cast<uint32_t>(v.size())), DD_OK);
  rig.ReadBack();
  EXPECT_TRUE(Near(rig.Pixel(8, 8), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(rig.Pixel(24, 4), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(rig.Pixel(32, 2), {0, 0, 255, 255}));
}

TEST_F(DisplayDevice, TextureAddressWrapAndClamp) {
  auto tex = rig.MakeTexture(2, 1, 1, [](uint32_t, uint32_t x, uint32_t) { return x ? 0xFF0000FFu : 0xFFFF0000u; });
  dev->SetTexture(0, tex.get());
  dev->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  dev->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
  struct Case {
    uint32_t address;
    // Pixel 40 lies at u = 40 * 2 / 64 = 1.25. Wrapping turns that into 0.25, the red texel, while
    // clamping holds it at the last texel, which is blue.
    Rgba at40;
  } cases[] = {{TADDRESS_WRAP, {255, 0, 0, 0}}, {TADDRESS_CLAMP, {0, 0, 255, 0}}};
  for (const Case& c : cases) {
    dev->SetTextureStageState(0, TSS_ADDRESSU, c.address);
    dev->SetTextureStageState(0, TSS_ADDRESSV, c.address);
    std::vector<TLVertex> v;
    AddRect(&v, 0, 0, 64, 64, 0.5f, 0xFFFFFFFFu, 0xFF000000u, 0, 0, 2, 1);  // u runs 0..2
    ASSERT_EQ(dev->DrawTriangleList(v.data(), 6), DD_OK);
    EXPECT_TRUE(Near(At(40, 10), c.at40)) << c.address;
    // Pixel 20 lies at u = 0.625, inside the texture, so both modes must give blue.
    EXPECT_TRUE(Near(At(20, 10), {0, 0, 255, 0})) << c.address;
  }
}

TEST_F(DisplayDevice, AlphaTestFunctions) {
  // Alpha and reference are compared as 8-bit values without tolerance: against 128, CMP_GREATER
  // rejects 128 and draws 129. With reference 0 it drops only fully transparent pixels.
  struct Case {
    uint32_t func, ref;
    int alpha;
    bool drawn;
  } cases[] = {{CMP_GREATER, 128, 128, false}, {CMP_GREATER, 128, 129, true}, {CMP_GREATEREQUAL, 128, 128, true},
               {CMP_GREATEREQUAL, 128, 127, false}, {CMP_GREATER, 0, 0, false}, {CMP_GREATER, 0, 1, true}};
  dev->SetRenderState(RS_ALPHATESTENABLE, 1);
  for (const Case& c : cases) {
    rig.ClearAll(Argb(255, 0, 0, 0));
    dev->SetRenderState(RS_ALPHAFUNC, c.func);
    dev->SetRenderState(RS_ALPHAREF, c.ref);
    Draw(0, 0, 64, 64, 0.5f, Argb(c.alpha, 255, 255, 255));
    EXPECT_TRUE(Near(At(10, 10), c.drawn ? Rgba{255, 255, 255, 0} : Rgba{0, 0, 0, 0}))
        << c.func << " ref " << c.ref << " alpha " << c.alpha;
  }
  dev->SetRenderState(RS_ALPHATESTENABLE, 0);
}

TEST_F(DisplayDevice, KeyedOneBitAlphaTextureWithAlphaTest) {
  DevicePixelFormat a1r5g5b5;
  a1r5g5b5.flags = DDPF_RGB | DDPF_ALPHAPIXELS;
  a1r5g5b5.bitCount = 16;
  a1r5g5b5.mask[0] = 0x7C00; a1r5g5b5.mask[1] = 0x3E0; a1r5g5b5.mask[2] = 0x1F; a1r5g5b5.mask[3] = 0x8000;
  // The second texel is white with alpha 0. If the alpha test let it through, the right half would
  // turn white instead of staying black.
  auto tex = rig.MakeTexture(2, 1, 1, [](uint32_t, uint32_t x, uint32_t) { return x ? 0x00FFFFFFu : 0xFFFF0000u; },
                             &a1r5g5b5);
  ASSERT_TRUE(tex);
  dev->SetTexture(0, tex.get());
  dev->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
  dev->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
  dev->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
  dev->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
  uint32_t passes = 0;
  // Asks the device whether it accepts the stage setup just made; the pass count is not checked.
  EXPECT_EQ(dev->ValidateDevice(&passes), DD_OK);
  dev->SetRenderState(RS_ALPHATESTENABLE, 1);
  dev->SetRenderState(RS_ALPHAFUNC, CMP_GREATER);
  dev->SetRenderState(RS_ALPHAREF, 0);
  Draw(0, 0, 64, 64, 0.5f, 0xFFFFFFFFu);
  rig.ReadBack();
  EXPECT_TRUE(Near(rig.Pixel(10, 10), {255, 0, 0, 255}));
  // This pixel falls on the transparent texel, whose alpha fails 0 > 0, so the cleared black
  // remains.
  EXPECT_TRUE(Near(rig.Pixel(50, 10), {0, 0, 0, 255}));
  dev->SetRenderState(RS_ALPHATESTENABLE, 0);
}

TEST_F(DisplayDevice, VertexFogFromSpecularAlpha) {
  dev->SetRenderState(RS_FOGENABLE, 1);
  dev->SetRenderState(RS_FOGCOLOR, Argb(0, 100, 150, 200));
  for (int f : {255, 128, 0}) {
    // The fog factor travels in the top byte of the specular colour: 255 means no fog and 0 means
    // fog colour only.
    Draw(0, 0, 64, 64, 0.5f, Argb(255, 240, 40, 0), static_cast<uint32_t>(f) << 24);
    // For f = 128, k is 0.502 and red becomes 0.502 * 240 + 0.498 * 100 = 170.
    double k = f / 255.0;
    EXPECT_TRUE(Near(At(30, 30), {static_cast<int>(std::lround(k * 240 + (1 - k) * 100)),
                                  static_cast<int>(std::lround(k * 40 + (1 - k) * 150)),
                                  static_cast<int>(std::lround((1 - k) * 200)), 0}))
        << f;
  }
  dev->SetRenderState(RS_FOGENABLE, 0);
  // A specular alpha of 0 would mean full fog, so the plain colour proves that the factor is
  // ignored once fog is off.
  Draw(0, 0, 64, 64, 0.5f, Argb(255, 240, 40, 0), 0);
  EXPECT_TRUE(Near(At(30, 30), {240, 40, 0, 0}));
}

}  // namespace
