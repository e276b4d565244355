// Sounds started as effect definitions ("Sound.GEN"), so that hit tables
// and other effects name them beside their visual references and start them
// with the same Generate call. Playing goes through GameSoundManager.
#pragma once

#include "fx/fx_framework.h"

#include <string>
#include <utility>

// How a sound definition plays; read from the same key as the loop count.
enum SoundPlayMode : int { kSoundPlayFlat = 0, kSoundPlayAtPosition = 1 };

class SoundGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "CSoundFXGeneratorManager";
  explicit SoundGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "SoundGenerator"; }
  // Mode 0: without position; 1: at the spawn's position (with a random
  // pitch when `randomPitch` is set); any other mode plays nothing.
  void Generate(FXSpawnInfo* info) override;

  std::string soundName;  // "DirName", what the sound manager plays
  int loopCount = 0;      // "NbLoop"; 0 plays until stopped
  int volume = 100;       // per cent
  int randomPitch = 0;    // "Loudness"
  int playMode = kSoundPlayAtPosition;
};

// Reads "DATAS/GENs/SFX/Sound.GEN" (sections SND_0, SND_1, ... while they
// exist); keeps no "DEFAULT" and no texture directory.
class CSoundFXGeneratorManager : public KindGenManager<SoundGenerator> {
 public:
  CSoundFXGeneratorManager();
};
