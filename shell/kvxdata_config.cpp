// kvxdata config: Config.ini through the game's own reader and writer.
//   config normalize IN OUT   read IN as the game does, write OUT as it would at exit
//   config show IN            the fields as read, one `name = value` a line
#include "shell/config_file.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: kvxdata config normalize IN OUT\n       kvxdata config show IN\n");
  return 2;
}

// Reads IN as the game does, except that a file the game would quietly
// replace by the defaults (missing, unreadable, not a file) is an error here.
bool Read(const char* path) {
  std::string text, reason;
  switch (ReadConfigFileText(path, text, &reason)) {
    case ConfigFileText::kUnreadable:
      std::fprintf(stderr, "kvxdata config: %s: %s\n", path, reason.c_str());
      return false;
    case ConfigFileText::kTooBig:
      std::fprintf(stderr, "kvxdata config: %s: larger than %zu bytes, which stops the game\n", path,
                   kMaxConfigFileSize);
      return false;
    case ConfigFileText::kRead:
      break;
  }
  ReadConfigText(text);
  return true;
}

void Show() {
  const ConfigSettingsRecord& c = ConfigSettings;
  struct Int { const char* name; int32_t value; };
  const Int before[] = {
      {"SpeakerFlip", c.speakerFlip}, {"SpeakerPlacement", c.speakerPlacement},
      {"SoundQuality", c.soundQuality}, {"GeneralVolume", c.generalVolume},
      {"SFXVolume", c.sfxVolume}, {"CDVolume", c.cdVolume}, {"VoiceVolume", c.voiceVolume},
      {"SoundOutput", c.soundOutput}, {"EAX", c.eax}, {"VideosHeader", VideosHeaderFlag ? 1 : 0}};
  for (const Int& i : before) std::printf("%s = %d\n", i.name, i.value);
  std::printf("Resolution = %dx%d\n", c.resolutionWidth, c.resolutionHeight);
  std::printf("Device = %s\n", c.device.c_str());
  std::printf("Gamma = %gx%gx%g\n", double(c.gammaRed), double(c.gammaGreen), double(c.gammaBlue));
  std::printf("Language = %s\n", c.language.c_str());
  const Int after[] = {
      {"SlowMotion", c.slowMotion}, {"GameTextes", c.gameTextes},
      {"ParentalLockLevel", c.lockLevel}, {"Lighting", c.lighting},
      {"LaserDrawing", c.laserDrawing}, {"PointerDrawing", c.pointerDrawing},
      {"MouseLeft", c.mouseLeft}, {"MouseRight", c.mouseRight}, {"MouseCenter", c.mouseCenter},
      {"MouseSensibility", c.mouseSensibility}, {"MouseInv", c.mouseInv},
      {"ForwardMove", c.forwardMove}, {"BackwardMove", c.backwardMove},
      {"LeftTurn", c.leftTurn}, {"RightTurn", c.rightTurn}, {"LeftStarfe", c.leftStarfe},
      {"RightStarfe", c.rightStarfe}, {"Action", c.action}, {"HeadUp", c.headUp},
      {"HeadDown", c.headDown}, {"Fire", c.fire}, {"Reload", c.reload}};
  for (const Int& i : after) std::printf("%s = %d\n", i.name, i.value);
}

}  // namespace

int KvxdataCommand_config(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "normalize") == 0) {
    if (!Read(argv[2])) return 1;
    std::string error;
    if (!WriteConfigFile(argv[3], &error)) {
      std::fprintf(stderr, "kvxdata config: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "show") == 0) {
    if (!Read(argv[2])) return 1;
    Show();
    return 0;
  }
  return Usage();
}
