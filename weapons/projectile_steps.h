// The steps the projectile flight and its hits share between their files.
#pragma once

#include <string>

class Frame;
struct Vec3;

// Homing: keeps or finds the target and steers toward it.
void UpdateGuidedProjectile(int index);
// The frame of scene object `index` of the level's object list; none when
// it does not exist.
Frame* HitObjectFrame(int index);
// The bullet's two flight (or bounce) sounds, following the projectile.
void PlayProjectileSounds(int index, const std::string (&names)[2]);
// The wall hit's surface normal: the world normal of the face of the scene
// object; (0, -1, 0) when either is unknown.
Vec3 HitObjectNormal(int objectIndex, int face);
