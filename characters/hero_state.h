// The hero's own record beside the character table: what only the player's
// character needs (zone membership, aim, torso rest poses, leg and arm
// nodes). It exists once and belongs to the row with the player bit.
#pragma once

#include "math/vec.h"

#include <cstdint>
#include <string>

class Frame;

constexpr int kHeroZoneNameSlots = 10;
constexpr int kHeroZoneNamesFilled = 9;
constexpr int kHeroLegNodeCount = 18;

// Where the hero looks and aims, worked out every frame.
struct AimRecord {
  char hitName[32] = {};
  Vec3 aimPoint{0.0f, 0.0f, 0.0f};
  int32_t hitKind = 0;  // 0 nothing, 1 level object, 2 character
  Vec3 eyePoint{0.0f, 0.0f, 0.0f};
  int32_t hitObject = 0;
  int32_t hitFace = 0;
  float hitDistance = 0.0f;
  uint32_t objectFlags = 0;
};

// The hero's aim mode (bit set) and the torso's pitch and yaw (radians).
struct HeroAim {
  int32_t mode = 0;
  float torsoPitch = 0.0f;
  float torsoYaw = 0.0f;
};

struct HeroStateRecord {
  HeroStateRecord() { Init(); }
  // Identity rest poses, no zone, no name, no nodes.
  void Init();

  // 1 while the hero stands in a zone; the names of the zone objects it
  // touches (upper-cased, at most nine), set anew every frame.
  int32_t zoneCount = 0;
  int32_t zoneEntryCount = 0;
  HeroAim heroAim;
  // Per posture group, the torso's rest orientation relative to the model,
  // standing and while the upper action is A_SHOOT.
  Quaternion torsoRest[30];
  Quaternion torsoRestShooting[30];
  AimRecord aimRecord;
  std::string heroName;
  std::string zoneNames[kHeroZoneNameSlots];
  Frame* eyebrowNode = nullptr;
  Frame* leftArmNode = nullptr;
  // The weapon-in-hand node; kept when the other node pointers are cleared.
  Frame* rightHandNode = nullptr;
  // "Left Foot 0" to "Left Foot 4", the four left leg bones, then the same
  // for the right leg.
  Frame* legNodes[kHeroLegNodeCount] = {};

  // Set to 100.0 by the hero set-up of a new game.
  float value = 0.0f;
};

extern HeroStateRecord HeroState;
// The two hero-state pointers (the hero's and the controlled character's).
extern HeroStateRecord* HeroStatePointer;
extern HeroStateRecord* ControlledHeroStatePointer;
