// The presentation and effect commands (sounds, texts, speech, effects,
// fades, the sniper scope, movies): the operations the animation events
// share with the scripts, and the scripts' instruction family. Until the
// script commands come, an instruction of this family, whose operands the
// machine has read by its layout, does nothing; see presentation_commands.h.
#include "script/presentation_commands.h"

#include "characters/perso.h"
#include "hud/text_manager.h"
#include "script/script_commands.h"

void PersoSay(int text, int placementX, int placementY, int row, int voiceArgument, int speechId) {
  if (row < 0 || row >= kPersoCount) return;
  if (TextManagerInstance.ShowSpeech(text, placementX, placementY, row, voiceArgument) == 0) return;
  PersoTable[row].speechActive = 1;
  PersoTable[row].speechId = speechId;
}

void StartFadeIn(float) {}
void StartFadeOut(float) {}
void StartActionPointFXOnPerso(int, const char*, const char*, const char*, const char*, float, float, float) {}

void RunPresentationCommand(uint32_t, const ScriptOperands&) {}
