// Sound effect definitions; see sound_effects.h.
#include "fx/sound_effects.h"

#include "fx/effect_definition_file.h"
#include "media/game/sound_manager.h"
#include "resources/gen_file.h"

// Plays named sounds through the global sound manager from definitions read out of a GEN file. The
// manager's constructor fills each generator, and the play mode then decides whether a spawn's
// position is used or ignored; a null spawn plays nothing, even in the flat mode.
void SoundGenerator::Generate(FXSpawnInfo* info) {
  if (!info) return;
  if (playMode == kSoundPlayFlat) {
    GameSoundManager.PlaySound2D(soundName.c_str(), volume, loopCount);
  } else if (playMode == kSoundPlayAtPosition) {
    if (randomPitch)
      GameSoundManager.PlaySound3DRandomPitch(soundName.c_str(), volume, info->position, loopCount);
    else
      GameSoundManager.PlaySound3D(soundName.c_str(), volume, info->position, loopCount);
  }
}

CSoundFXGeneratorManager::CSoundFXGeneratorManager() {
  ReadEffectDefinitions(*this, EffectFileLayout{"Sound.GEN", "SND", SectionWalk::kConsecutive, false}, nullptr,
                        [](FXGenerator& g, GenFile& file) {
                          auto& s = static_cast<SoundGenerator&>(g);
                          s.soundName = file.GetString("DirName", "");
                          s.loopCount = file.GetInt("NbLoop", 1);
                          // Shares its key with the loop count: 0 plays flat, while 1 or a missing
                          // key plays at the spawn's position.
                          s.playMode = file.GetInt("NbLoop", 1);
                          s.volume = file.GetInt("Volume", 100);
                          s.randomPitch = file.GetInt("Loudness", 0);
                        });
}
