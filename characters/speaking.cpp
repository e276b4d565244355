// The per-frame speech timer; see speaking.h.
#include "characters/speaking.h"

#include "characters/perso.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_record.h"
#include "shell/frame_state.h"

int32_t AnyPersoSpeaking = 0;

// Dead bodies are present: their speech runs out too.
void CheckSpeakingPerso() {
  AnyPersoSpeaking = 0;
  for (Perso& p : PersoTable) {
    if (!IsPersoPresent(&p) || p.speechActive == 0) continue;
    AnyPersoSpeaking = 1;
    p.flags |= kPersoFlagSpeaking;
    if (p.speechTime < 0.0f) continue;
    p.speechTime -= float(LapTime);
    if (p.speechTime <= 0.0f) {
      p.speechActive = 0;
      p.speechId = 0;
      p.flags &= ~kPersoFlagSpeaking;
    }
  }
}
