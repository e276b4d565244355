// Bringing the hero's aim back to the body: the aim and body yaw offsets
// are handed to the whole body, at once or by half each call.
#pragma once

// The look change asked for this frame (radians, from the mouse and the
// head controls); cleared when control of the hero is given or taken.
extern float HeroYawSpeed;
extern float HeroPitchSpeed;
// 1 while the main camera lets the mouse's yaw turn the whole hero.
extern int HeroMouseSteers;

// The hero's aim targets (radians): the yaw of the head against the body
// (-1.3..1.3, 0 with a weapon in the hand), the yaw of the torso against the
// legs and the aim pitch. The current head angles are the hero's headPitch
// and headYaw, the torso's those of HeroState.heroAim.
extern float HeroAimYaw;
extern float HeroBodyYaw;
extern float HeroAimPitch;

void RecenterHeroAim(int atOnce);
// The same with the yaw values only.
void RecenterHeroYaw(int atOnce);
