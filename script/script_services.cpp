// The script services others ask for; see script_services.h. The sniper
// scope comes with the script commands: until then there is none to
// release.
#include "script/script_services.h"

#include "media/game/movie_task.h"
#include "media/game/sound_manager.h"
#include "shell/config_file.h"

#include <iterator>
#include <string>

ScriptEntityRecord ScriptEntityRecords[kScriptEntityCount];
static_assert(std::size(ScriptEntityRecords) == 10);
int32_t GameVars[kGameVarCount] = {};

void DeleteSniperControl() {}
void StopSniperMode() {}

void PlayMovieByKind(int kind, int afterAction) {
  std::string path;
  if (kind == 0) {
    path = ".\\Datas\\Videos\\" + ConfigSettings.language + ".qev";
  } else if (kind == 1) {
    path = ".\\Datas\\Videos\\Zirk.qev";
  } else if (kind == 2) {
    path = GameSoundManager.discDevice().path + "Datas\\Videos\\End.qev";
  } else {
    return;
  }
  PlayMovie(path, afterAction);
}
