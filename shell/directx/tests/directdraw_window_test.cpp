// The game window over the fake display: opening full screen and windowed,
// reopening, presentation with lost surfaces, clears, the viewport and the
// window procedure's activation handling.
#include "shell/directx/directdraw_window.h"

#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "shell/directx/d3d_viewport.h"
#include "shell/directx/directx_errors.h"
#include "shell/directx/directx_lists.h"
#include "shell/fatal_error.h"
#include "shell/framework.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Zentrik;
namespace fake = platform::fake;
using platform::WindowEvent;

namespace {

// Opens CDirectDrawWindow over the fake display and checks the logged driver calls, the shared
// display globals and the callbacks that the window fires. The fixture points the input hooks, the
// activation callback and the window procedure hook at counters, selects a device and then creates
// the window. A test calls Open, often empties the call log, injects a failure, lost surfaces or a
// window event, and compares what was logged. The counters, hooks and display globals outlive a
// single test, so they are reset around each one.
struct InputLog {
  int creates = 0, acquires = 0, unacquires = 0, framesEnded = 0;
  ScreenRect clamp;
} g_input;
std::vector<CDirectDrawWindow*> g_activations;
int g_hookCalls = 0;

// Returns 7, which differs from the 0 and 1 that the window procedure answers by itself, so a
// result of 7 shows that a message was passed on to the hook.
intptr_t Hook(CMSWindowBase*, uint32_t, uintptr_t, intptr_t) {
  ++g_hookCalls;
  return 7;
}

// Thrown by the exit handler that a test installs, to get control back from ShowFatalError with
// the exit code instead of ending the process.
struct ProcessEnded {
  int code;
};

class GameWindowTest : public ::testing::Test {
 protected:
  // Fake and enumeration state are reset before the device is selected, and the window is created
  // last, when the hooks it may call are in place.
  void SetUp() override {
    fake::Use();
    fake::Reset();
    ResetDriverEnumerationForTests();
    ResetTaskLoopForTests();
    g_input = InputLog{};
    g_activations.clear();
    g_hookCalls = 0;
    WindowInput = WindowInputHooks{};
    WindowInput.createDevices = [](uint32_t) { ++g_input.creates; };
    WindowInput.acquire = [] { ++g_input.acquires; };
    WindowInput.unacquire = [] { ++g_input.unacquires; };
    WindowInput.setMouseClamp = [](const ScreenRect& r) { g_input.clamp = r; };
    WindowInput.frameEnded = [] { ++g_input.framesEnded; };
    ActivationCallback.BindCallable([](CDirectDrawWindow* w) { g_activations.push_back(w); });
    WindowProcHook = &Hook;
    ASSERT_TRUE(SelectD3DDevice("display", "Direct3D HAL"));
    window = std::make_unique<CDirectDrawWindow>();
  }
  // The window goes first, so that its destructor still finds the display, the callback and the
  // hooks it was used with.
  void TearDown() override {
    window.reset();
    ResetDriverEnumerationForTests();
    ResetTaskLoopForTests();
    ActivationCallback.Clear();
    WindowProcHook = nullptr;
    WindowInput = WindowInputHooks{};
  }
  // Empties the log first, so that entry 0 is the first driver call of the opening. In options,
  // bit 1 asks for full screen and bit 2 for 3D: 3 is full screen with 3D, 2 is windowed with 3D.
  void Open(uint32_t options, int w = 640, int h = 480, const char* name = "KVX") {
    fake::ClearDisplayCalls();
    window->Open(w, h, PixelFormatFromId(kFormatR5G6B5), options, PixelFormatFromId(kFormatZ16), name);
  }
  // rfind with position 0 matches only at the start of an entry, so a caller can leave out
  // trailing sizes or arguments.
  static bool Called(const std::string& prefix) {
    for (const std::string& c : fake::DisplayCalls())
      if (c.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // Joins the log in order with "; " after each entry. Comparing the whole string therefore also
  // catches extra, missing or reordered calls.
  static std::string Calls() {
    std::string s;
    for (const std::string& c : fake::DisplayCalls()) s += c + "; ";
    return s;
  }
  std::unique_ptr<CDirectDrawWindow> window;
};

TEST_F(GameWindowTest, FullScreenOpenBuildsFlipChainZBufferDeviceAndViewport) {
  Open(3);
  using namespace platform;
  char primary[80];
  std::snprintf(primary, sizeof primary, "CreateSurface caps=0x%X back=1",
                DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY);
  const auto& calls = fake::DisplayCalls();
  // Stops the test here if the log is too short, as the entries are indexed below.
  ASSERT_GE(calls.size(), 5u) << Calls();
  EXPECT_EQ(calls[0], "SetCooperativeLevel 0x13");
  EXPECT_EQ(calls[1], "SetDisplayMode 640x480x16");
  EXPECT_EQ(calls[2].rfind(primary, 0), 0u) << calls[2];
  EXPECT_TRUE(Called("CreateSurface caps=0x24000 back=0 640x480")) << Calls();  // z-buffer in video memory
  EXPECT_TRUE(Called("CreateDevice"));
  // Opening ends with a clear of colour (1) and depth (2) over the whole target, hence 0x3.
  EXPECT_EQ(calls.back(), "Clear2 1 0x3 0xFF000000 [0,0,640,480]");
  EXPECT_TRUE(fake::WindowState().fullScreen);
  EXPECT_EQ(BackBufferImage.width, 640u);
  EXPECT_EQ(ZBufferImage.width, 640u);
  EXPECT_NE(D3DDeviceObject, nullptr);
  EXPECT_EQ(ViewportDesc.width, 640u);
  EXPECT_EQ(ViewportDesc.height, 480u);
  EXPECT_FALSE(TextureFormatList->empty());
  // ScreenRect edges are inclusive, so 480 rows end at 479 and 640 columns at 639.
  EXPECT_EQ(g_input.clamp.bottom, 479);
  EXPECT_EQ(g_input.clamp.right, 639);
  EXPECT_EQ(g_input.creates, 1);
  EXPECT_TRUE(GameWindowExists);
  // Open must leave busy at 0, because the window ignores activation changes while it is set.
  EXPECT_EQ(window->busy, 0);
}

TEST_F(GameWindowTest, DeviceRecordsWhatEachDrawReceived) {
  Open(3);
  CDirectDrawSurface texture;
  texture.Initialize(8, 8, PixelFormatFromId(kFormatA1R5G5B5), kSurfaceTexture);
  D3DDeviceObject->SetRenderState(platform::RS_ALPHABLENDENABLE, 1);
  D3DDeviceObject->SetTextureStageState(1, platform::TSS_COLOROP, platform::TOP_MODULATE);
  D3DDeviceObject->SetTexture(0, texture.surface());
  platform::TLVertex v[3] = {{1, 2, 0.5f, 1, 0xFFFFFFFFu, 0xFF000000u, 0, 0, 0, 0},
                             {9, 2, 0.5f, 1, 0xFFFFFFFFu, 0xFF000000u, 1, 0, 1, 0},
                             {1, 9, 0.5f, 1, 0xFFFFFFFFu, 0xFF000000u, 0, 1, 0, 1}};
  ASSERT_EQ(D3DDeviceObject->DrawTriangleList(v, 3), platform::DD_OK);
  ASSERT_EQ(fake::DrawCalls().size(), 1u);
  // The record holds the states, textures, vertices and viewport as they stood at the draw, so a
  // test can check what was in force without watching each setter.
  const fake::DrawRecord& d = fake::DrawCalls()[0];
  EXPECT_EQ(d.renderStates[platform::RS_ALPHABLENDENABLE], 1u);
  EXPECT_EQ(d.renderStates[platform::RS_ZENABLE], 1u);  // a z-buffer is attached
  EXPECT_EQ(d.stageStates[1][platform::TSS_COLOROP], platform::TOP_MODULATE);
  EXPECT_EQ(d.textures[0], texture.surface());
  ASSERT_EQ(d.vertices.size(), 3u);
  EXPECT_EQ(d.vertices[1].x, 9.0f);
  EXPECT_EQ(d.viewport.width, 640u);
  // Two vertices don't make up a triangle, and the call is refused.
  EXPECT_EQ(D3DDeviceObject->DrawTriangleList(v, 2), platform::DDERR_INVALIDPARAMS);
}

const platform::TLVertex kTriangle[3] = {{1, 2, 0.5f, 1, 0xFFFFFFFFu, 0xFF000000u, 0, 0, 0, 0},
                                         {9, 2, 0.5f, 1, 0xFFFFFFFFu, 0xFF000000u, 1, 0, 1, 0},
                                         {1, 9, 0.5f, 1, 0xFFFFFFFFu, 0xFF000000u, 0, 1, 0, 1}};

// Gives the borrowed surface on a stage, or null when the stage is empty. It uses EXPECT because
// gtest's ASSERT macros can't be used in a function that returns a value.
platform::Surface* BoundTexture(uint32_t stage) {
  platform::Surface* s = nullptr;
  EXPECT_EQ(D3DDeviceObject->GetTexture(stage, &s), platform::DD_OK);
  return s;
}

// The device only borrows what is bound to it: a texture freed while a
// stage holds it (a level's lightmap on stage 1 when the level is unloaded)
// is first taken off every stage that holds it, and only those, so the
// next draw reads no freed surface.
TEST_F(GameWindowTest, AFreedTextureIsTakenOffEveryStageThatHoldsIt) {
  Open(3);
  auto texture = [] {
    auto t = std::make_unique<CDirectDrawSurface>();
    t->Initialize(8, 8, PixelFormatFromId(kFormatA1R5G5B5), kSurfaceTexture | kSurfaceMipChain);
    return t;
  };
  auto base = texture(), lightmap = texture(), unbound = texture();
  D3DDeviceObject->SetTexture(0, base->surface());
  D3DDeviceObject->SetTexture(1, lightmap->surface());
  // Freeing a texture that no stage holds must leave the other bindings alone.
  unbound.reset();
  EXPECT_EQ(BoundTexture(0), base->surface());
  EXPECT_EQ(BoundTexture(1), lightmap->surface());

  // Here the texture is released by Uninitialize, and further down by the destructor; both ways
  // have to unbind it.
  lightmap->Uninitialize();
  EXPECT_EQ(BoundTexture(0), base->surface());
  EXPECT_EQ(BoundTexture(1), nullptr);
  EXPECT_EQ(D3DDeviceObject->DrawTriangleList(kTriangle, 3), platform::DD_OK);

  // Puts one surface on both stages, so that stopping at the first match would leave stage 1
  // dangling.
  D3DDeviceObject->SetTexture(1, base->surface());
  base.reset();  // destroyed while both stages hold it
  EXPECT_EQ(BoundTexture(0), nullptr);
  EXPECT_EQ(BoundTexture(1), nullptr);
  EXPECT_EQ(D3DDeviceObject->DrawTriangleList(kTriangle, 3), platform::DD_OK);
}

// The fake device stops the process where the OpenGL device would read a
// freed texture: a draw while a freed surface is still bound to a stage
// (whether or not the stage's operations use it), or binding a freed one.
TEST_F(GameWindowTest, TheFakeDeviceStopsWhereAFreedTextureWouldBeRead) {
  // The threadsafe style runs the test again from its start in the child process, so the window
  // and device are built afresh there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Open(3);
  // Makes bare platform surfaces instead of CDirectDrawSurface objects, which would take
  // themselves off the stages when freed and so never reach the fake's check.
  auto texture = [] {
    std::unique_ptr<platform::Surface> t;
    platform::SurfaceDesc d;
    d.width = d.height = 8;
    d.caps = platform::DDSCAPS_TEXTURE;
    EXPECT_EQ(DDrawObject->CreateSurface(d, &t), platform::DD_OK);
    return t;
  };
  // The statement runs in a child process, so the dangling binding it makes doesn't carry over to
  // the parent's device or to the next death test.
  EXPECT_DEATH(
      {
        auto t = texture();
        D3DDeviceObject->SetTexture(1, t.get());
        D3DDeviceObject->SetTextureStageState(1, platform::TSS_COLOROP, platform::TOP_DISABLE);
        t.reset();
        D3DDeviceObject->DrawTriangleList(kTriangle, 3);
      },
      "fake device: a draw through a freed texture bound to stage 1");
  EXPECT_DEATH(
      {
        platform::Surface* freed = texture().get();
        D3DDeviceObject->SetTexture(0, freed);
      },
      "fake device: SetTexture 0 of a freed surface");
}

TEST_F(GameWindowTest, WindowedOpenUsesOffscreenBackBufferAndClipper) {
  Open(2, 320, 200);
  EXPECT_EQ(fake::DisplayCalls().at(0), "SetCooperativeLevel 0x8");
  // The clipper keeps the blits that present the picture inside the window, and the desktop keeps
  // its display mode.
  EXPECT_TRUE(Called("SetClipper"));
  EXPECT_FALSE(Called("SetDisplayMode"));
  EXPECT_FALSE(fake::WindowState().fullScreen);
  EXPECT_EQ(fake::WindowState().width, 320);
  EXPECT_EQ(BackBufferImage.width, 320u);
  EXPECT_EQ(BackBufferImage.height, 200u);
}

TEST_F(GameWindowTest, DriverThatCannotRenderWindowedEndsUpFullScreen) {
  fake::SetDriverHardwareCaps(platform::DriverCaps{});
  // Capabilities are gathered during enumeration, so the changed ones count only after a reset and
  // a new selection.
  ResetDriverEnumerationForTests();
  ASSERT_TRUE(SelectD3DDevice("display", "Direct3D HAL"));
  Open(2);
  // The full screen bit was added to the requested 2, giving 3.
  EXPECT_EQ(window->modeFlags, 3u);
  EXPECT_TRUE(fake::WindowState().fullScreen);
}

TEST_F(GameWindowTest, ReopenKeepsWindowAndInputAndReplacesNameAndModeFlags) {
  Open(3, 640, 480, "First");
  platform::Window* handle = window->handle;
  ASSERT_TRUE(SelectD3DDevice("display", "Direct3D HAL"));  // the display is re-created
  Open(2, 800, 600, "Second");
  EXPECT_EQ(fake::WindowState().createCount, 1);
  EXPECT_EQ(window->handle, handle);
  EXPECT_STREQ(window->name, "Second");
  EXPECT_EQ(fake::WindowState().title, "Second");
  EXPECT_EQ(window->modeFlags, 2u);
  EXPECT_EQ(window->opened, 1);
  // The input creation hook runs on each Open, even though the window itself was created once.
  EXPECT_EQ(g_input.creates, 2);
  EXPECT_EQ(g_input.unacquires, 0);
  EXPECT_EQ(BackBufferImage.width, 800u);
  EXPECT_TRUE(WindowTask.active);
}

TEST_F(GameWindowTest, FlipRestoresLostSurfacesAndPresentsAgain) {
  Open(3);
  fake::ClearDisplayCalls();
  // The last argument is how many calls fail: 1 fails just the next one, while -1, used further
  // down, keeps failing. The first Flip fails, the surfaces are restored, and the second Flip
  // presents.
  fake::FailDisplayCall("Flip", platform::DDERR_SURFACELOST, 1);
  window->Flip();
  EXPECT_EQ(Calls(), "Flip; RestoreAllSurfaces; Flip; ");
  // Only the successful Flip counts as a presentation.
  EXPECT_EQ(fake::PresentCount(), 1);
  // Surfaces lost in the background come back the same way.
  fake::LoseAllSurfaces();
  window->Flip();
  EXPECT_EQ(fake::PresentCount(), 2);
  EXPECT_FALSE(BackBufferSurface->IsLost());
}

TEST_F(GameWindowTest, WindowedFlipCopiesIntoTheClientArea) {
  Open(2);
  fake::ClearDisplayCalls();
  window->Flip();
  // There is no flip chain in a window, so presenting is one Blit from the offscreen back buffer.
  EXPECT_EQ(Calls(), "Blit; ");
  EXPECT_EQ(fake::PresentCount(), 1);
}

TEST_F(GameWindowTest, SurfaceThatStaysLostEndsInTheErrorBox) {
  Open(3);
  fake::FailDisplayCall("Flip", platform::DDERR_SURFACELOST, -1);
  fake::ClearDisplayCalls();
  try {
    window->Flip();
    FAIL() << "Flip returned";
  } catch (const CDirectDrawException& e) {
    EXPECT_STREQ(e.what(), "Direct Draw (DDERR_SURFACELOST) : CDirectDrawWindow::Flip\n");
    int restores = static_cast<int>(std::count(fake::DisplayCalls().begin(), fake::DisplayCalls().end(),
                                               std::string("RestoreAllSurfaces")));
    // Each failed Flip is followed by a restore until the limit is reached; without that limit a
    // surface that stays lost would keep Flip looping for ever.
    EXPECT_EQ(restores, kFlipRestoreAttempts);
    // The handler throws instead of exiting, so the test can go on to look at the message box.
    fake::SetExitHandler([](int code) { throw ProcessEnded{code}; });
    ResetFrameworkForTests();
    try {
      ShowFatalError(e);
    } catch (const ProcessEnded& end) {
      EXPECT_EQ(end.code, kFatalExitCode);
    }
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].caption, "Error");
    EXPECT_EQ(fake::MessageBoxes()[0].text, e.what());
    EXPECT_TRUE(fake::MessageBoxes()[0].hasOwner);
    ResetFrameworkForTests();
  }
}

TEST_F(GameWindowTest, FlipStopsWhenRestoreFails) {
  Open(3);
  fake::FailDisplayCall("Flip", platform::DDERR_SURFACELOST, -1);
  fake::FailDisplayCall("RestoreAllSurfaces", platform::DDERR_WRONGMODE, -1);
  fake::ClearDisplayCalls();
  EXPECT_THROW(window->Flip(), CDirectDrawException);
  // A failed restore ends the loop at once: there is no second Flip.
  EXPECT_EQ(Calls(), "Flip; RestoreAllSurfaces; ");
}

TEST_F(GameWindowTest, OtherFlipFailureThrowsAtOnce) {
  Open(3);
  // Fails only once on purpose. If Flip retried after this error, the second try would succeed and
  // the test would reach FAIL().
  fake::FailDisplayCall("Flip", platform::DDERR_GENERIC, 1);
  try {
    window->Flip();
    FAIL();
  } catch (const CDirectDrawException& e) {
    EXPECT_STREQ(e.what(), "Direct Draw (DDERR_GENERIC) : CDirectDrawWindow::Flip\n");
  }
}

// A minimised window presents nothing, but each Flip still ends the
// frame for the input layer.
TEST_F(GameWindowTest, MinimizedWindowDoesNotPresent) {
  Open(3);
  fake::SendWindowEvent({WindowEvent::kMinimized});
  EXPECT_EQ(window->minimized, 1);
  fake::ClearDisplayCalls();
  window->Flip();
  EXPECT_TRUE(fake::DisplayCalls().empty());
  EXPECT_EQ(g_input.framesEnded, 1);
  fake::SendWindowEvent({WindowEvent::kRestored});
  window->Flip();
  // The count is 1 after two Flips, so the one made while minimised presented nothing.
  EXPECT_EQ(fake::PresentCount(), 1);
  EXPECT_EQ(g_input.framesEnded, 2);
}

TEST_F(GameWindowTest, ActivationAndDeactivationCallTheCallback) {
  Open(3);
  fake::SendWindowEvent({WindowEvent::kDeactivated});
  ASSERT_EQ(g_activations.size(), 1u);
  EXPECT_EQ(g_activations[0], window.get());
  EXPECT_EQ(window->active, 0);
  EXPECT_EQ(g_input.unacquires, 1);
  fake::SendWindowEvent({WindowEvent::kDeactivated});  // no change, nothing happens
  EXPECT_EQ(g_activations.size(), 1u);
  // Loses the surfaces while the window is inactive, as another program taking the screen would.
  fake::LoseAllSurfaces();
  fake::ClearDisplayCalls();
  fake::SendWindowEvent({WindowEvent::kActivated});
  ASSERT_EQ(g_activations.size(), 2u);
  EXPECT_EQ(g_input.acquires, 1);
  EXPECT_EQ(window->active, 1);
  // Surfaces come back before anything is drawn to them, and the clear comes last because restored
  // surfaces don't get their old contents back.
  EXPECT_EQ(fake::DisplayCalls().front(), "RestoreAllSurfaces");
  EXPECT_EQ(fake::DisplayCalls().back(), "Clear2 1 0x3 0xFF000000 [0,0,640,480]");
  EXPECT_FALSE(BackBufferSurface->IsLost());
}

TEST_F(GameWindowTest, ActivationWithoutTheDisplayBackGivesUpAfterBoundedTests) {
  Open(3);
  fake::SendWindowEvent({WindowEvent::kDeactivated});
  g_activations.clear();
  // The display never becomes available, so activation has to give up by itself. Surfaces aren't
  // restored and the callback isn't called.
  fake::FailDisplayCall("TestCooperativeLevel", platform::DDERR_NOEXCLUSIVEMODE, -1);
  fake::ClearDisplayCalls();
  fake::SendWindowEvent({WindowEvent::kActivated});
  EXPECT_TRUE(g_activations.empty());
  EXPECT_FALSE(Called("RestoreAllSurfaces"));
  EXPECT_EQ(window->TestCooperativeLevel(), 0);
}

TEST_F(GameWindowTest, ActivationIsIgnoredWhileBusy) {
  Open(3);
  window->busy = 1;
  fake::SendWindowEvent({WindowEvent::kDeactivated});
  EXPECT_TRUE(g_activations.empty());
  // While busy the callback is held back, but the window still records that it lost activation.
  EXPECT_EQ(window->active, 0);
  window->busy = 0;
}

TEST_F(GameWindowTest, ClearUsesTheViewportRectangle) {
  Open(3);
  fake::ClearDisplayCalls();
  window->Clear(0xFF102030u, true);
  // With the second argument true only depth is cleared: the flags are 0x2 and the given colour is
  // replaced by 0.
  EXPECT_EQ(Calls(), "Clear2 1 0x2 0x0 [0,0,640,480]; ");
  // The fields are top, bottom, right, left, all inclusive. The driver's rectangle is left, top,
  // right, bottom with exclusive ends, so 109 and 69 become 110 and 70.
  CDirect3DViewport::Viewport(ScreenRect{20, 69, 109, 10});
  fake::ClearDisplayCalls();
  window->Clear(0xFF102030u, false);
  EXPECT_EQ(Calls(), "Clear2 1 0x3 0xFF102030 [10,20,110,70]; ");
}

TEST_F(GameWindowTest, ClearZOnlyWithoutZBufferDoesNothing) {
  fake::SetZBufferFormats({});
  ResetDriverEnumerationForTests();
  ASSERT_TRUE(SelectD3DDevice("display", "Direct3D HAL"));
  fake::ClearDisplayCalls();
  // Calls the window directly because the fixture's Open asks for a 16-bit z-buffer, while this
  // test passes an empty depth format.
  window->Open(640, 480, PixelFormatFromId(kFormatR5G6B5), 3, PixelFormat{}, "KVX");
  EXPECT_EQ(ZBufferSurface, nullptr);
  fake::ClearDisplayCalls();
  window->Clear(0, true);
  // A depth-only clear has nothing left to do without a z-buffer, and a full clear drops the depth
  // bit, leaving 0x1.
  EXPECT_TRUE(fake::DisplayCalls().empty());
  window->Clear(0xFF000000u, false);
  EXPECT_EQ(Calls(), "Clear2 1 0x1 0xFF000000 [0,0,640,480]; ");
}

TEST_F(GameWindowTest, ViewportRoundTrip) {
  Open(3);
  CDirect3DViewport::Viewport(ScreenRect{0, 479, 639, 0});
  // Inclusive edges 0 to 639 give a width of 640, and GetViewport has to turn that back into 639.
  EXPECT_EQ(ViewportDesc.width, 640u);
  EXPECT_EQ(ViewportDesc.height, 480u);
  ScreenRect back;
  CDirect3DViewport::GetViewport(&back);
  EXPECT_EQ(back.top, 0);
  EXPECT_EQ(back.bottom, 479);
  EXPECT_EQ(back.right, 639);
  EXPECT_EQ(back.left, 0);
  fake::FailDisplayCall("SetViewport", platform::DDERR_INVALIDPARAMS, 1);
  try {
    CDirect3DViewport::Viewport(ScreenRect{0, 9, 9, 0});
    FAIL();
  } catch (const CDirectDrawException& e) {
    EXPECT_STREQ(e.what(), "Direct Draw (DDERR_INVALIDPARAMS) : CDirect3DViewport::Viewport\n");
  }
}

TEST_F(GameWindowTest, DeviceCreationFailureThrows) {
  // Set before Open, since the device is created during the opening. The exception leaves the
  // window half open, and TearDown then has to destroy it in that state.
  fake::FailDisplayCall("CreateDevice", platform::D3DERR_INVALID_DEVICE, 1);
  try {
    Open(3);
    FAIL();
  } catch (const CDirectDrawException& e) {
    EXPECT_STREQ(e.what(), "Direct Draw (D3DERR_INVALID_DEVICE) : CDirectDrawWindow::CreateD3DDevice\n");
  }
}

TEST_F(GameWindowTest, WindowProcedureMessages) {
  Open(3);
  // Answering 1 tells Windows that the background has been erased, so it doesn't paint over the
  // picture.
  EXPECT_EQ(DirectDrawWindowProc(window.get(), WM_ERASEBKGND, 0, 0), 1);
  // Windows uses the low four bits of a system command internally, so the command must be
  // recognised with 0x5 added. Answering 0 keeps the screen saver from starting.
  EXPECT_EQ(DirectDrawWindowProc(window.get(), WM_SYSCOMMAND, SC_SCREENSAVE | 0x5, 0), 0);
  EXPECT_EQ(DirectDrawWindowProc(window.get(), WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
  EXPECT_EQ(g_hookCalls, 0);
  EXPECT_EQ(DirectDrawWindowProc(window.get(), WM_SYSCOMMAND, 0xF020, 0), 7);  // minimise command: the hook
  EXPECT_EQ(DirectDrawWindowProc(window.get(), 0x0100, 0, 0), 7);
  EXPECT_EQ(g_hookCalls, 2);
}

TEST_F(GameWindowTest, ClosingForgetsTheWindow) {
  Open(2);
  EXPECT_TRUE(GameWindowExists);
  window.reset();
  EXPECT_FALSE(GameWindowExists);
  EXPECT_FALSE(fake::WindowState().exists);
  EXPECT_EQ(GameWindow, nullptr);
  // Closing the window also releases the shared display object, not just the window's own globals.
  EXPECT_EQ(DDrawObject, nullptr);
}

TEST_F(GameWindowTest, WithoutDeviceSelectedThe3DOptionIsDropped) {
  ResetDriverEnumerationForTests();
  EXPECT_FALSE(SelectD3DDevice("display", "No such device"));
  Open(3);
  // Only the 3D bit is dropped from 3, so the window still opens full screen.
  EXPECT_EQ(window->modeFlags, 1u);
  EXPECT_EQ(D3DDeviceObject, nullptr);
  // Without a 3D device there is no Clear2, and the opening clear is a plain surface fill.
  EXPECT_EQ(fake::DisplayCalls().back(), "Fill 0x0");
}

}  // namespace
