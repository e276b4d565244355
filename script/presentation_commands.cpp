// The speech, fade and effect commands the animation events share with the
// scripts; see presentation_commands.h.
#include "script/presentation_commands.h"

#include "characters/perso.h"
#include "hud/text_manager.h"

int32_t AnimSounds2D = 0;

void PersoSay(int text, int placementX, int placementY, int row, int voiceArgument, int speechId) {
  if (row < 0 || row >= kPersoCount) return;
  if (TextManagerInstance.ShowSpeech(text, placementX, placementY, row, voiceArgument) == 0) return;
  PersoTable[row].speechActive = 1;
  PersoTable[row].speechId = speechId;
}

void StartFadeIn(float) {}
void StartFadeOut(float) {}
void StartActionPointFXOnPerso(int, const char*, const char*, const char*, const char*, float, float, float) {}
