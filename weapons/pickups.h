// Items lying in the world: a fixed table of 50 pickups that fall, bounce,
// glint until the hero walks over them and then go into the inventory.
#pragma once

#include "math/vec.h"

#include <cstdint>

constexpr int kPickupCount = 50;

// Pickup states.
constexpr int32_t kPickupFree = 0;
constexpr int32_t kPickupFalling = 1;
constexpr int32_t kPickupLying = 2;
constexpr int32_t kPickupTaken = 3;
// Seconds a taken pickup keeps its slot.
constexpr float kPickupTakenTime = 3.0f;

struct Pickup {
  int32_t state = kPickupFree;
  int32_t kind = 0;
  int32_t item = -1;
  int32_t quantity = 0;
  char zoneCode[4] = {'X', 'X', 0, 0};  // the zone of the ground it lies on
  Vec3 position{0.0f, 0.0f, 0.0f};
  float life = 0.0f;  // lying: seconds left (0 never expires); taken: seconds spent
  float glintTimer = 0.0f;
  float groundY = 0.0f;
  float fallSpeed = 0.0f;  // units per frame
  float spinAngle = 0.0f;  // radians about the vertical, for the drawing
  uint32_t flags = 0;      // bit 0x200: set and cleared by the scripts
};

extern Pickup PickupTable[kPickupCount];

void ResetPickups();
void ClearPickup(int n);
// quantity -1: the item's default; life -1: the item's lifetime. The slot,
// -1 when every slot holds a pickup that never expires.
int SpawnPickup(int item, int quantity, const Vec3& position, float life = -1.0f, int falling = 1);
void SetPickupPosition(int n, const Vec3& position);
// The character's item, when it carries one, falls from above its torso.
void DropPersoItem(int row);
bool IsPickupReachable(const Pickup& pickup);
void GereAllItems();
