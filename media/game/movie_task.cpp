// The movie task: PlayMovie and the tick that plays the whole movie. The
// player decodes into a surface in memory; its frame callback hands each
// picture over (movie_frames.h) and this loop, on the main thread, presents
// it, reads the stop keys and pumps the window's events every 2 ms.
#include "media/game/movie_task.h"

#include "media/game/movie_frames.h"
#include "media/game/movie_task_state.h"
#include "media/game/sound_manager.h"
#include "media/video_player/video_player.h"
#include "platform/input.h"
#include "platform/path_resolver.h"
#include "platform/platform.h"
#include "platform/scripted_clock.h"
#include "shell/clock.h"
#include "shell/debug_stream.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_errors.h"
#include "shell/frame_state.h"
#include "shell/framework.h"
#include "shell/input/input_devices.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"

#include <chrono>
#include <thread>

Task MoviePlaybackTask;
void (*InstallGameFrameTaskAfterMovie)() = nullptr;
MovieTaskState MovieState;

namespace {

// DirectInput codes of the keys that stop a movie when released: Escape,
// Space, Enter and the keypad's Enter (both are the system's return key).
constexpr uint8_t kStopKeys[] = {0x01, 0x39, 0x1C, 0x9C};
constexpr int kKeyboardBufferEvents = 256;
constexpr auto kLoopSleep = std::chrono::milliseconds(2);
constexpr int32_t kMovieBits = 32;
constexpr int32_t kMovieQueueLength = 16;
constexpr int kMaxReacquire = 8;

bool IsStopKey(uint8_t code) {
  for (uint8_t k : kStopKeys)
    if (k == code) return true;
  return false;
}

bool IsLost(int32_t r) { return r == platform::input::kInputLost || r == platform::input::kNotAcquired; }

// Reads the buffered keyboard events, reacquiring a lost keyboard; a
// keyboard that cannot be acquired ends the program.
int ReadKeyboard(platform::KeyEvent* events) {
  platform::Input& input = *platform::Get().input;
  int count = 0;
  int32_t r = input.ReadKeyboard(events, kKeyboardBufferEvents, &count);
  for (int tries = 0; IsLost(r) && tries < kMaxReacquire; ++tries) {
    const int32_t a = input.AcquireKeyboard();
    if (a != platform::input::kOk && a != platform::input::kFalse)
      Zentrik::ThrowDirectInputError("DXDispatch, cannot acquire keyboard", a);
    r = input.ReadKeyboard(events, kKeyboardBufferEvents, &count);
  }
  return r < 0 ? 0 : count;
}

bool KeysReadable() { return Zentrik::KeyboardDevice.exists() && InputWindowReady && platform::Get().input; }

// One pass of the movie's message loop: true when a stop key was released.
// Other keys only update the held-key table (the key handlers do nothing
// while a movie plays).
bool StopKeyReleased() {
  if (!KeysReadable()) return false;
  platform::KeyEvent events[kKeyboardBufferEvents];
  const int count = ReadKeyboard(events);
  bool stop = false;
  for (int i = 0; i < count; ++i) {
    KeyStateTable[events[i].code] = (events[i].data & 0x80) ? 1 : 0;
    if (!(events[i].data & 0x80) && IsStopKey(events[i].code)) stop = true;
  }
  return stop;
}

// Empties the keyboard's buffer once, so that the key that stopped the
// movie does not reach the game or the menus.
void FlushKeyboard() {
  if (!KeysReadable()) return;
  platform::KeyEvent events[kKeyboardBufferEvents];
  ReadKeyboard(events);
}

// The movie's host path, or empty (with the reason) when it is refused.
std::string ResolveMovie(std::string* reason) {
  std::optional<std::string> host = MovieState.root.empty()
                                        ? platform::ResolveGamePath(MovieState.path, reason)
                                        : platform::PathResolver(MovieState.root).Resolve(MovieState.path, reason);
  return host ? *host : std::string();
}

std::string MovieName() { return MovieState.root + MovieState.path; }

// The whole movie, from Open to Stop; the player and the surfaces are this
// call's.
void PlayWholeMovie(VideoPlayer& player) {
  platform::Surface* backBuffer = Zentrik::BackBufferSurface;
  platform::SurfaceDesc screen;
  std::string reason;
  const std::string host = ResolveMovie(&reason);
  int32_t status = kPlayerOpenRefused;
  if (!backBuffer || backBuffer->GetDesc(&screen) != platform::DD_OK) {
    reason = "no screen to show it on";
  } else if (host.empty()) {
    if (reason.empty()) reason = "refused path";
  } else if ((status = player.Open(host, kMovieBits)) != kPlayerOk) {
    reason = "cannot be opened (status " + std::to_string(status) + ")";
  }
  if (!reason.empty()) {
    // No frame size to make a surface of: the movie is skipped.
    DebugStream << "Movie " << MovieName() << " skipped: " << reason << '\n';
    GameSoundManager.Shutdown();
    FrameTask.Stop();
    return;
  }
  MovieSurfaces surfaces;
  surfaces.Create(uint32_t(player.FrameWidth()), uint32_t(player.FrameHeight()), screen.format);
  // The player's threads use the surfaces: whatever way this call is left
  // (a display error throws), the player stops first.
  struct StopFirst {
    VideoPlayer& player;
    MovieSurfaces& surfaces;
    ~StopFirst() {
      surfaces.ReleaseWaits();
      player.Stop();
    }
  } stopFirst{player, surfaces};
  // A scripted run counts presented frames: every frame is presented.
  if (platform::InputScriptInEnvironment()) surfaces.KeepEveryFrame();
  player.SetFrameCallback(&MovieSurfaces::FrameCallback, &surfaces);
  GameSoundManager.Shutdown();
  FrameTask.Stop();
  status = player.Start(surfaces.movie.get(), kOutputSurface, platform::Get().window, kMovieQueueLength);
  surfaces.destination = MovieFitRect(int(screen.width), int(screen.height), player.FrameWidth(), player.FrameHeight());
  player.SetOrigin(0, 0);
  DebugStream << "Movie " << MovieName() << ": " << player.FrameWidth() << "x" << player.FrameHeight() << ", "
              << player.FrameCount() << " frames, "
              << (player.AudioActive() ? (player.Stereo() ? "stereo" : "mono") : "silent");
  if (player.AudioActive()) DebugStream << " at " << player.SampleRate() << " Hz";
  DebugStream << " (start status " << status << ")\n";
  if (Zentrik::GameWindow) Zentrik::GameWindow->Clear(0, false);
  platform::MessagePump* messages = platform::Get().messages;
  bool quit = false;
  while (player.Playing() && !MovieState.stopFlag) {
    if (surfaces.PresentNext(backBuffer) && Zentrik::GameWindow) Zentrik::GameWindow->Flip();
    if (StopKeyReleased()) {
      surfaces.ReleaseWaits();
      player.Stop();
      MovieState.stopFlag = 1;
      FlushKeyboard();
      break;
    }
    if (messages && messages->Pump()) {
      quit = true;
      break;
    }
    std::this_thread::sleep_for(kLoopSleep);
  }
  surfaces.ReleaseWaits();
  player.Stop();
  // The last frames may have come after the loop's last look.
  if (!MovieState.stopFlag && !quit)
    while (surfaces.PresentNext(backBuffer))
      if (Zentrik::GameWindow) Zentrik::GameWindow->Flip();
  DebugStream << "Movie " << MovieName() << (MovieState.stopFlag ? " stopped by a key" : " ended") << ": "
              << surfaces.presented << " frames presented, " << player.FramesShown() << " shown by the player\n";
  if (quit) {
    player.ReleaseLibraries();
    FrameworkExit(0);  // the window was closed
  }
}

void MovieTask(Task*) {
  VideoPlayer player;
  PauseGameTime();
  player.Init(kVideoPlayerVersion, 0, nullptr, nullptr);
  MovieState.stopFlag = 0;
  player.SetSoundLibraryOutput(1);
  PlayWholeMovie(player);
  player.ReleaseLibraries();
  ResumeGameTime();
  LevelClock.base = ClockNow();
  MovieState.stopFlag = 0;
  GameSoundManager.Init();
  AfterMovie();
}

}  // namespace

void ScheduleMovie(const std::string& root, const std::string& path, int afterAction) {
  BindDoNothingKeyHandlers();
  MoviePlaybackTask.tickCallback.Bind(&MovieTask);
  MoviePlaybackTask.Start();
  MovieState.root = root;
  MovieState.path = path;
  MovieState.afterAction = afterAction;
}

void PlayMovie(const std::string& path, int afterAction) { ScheduleMovie("", path, afterAction); }
