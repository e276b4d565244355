// The frame steps of the front end's own frame loops (loading screen,
// picture screens, credits), which draw while no game frame runs: the
// screen cleared, a frame and a scene begun with the lists emptied and the
// viewport on the whole screen; then the deferred polygons and the screen
// vertex batch flushed, the scene ended and the picture presented. Without
// a device (a game flow run headless) nothing is drawn or presented.
#pragma once

// Clear, MaterialStateManager::BeginFrame, BeginScene, the vertex batch and
// the deferred lists emptied, the viewport = the whole screen.
void BeginScreenFrame();
// FlushDeferredPolygons, VertexBatch::Flush, EndScene, FlipScreen.
void EndScreenFrame();
// Handles the window's waiting events (input ignored); true when the window
// was closed. The loops before play end the program then, as every frame
// loop does; the closing pictures just end.
bool PumpScreenFrameEvents();
// Whether a device and a screen size are there to draw on.
bool ScreenFrameDeviceReady();

// The game time between the frames of such a loop, which presents at most
// 60 frames a second as a display's refresh would let it: a screen that
// only waits for its time spends no more frames than that. A clock that
// stands still (an injected one) would keep a loop that waits for its time
// from ending: the wait gives up when the clock does not move, and after
// kStalledFrameLimit frames in a row without time the loop is told to stop.
class ScreenFrameClock {
 public:
  static constexpr double kFramePeriod = 1.0 / 60.0;
  static constexpr int kStalledFrameLimit = 64;
  static constexpr int kStalledReadLimit = 100;
  // Starts at the current game time.
  void Start();
  // Waits for the next frame's time; the seconds since the previous call
  // (or Start), not clamped.
  double Lap();
  bool Stalled() const { return stalledFrames_ >= kStalledFrameLimit; }

 private:
  double previous_ = 0.0;
  int stalledFrames_ = 0;
};
