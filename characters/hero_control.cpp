// Giving and taking the hero's controls; see hero_control.h.
#include "characters/hero_control.h"

#include "characters/hero_aim_recenter.h"
#include "characters/perso.h"
#include "shell/frame_state.h"

void EnableHeroControl(int flag) {
  if (flag == 1) {
    if (!(HeroPerso && HeroPerso->life == 1)) HeroControlEnabled = 1;
  } else if (flag == 0) {
    HeroControlEnabled = 0;
  }
  HeroYawSpeed = HeroPitchSpeed = 0.0f;
}
