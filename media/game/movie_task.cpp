// The movie task. The movie player comes with the sound and movie
// subsystem; until then a movie ends as soon as it starts: the task freezes
// the game clock, stops the sound manager and the game frame task, starts
// them again and runs the after-movie action, as after a movie.
#include "media/game/movie_task.h"

#include "frontend/menus.h"
#include "frontend/picture_screens.h"
#include "media/game/sound_manager.h"
#include "script/script_services.h"
#include "shell/clock.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "shell/input/input_dispatch.h"

Task MoviePlaybackTask;
void (*InstallGameFrameTaskAfterMovie)() = nullptr;

namespace {
std::string g_moviePath;
int g_afterAction = 0;

// The logo screen: a jingle, the picture screens' still variant until they
// end, and a second jingle as the menus open.
void ShowLogoScreen() {
  GameSoundManager.PlaySound2D("menus/Trevix", 100, 1);
  PictureScreens pictures;
  pictures.Start(0);
  while (!pictures.Step(0)) {
  }
}

void MovieTask(Task*) {
  PauseGameTime();
  DebugStream << "Movie " << g_moviePath << " not played (no movie player)\n";
  GameSoundManager.Shutdown();
  FrameTask.Stop();
  ResumeGameTime();
  LevelClock.base = ClockNow();
  GameSoundManager.Init();
  AfterMovie();
}
}  // namespace

void PlayMovie(const std::string& path, int afterAction) {
  BindDoNothingKeyHandlers();
  MoviePlaybackTask.tickCallback.Bind(&MovieTask);
  MoviePlaybackTask.Start();
  g_moviePath = path;
  g_afterAction = afterAction;
}

void AfterMovie() {
  MoviePlaybackTask.Stop();
  switch (g_afterAction) {
    case 0:
      if (InstallGameFrameTaskAfterMovie) InstallGameFrameTaskAfterMovie();
      break;
    case 1:
      BuildMenuTree(1);
      EnterMenus();
      break;
    case 2:
      PlayMovieByKind(0, 0);
      break;
    case 3:
      PlayMovieByKind(2, 2);
      break;
    case 5:
      ShowLogoScreen();
      GameSoundManager.PlaySound2D("menus/Speaker_0102", 100, 1);
      BuildMenuTree(0);
      EnterMenus();
      break;
    case 6:
      PlayMovieByKind(1, 5);
      break;
    default:
      break;
  }
}
