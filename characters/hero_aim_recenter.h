// Bringing the hero's aim back to the body: the aim and body yaw offsets
// are handed to the whole body, at once or by half each call.
#pragma once

// The look change asked for this frame (radians, from the mouse and the
// head controls); cleared when control of the hero is given or taken.
extern float HeroYawSpeed;
extern float HeroPitchSpeed;
// 1 while the main camera lets the mouse's yaw turn the whole hero.
extern int HeroMouseSteers;

// The hero's aim offsets (radians): yaw of the aim and of the body, pitch
// of the aim, the head and the torso, yaw of the head and the torso.
extern float HeroAimYaw;
extern float HeroBodyYaw;
extern float HeroAimPitch;
extern float HeroHeadPitch;
extern float HeroHeadYaw;
extern float HeroTorsoPitch;
extern float HeroTorsoYaw;

void RecenterHeroAim(int atOnce);
// The same with the yaw values only.
void RecenterHeroYaw(int atOnce);
