/*
 * Brackets each picture drawn outside the game's own frames and paces the loops that draw them.
 * Begin and end test the same device condition, so a loop can call both without checking first.
 * The clock needs Start before its first Lap, because each Lap measures from the reading stored
 * last.
 */
#include "frontend/screen_frame.h"

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "render/render_services.h"
#include "shell/clock.h"
#include "shell/directx/d3d_viewport.h"
#include "shell/directx/directx_lists.h"
#include "shell/screen_rect.h"
#include "shell/screen_size.h"
#include "view/screen_services.h"

#include "platform/device3d.h"


bool ScreenFrameDeviceReady() {
  return Zentrik::D3DDeviceObject && Zentrik::D3DViewportObject && ScreenWidth > 0 && ScreenHeight > 0;
}

void BeginScreenFrame() {
  if (!ScreenFrameDeviceReady()) return;
  ClearScreen();
  GlobalMaterialStates.BeginFrame();
  Zentrik::D3DDeviceObject->BeginScene();
  GlobalVertexBatch.Reset();
  ResetRenderLists();
  ScreenRect screen;
  screen.left = screen.top = 0;
  screen.right = static_cast<int32_t>(ScreenWidth) - 1;
  screen.bottom = static_cast<int32_t>(ScreenHeight) - 1;
  Zentrik::CDirect3DViewport::Viewport(screen);
}

void EndScreenFrame() {
  if (!ScreenFrameDeviceReady()) return;
  GlobalMeshRenderer.FlushDeferredPolygons();
  GlobalVertexBatch.Flush();
  Zentrik::D3DDeviceObject->EndScene();
  FlipScreen();
}

bool PumpScreenFrameEvents() {
  platform::MessagePump* messages = platform::Get().messages;
  return messages && messages->Pump();
}

void ScreenFrameClock::Start() {
  previous_ = GameTimeNow();
  stalledFrames_ = 0;
}

double ScreenFrameClock::Lap() {
  double now = GameTimeNow();
  // `still` counts equal readings in a row and any change sets it back to 0, so a slow clock is
  // waited for and only one that repeats itself 100 times ends the wait early.
  for (int still = 0; now - previous_ < kFramePeriod && still < kStalledReadLimit;) {
    platform::Get().clock->Idle();
    const double later = GameTimeNow();
    still = later == now ? still + 1 : 0;
    now = later;
  }
  const double lap = now - previous_;
  previous_ = now;
  stalledFrames_ = lap == 0.0 ? stalledFrames_ + 1 : 0;
  return lap;
}
