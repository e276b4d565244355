// What follows a movie: the after-movie actions, the logo screen, and the
// movie paths by kind.
#include "media/game/movie_task.h"

#include "frontend/menus.h"
#include "frontend/picture_screens.h"
#include "frontend/screen_frame.h"
#include "media/game/movie_task_state.h"
#include "media/game/sound_manager.h"
#include "shell/config_file.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "shell/framework.h"

#include <algorithm>

namespace {

constexpr double kLogoLapLimit = 0.5;

// The logo screen: a jingle, the logo pictures until they have been shown
// long enough, and a second jingle as the menus open. The pictures' loop
// handles the window's events (input is ignored) so that the desktop never
// takes the game for hung. Without a device there is nothing to show.
void ShowLogoScreen() {
  GameSoundManager.PlaySound2D("menus/Trevix", 100, 1);
  int presented = 0;
  if (ScreenFrameDeviceReady()) {
    PictureScreens pictures;
    pictures.Start(0);
    ScreenFrameClock clock;
    clock.Start();
    for (int done = 0; !done && !clock.Stalled();) {
      if (PumpScreenFrameEvents()) FrameworkExit(0);
      LapTime = std::min(clock.Lap(), kLogoLapLimit);
      BeginScreenFrame();
      done = pictures.Step(0);
      EndScreenFrame();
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
