// The game's display start-up on the real backend, headless: the window
// opens with a device, clears and presents, and follows SDL's window events.
#include "shell/directx/display_startup.h"

#include "platform/input.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_test_support.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_lists.h"
#include "shell/fatal_error.h"
#include "shell/scheduler.h"

#include <gtest/gtest.h>

using namespace Zentrik;

// Both tests install the SDL platform, open a 320x240 game display, work on the global window,
// device and back buffer, and close the display at the end. The first follows a frame through
// clear, flip, a textured draw and the scheduler task, reading pixels by locking the back buffer.
// The second pushes window events and checks the state they leave in the window. Whatever a test
// creates or binds on the way is given up before CloseGameDisplay.
TEST(GameDisplaySdl, OpensClearsAndFlips) {
  platform::Install(&platform::sdl::Instance());
  ASSERT_TRUE(OpenGameDisplay(320, 240, false));
  CDirectDrawWindow& w = GameWindowObject();
  EXPECT_TRUE(GameWindowExists);
  ASSERT_NE(D3DDeviceObject, nullptr);
  EXPECT_EQ(BackBufferImage.width, 320u);
  w.Clear(0xFF2040C0u, false);
  // The access wanted is set in the flags before Lock, and the lock bits are cleared again before
  // Unlock. Each lock in this test keeps that order.
  BackBufferImage.flags |= kImageLockRead;
  BackBufferImage.Lock(0);
  // The back buffer may have 16 or 32 bits a pixel, so the read has to match its width.
  uint32_t pixel = BackBufferImage.format.bitCount == 32 ? *reinterpret_cast<uint32_t*>(BackBufferImage.pixels)
                                                         : *reinterpret_cast<uint16_t*>(BackBufferImage.pixels);
  BackBufferImage.ClearLockBits();
  BackBufferImage.Unlock();
  // Packing the clear colour in the buffer's own format makes the check hold for both depths. The
  // mask drops the top byte, which holds no colour in 32 bits.
  EXPECT_EQ(pixel & 0xFFFFFFu, BackBufferImage.format.PackRGB(0x2040C0u) & 0xFFFFFFu);
  EXPECT_NO_THROW(w.Flip());

  // A texture made through the surface wrapper, written by the CPU, drawn.
  {
    // The texture lives in a block of its own, so it is destroyed while the display is still open.
    CDirectDrawSurface texture;
    texture.Initialize(4, 4, PixelFormatFromId(kFormatA8R8G8B8), kSurfaceTexture | kSurfaceMipChain);
    // A 4x4 chain has levels of 4, 2 and 1 texels.
    ASSERT_EQ(texture.mipCount, 3u);
    // Every level is filled with the same green, so the result does not depend on which one is
    // sampled.
    for (uint32_t level = 0; level < 3; ++level) {
      texture.flags |= kImageLockWrite;
      texture.Lock(level);
      for (uint32_t y = 0; y < texture.height; ++y)
        for (uint32_t x = 0; x < texture.width; ++x)
          reinterpret_cast<uint32_t*>(texture.Row(static_cast<int32_t>(y)))[x] = 0xFF00FF00u;
      texture.ClearLockBits();
      texture.Unlock();
    }
    platform::Device3D* dev = D3DDeviceObject;
    dev->SetTexture(0, texture.surface());
    dev->SetTextureStageState(0, platform::TSS_COLOROP, platform::TOP_SELECTARG1);
    dev->SetTextureStageState(0, platform::TSS_COLORARG1, platform::TA_TEXTURE);
    // With culling off, the winding of the two triangles does not matter.
    dev->SetRenderState(platform::RS_CULLMODE, platform::CULL_NONE);
    platform::TLVertex v[6] = {{0, 0, 0.5f, 1, ~0u, ~0u, 0, 0, 0, 0},     {320, 0, 0.5f, 1, ~0u, ~0u, 1, 0, 1, 0},
                               {320, 240, 0.5f, 1, ~0u, ~0u, 1, 1, 1, 1}, {0, 0, 0.5f, 1, ~0u, ~0u, 0, 0, 0, 0},
                               {320, 240, 0.5f, 1, ~0u, ~0u, 1, 1, 1, 1}, {0, 240, 0.5f, 1, ~0u, ~0u, 0, 1, 0, 1}};
    ASSERT_EQ(dev->BeginScene(), platform::DD_OK);
    ASSERT_EQ(dev->DrawTriangleList(v, 6), platform::DD_OK);
    ASSERT_EQ(dev->EndScene(), platform::DD_OK);
    // Unbinds the texture before the end of the block destroys it.
    dev->SetTexture(0, nullptr);
    BackBufferImage.flags |= kImageLockRead;
    BackBufferImage.Lock(0);
    uint32_t drawn = BackBufferImage.format.bitCount == 32
                         ? *reinterpret_cast<uint32_t*>(BackBufferImage.PixelAddress(100, 100))
                         : *reinterpret_cast<uint16_t*>(BackBufferImage.PixelAddress(100, 100));
    BackBufferImage.ClearLockBits();
    BackBufferImage.Unlock();
    EXPECT_EQ(drawn & 0xFFFFFFu, BackBufferImage.format.PackRGB(0x00FF00u));
  }
  // The clear-and-flip task runs in the scheduler.
  StartClearAndFlipTask(0xFF000000u);
  EXPECT_NO_THROW(RunDueTasks());
  StopClearAndFlipTask();
  ResetTaskLoopForTests();
  CloseGameDisplay();
  EXPECT_FALSE(GameWindowExists);
}

// SDL's focus and minimise events reach the window procedure: focus lost
// makes the window inactive (its input unacquired, the activation callback
// called), minimised makes Flip present nothing, and both come back.
TEST(GameDisplaySdl, FocusAndMinimiseEventsReachTheWindow) {
  platform::Install(&platform::sdl::Instance());
  ASSERT_TRUE(OpenGameDisplay(320, 240, false));
  CDirectDrawWindow& w = GameWindowObject();
  int activations = 0;
  // The callback holds a reference to the local counter, so it must be cleared before this test
  // returns.
  ActivationCallback.BindCallable([&activations](CDirectDrawWindow*) { ++activations; });
  // Pushes one event and pumps the queue at once, so the window has handled it by the time the
  // next check runs.
  const auto deliver = [](platform::WindowEvent::Kind kind) {
    ASSERT_TRUE(platform::sdl::testing::PushWindowEvent(kind));
    platform::Get().messages->Pump();
  };
  deliver(platform::WindowEvent::kDeactivated);
  EXPECT_EQ(w.active, 0);
  EXPECT_EQ(activations, 1);
  deliver(platform::WindowEvent::kMinimized);
  EXPECT_EQ(w.minimized, 1);
  deliver(platform::WindowEvent::kRestored);
  EXPECT_EQ(w.minimized, 0);
  deliver(platform::WindowEvent::kActivated);
  EXPECT_EQ(w.active, 1);
  // Losing and regaining focus call back once each. Minimising and restoring in between add
  // nothing, so the total is 2.
  EXPECT_EQ(activations, 2);
  ActivationCallback.Clear();
  CloseGameDisplay();
}
