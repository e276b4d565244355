// A few frames of a level drawn as the game draws them; see level_render.h.
// The run steps the game clock itself (1/30 s a frame) so that the picture
// does not depend on how fast the machine draws.
#include "shell/game/level_render.h"

#include "frontend/menus.h"
#include "frontend/option_handlers.h"
#include "hud/text_manager.h"
#include "media/game/movie_task.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_startup.h"
#include "shell/scheduler.h"
#include "view/screen_services.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kTicksPerSecond = 3000;
constexpr uint64_t kTicksPerFrame = kTicksPerSecond / 30;

// The clock of the run: moves only when a frame is stepped.
class SteppedClock : public platform::Clock {
 public:
  uint64_t Counter() override { return ticks; }
  uint64_t Frequency() override { return kTicksPerSecond; }
  uint64_t ticks = kTicksPerSecond * 100;
};

// The frame through the game's own screenshot, copied to the output.
bool WriteScreenshot(const fs::path& output, std::string* error) {
  const std::string name = ScreenshotFileName(ScreenshotNumber);
  TakeScreenshot();
  std::ifstream file(name, std::ios::binary);
  if (!file) return *error = name + ": the screenshot was not written", false;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return platform::WriteFileAtomically(output.string(), bytes.str(), error);
}

bool WriteCallLog(const std::string& path, std::string* error) {
  std::string text;
  for (const std::string& line : platform::fake::DisplayCalls()) text += line + "\n";
  return platform::WriteFileAtomically(path, text, error);
}

// The game directory copy, removed with everything in it when the run ends.
class RunDirectory {
 public:
  explicit RunDirectory(const std::string& source) {
    char buf[4096];
    previous_ = getcwd(buf, sizeof buf) ? buf : ".";
    dir_ = fs::temp_directory_path() / ("kvx_level_render_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // Links (the game directory's link to the game program) stay links.
    fs::copy(source, dir_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    if (chdir(dir_.c_str()) != 0) throw std::runtime_error("cannot enter " + dir_.string());
  }
  ~RunDirectory() {
    if (chdir(previous_.c_str()) != 0) {
      // Nothing to go back to; the copy is still removed.
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  std::string previous_;
};

// Headless, the real backend's single-instance lock goes into a runtime
// directory of this process's own (removed at exit), so that a run is not
// refused while the game or another run holds the user's lock.
void UsePrivateRuntimeDirectory() {
  static const std::string dir = [] {
    const fs::path d = fs::temp_directory_path() / ("kvx_level_render_lock_" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("kvx_level_render_lock_" + std::to_string(::getpid())), ec);
    });
    return d.string();
  }();
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

void SetLighting(LevelRenderLighting lighting) {
  GameOptionFlags &= ~(kOptionLightingHigh | kOptionLightingLow);
  if (lighting == LevelRenderLighting::kHigh) GameOptionFlags |= kOptionLightingHigh;
  if (lighting == LevelRenderLighting::kLow) GameOptionFlags |= kOptionLightingLow;
}

void StartGameAtLevel(int level) {
  MoviePlaybackTask.Stop();
  MenuRequestEsc = 0;
  DestroyMenus();
  CurrentLevel = static_cast<uint8_t>(level);
  LoadLevel();
  InstallGameFrameTask();
  TextManagerInstance.HideAll();
}

}  // namespace

struct LevelRun::State {
  explicit State(const std::string& gameDir) : run(gameDir) {}
  RunDirectory run;
  SteppedClock clock;
  platform::Backend backend;
  bool started = false;
};

LevelRun::LevelRun() = default;

LevelRun::~LevelRun() { Stop(); }

bool LevelRun::Start(const LevelRenderRequest& request, std::string* error) {
  Stop();
  if (!fs::exists(fs::path(request.gameDir) / "Datas"))
    return *error = request.gameDir + ": not a game directory (no Datas)", false;
  const bool fake = !request.callLog.empty();
  try {
    state_ = std::make_unique<State>(request.gameDir);
    State& s = *state_;
    std::ofstream(s.run.dir_ / "Config.ini")
        << "Resolution = " << request.width << "x" << request.height << "\r\n";
    if (fake) {
      setenv("KVX_FAKE_LOCK_DIR", s.run.dir_.c_str(), 1);
      platform::fake::Use();
      platform::fake::Reset();
      s.backend = platform::Get();
    } else {
      if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
      const char* driver = std::getenv("SDL_VIDEODRIVER");
      if (driver && std::string(driver) == "offscreen") UsePrivateRuntimeDirectory();
      s.backend = platform::sdl::Instance();
    }
    s.backend.clock = &s.clock;
    platform::Install(&s.backend);
    ClockInit();
    ResetTaskLoopForTests();
    ResetFrameStateForTests();
    GameStartup(nullptr);
    s.started = true;
    StartGameAtLevel(request.level);
    SetLighting(request.lighting);
    if (request.prepare) request.prepare();
    return true;
  } catch (const std::exception& e) {
    Stop();
    return *error = e.what(), false;
  }
}

void LevelRun::StepFrame() {
  if (!state_) return;
  state_->clock.ticks += kTicksPerFrame;
  GameFrameTask(&FrameTask);
}

void LevelRun::Stop() {
  if (!state_) return;
  if (state_->started) {
    state_->started = false;
    try {
      GameShutdown(nullptr);
    } catch (const std::exception&) {
    }
    FrameTask.Stop();
    MoviePlaybackTask.Stop();
    ResetTaskLoopForTests();
  }
  platform::Install(nullptr);
  state_.reset();  // leaves the copy and removes it
}

bool RenderLevelFrames(const LevelRenderRequest& request, std::string* error) {
  const bool fake = !request.callLog.empty();
  const fs::path output = fs::absolute(fake ? request.callLog : request.output);
  LevelRun run;
  if (!run.Start(request, error)) return false;
  try {
    // The level's first frame restarts the game clock and draws nothing.
    for (int i = 0; i <= request.frames; ++i) {
      if (fake && i == request.frames) platform::fake::ClearDisplayCalls();
      if (request.beforeFrame) request.beforeFrame(i);
      run.StepFrame();
    }
    const bool written = fake ? WriteCallLog(output.string(), error) : WriteScreenshot(output, error);
    run.Stop();
    return written;
  } catch (const std::exception& e) {
    run.Stop();
    return *error = e.what(), false;
  }
}
