// What follows a movie: the after-movie actions, the logo screen, and the
// movie paths by kind.
#include "media/game/movie_task.h"

#include "frontend/menus.h"
#include "frontend/picture_screens.h"
#include "media/game/movie_task_state.h"
#include "media/game/sound_manager.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/debug_stream.h"
#include "shell/directx/directdraw_window.h"
#include "shell/frame_state.h"
#include "shell/framework.h"

#include <algorithm>

namespace {

constexpr double kLogoLapLimit = 0.5;

// The logo screen: a jingle, the logo pictures until they have been shown
// long enough, and a second jingle as the menus open. The pictures' loop
// handles the window's events (input is ignored) so that the desktop never
// takes the game for hung.
void ShowLogoScreen() {
  GameSoundManager.PlaySound2D("menus/Trevix", 100, 1);
  PictureScreens pictures;
  pictures.Start(0);
  platform::MessagePump* messages = platform::Get().messages;
  double previous = GameTimeNow();
  int presented = 0;
  for (bool done = false; !done;) {
    if (messages && messages->Pump()) FrameworkExit(0);
    const double now = GameTimeNow();
    LapTime = std::min(now - previous, kLogoLapLimit);
    previous = now;
    Zentrik::CDirectDrawWindow* window = Zentrik::GameWindow;
    if (window && window->opened) window->Clear(0, false);
    done = pictures.Step(0);
    if (window && window->opened) {
      window->Flip();
      ++presented;
    }
  }
  DebugStream << "Logo screen: " << presented << " frames presented\n";
}

}  // namespace

void AfterMovie() {
  MoviePlaybackTask.Stop();
  switch (MovieState.afterAction) {
    case kAfterMovieResumeGame:
      if (InstallGameFrameTaskAfterMovie) InstallGameFrameTaskAfterMovie();
      break;
    case kAfterMovieMainMenu:
      BuildMenuTree(1);
      EnterMenus();
      break;
    case kAfterMovieLanguageMovie:
      PlayMovieByKind(kMovieLanguage, kAfterMovieResumeGame);
      break;
    case kAfterMovieEndMovie:
      PlayMovieByKind(kMovieEnd, kAfterMovieLanguageMovie);
      break;
    case kAfterMovieLogoScreen:
      ShowLogoScreen();
      GameSoundManager.PlaySound2D("menus/Speaker_0102", 100, 1);
      BuildMenuTree(0);
      EnterMenus();
      break;
    case kAfterMovieLogoMovie:
      PlayMovieByKind(kMovieLogo, kAfterMovieLogoScreen);
      break;
    default:
      break;
  }
}

void PlayMovieByKind(int kind, int afterAction) {
  switch (kind) {
    case kMovieLanguage:
      ScheduleMovie("", ".\\Datas\\Videos\\" + ConfigSettings.language + ".qev", afterAction);
      break;
    case kMovieLogo:
      ScheduleMovie("", ".\\Datas\\Videos\\Zirk.qev", afterAction);
      break;
    case kMovieEnd:
      // From the game disc's root (empty without a disc: the game
      // directory). The root is an absolute folder, which the game's path
      // resolver refuses: the path below it is resolved against it.
      ScheduleMovie(GameSoundManager.discDevice().path, "Datas\\Videos\\End.qev", afterAction);
      break;
    default:
      break;  // nothing is played
  }
}
