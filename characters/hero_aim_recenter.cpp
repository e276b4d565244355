// Recentring the hero's aim: the body turns by the offsets the view had
// taken, so the view keeps its direction while the offsets shrink.
#include "characters/hero_aim_recenter.h"

#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_moves.h"

float HeroYawSpeed = 0.0f;
float HeroPitchSpeed = 0.0f;
int HeroMouseSteers = 0;
float HeroAimYaw = 0.0f;
float HeroBodyYaw = 0.0f;
float HeroAimPitch = 0.0f;

namespace {

void Recenter(int atOnce, bool pitches) {
  if (HeroAimYaw == 0.0f && HeroBodyYaw == 0.0f) return;
  if (HeroPerso == nullptr) return;
  HeroAim& aim = HeroState.heroAim;
  float* yaws[] = {&HeroAimYaw, &HeroBodyYaw, &HeroPerso->headYaw, &aim.torsoYaw};
  float* pitchValues[] = {&HeroAimPitch, &HeroPerso->headPitch, &aim.torsoPitch};
  if (atOnce) {
    TurnPerso(HeroRow, -(HeroAimYaw + HeroBodyYaw));
    for (float* v : yaws) *v = 0.0f;
    if (pitches)
      for (float* v : pitchValues) *v = 0.0f;
    return;
  }
  for (float* v : yaws) *v *= 0.5f;
  if (pitches)
    for (float* v : pitchValues) *v *= 0.5f;
  TurnPerso(HeroRow, -(HeroBodyYaw + HeroAimYaw));
}

}  // namespace

void RecenterHeroAim(int atOnce) { Recenter(atOnce, true); }
void RecenterHeroYaw(int atOnce) { Recenter(atOnce, false); }
