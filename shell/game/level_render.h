// A few frames of a new game at one level, drawn as the game draws them, for
// the `kvxdata level render` command and the tests that compare the demo
// level's pictures and device calls with committed references; and the
// game run under them, stepped frame by frame, for the benchmarks that
// measure the demo level's frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

enum class LevelRenderLighting { kHigh, kLow, kNone };

struct LevelRenderRequest {
  std::string gameDir;  // copied to a temporary directory for the run
  int level = 25;
  std::string output;  // the picture (TGA) of the last frame
  int frames = 1;
  int width = 640;
  int height = 480;
  LevelRenderLighting lighting = LevelRenderLighting::kHigh;
  // Not empty: the run is on the fake device and this file receives the
  // device calls of the last frame instead of a picture.
  std::string callLog;
  // Called once the level is loaded, before the first frame (tests set a
  // camera up here).
  std::function<void()> prepare;
  // Called before each frame with its number (0 is the level's first
  // frame, which draws nothing).
  std::function<void(int)> beforeFrame;
};

// Starts the game in a copy of the game directory, starts a new game at the
// level, runs the game frame task `frames` times at a fixed 1/30 s without
// input, writes the picture (or the call log) and shuts the game down.
// False with the reason when something fails.
bool RenderLevelFrames(const LevelRenderRequest& request, std::string* error);

// The same game run stepped by its caller (the benchmarks keep one open
// across their measurements): Start does everything RenderLevelFrames does
// before its first frame (`frames`, `output` and `beforeFrame` are not
// used), StepFrame runs the game frame task once at 1/30 s, and Stop (or
// the destructor) shuts the game down and removes the copy.
class LevelRun {
 public:
  LevelRun();
  ~LevelRun();
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;

  // False with the reason when something fails (nothing is left running).
  bool Start(const LevelRenderRequest& request, std::string* error);
  void StepFrame();
  void Stop();
  bool running() const { return state_ != nullptr; }

 private:
  struct State;
  std::unique_ptr<State> state_;
};
