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

// The game time between the frames of such a loop. A clock that stands
// still (an injected one) would keep a loop that waits for its time from
// ending: after kStalledFrameLimit frames in a row without time the loop
// is told to stop.
class ScreenFrameClock {
 public:
  static constexpr int kStalledFrameLimit = 64;
  // Starts at the current game time.
  void Start();
  // The seconds since the previous call (or Start), not clamped.
  double Lap();
  bool Stalled() const { return stalledFrames_ >= kStalledFrameLimit; }

 private:
  double previous_ = 0.0;
  int stalledFrames_ = 0;
};
