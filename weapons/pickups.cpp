// The pickups in the world; see pickups.h.
#include "weapons/pickups.h"

#include "characters/perso.h"
#include "characters/perso_services.h"
#include "fx/action_point_effects.h"
#include "math/collision/last_hit.h"
#include "math/collision/world_segment_queries.h"
#include "media/game/sound_manager.h"
#include "platform/random.h"
#include "resources/level/item_defs.h"
#include "shell/frame_state.h"
#include "weapons/inventory.h"
#include "weapons/shot_math.h"

#include <cmath>
#include <cstring>
#include <iterator>

// Runs the life of items lying in the world, held in this one fixed table whose index is the
// handle callers use. SpawnPickup fills a slot and finds the ground below it; GereAllItems then
// moves it per frame from falling to lying, and to taken once the hero is in reach. Taking adds
// the item to the inventory and keeps the slot for a short while before it is freed. Heights grow
// downward, so a larger y is lower. The life field counts down while a pickup lies and up once it
// is taken.
Pickup PickupTable[kPickupCount];
static_assert(std::size(PickupTable) == 50);

namespace {

// A pickup with this much life or more is not pushed out when the table is full.
constexpr float kNeverReused = 10000.0f;
constexpr float kGroundProbeAbove = 20.0f;
constexpr float kGroundProbeBelow = 2000.0f;
constexpr float kLyingSpeed = 4.0f;
constexpr float kFallAcceleration = 15.0f;  // units per frame, per second
constexpr float kReach = 75.0f;
constexpr float kReachAbove = 200.0f;
constexpr float kReachBelow = 25.0f;
constexpr float kDropHeight = 100.0f;
// The glint shows this far above the pickup.
constexpr float kGlintRise = 5.0f;
// The item that stays taken for good (it is in use).
constexpr int kItemKeptTaken = 49;
constexpr int kHeroTalksFlag = 0x8;
constexpr int kHeroLineItem = 1;

// A random number from 0 to 1, both ends included.
float Draw() { return float(platform::Rand()) / float(platform::kRandMax); }

// Compares the two zone letters and ignores what follows them.
bool SameZone(const char* a, const char* b) { return a[0] == b[0] && a[1] == b[1]; }

// The first free slot; when none is free, the one closest to expiring.
// Pickups that never expire are never pushed out: -1 then.
int ChooseSlot() {
  for (int i = 0; i < kPickupCount; ++i)
    if (PickupTable[i].state == kPickupFree) return i;
  int best = -1;
  for (int i = 0; i < kPickupCount; ++i) {
    const float life = PickupTable[i].life;
    // A life of 0 means no expiry, so it must be skipped here; otherwise it would win as the
    // smallest value.
    if (life == 0.0f || life >= kNeverReused) continue;
    if (best < 0 || life < PickupTable[best].life) best = i;
  }
  if (best >= 0) ClearPickup(best);
  return best;
}

// Called for a lying pickup that IsPickupReachable accepted, which is why HeroPerso can be used
// here without a null check.
void TakePickup(int n) {
  Pickup& p = PickupTable[n];
  GameSoundManager.PlaySound3D("Items/EFS_EFF_2_EFF_1", 50, p.position, 1);
  int quantity = p.quantity;
  if (p.kind == kItemReload) {
    // Reloads are scaled by difficulty: a quantity of 10 gives 30 at difficulty 0, 20 at 1 and 10
    // above that.
    if (Difficulty == 0) quantity *= 3;
    else if (Difficulty == 1) quantity *= 2;
  }
  AddToInventory(p.item, quantity);
  // A weapon gets a spoken line each time the flag allows it; other items about one time in four.
  if ((HeroPerso->flags & kHeroTalksFlag) && (p.kind == kItemWeapon || Draw() < 0.25f))
    SayRandomHeroLine(kHeroLineItem, p.item);
  for (int i = 0; i < kPickupCount; ++i)
    if (i != n && PickupTable[i].state == kPickupTaken) ClearPickup(i);
  // From here life counts the seconds since the taking, so what was left of the lying time must be
  // wiped.
  p.life = 0.0f;
  p.state = kPickupTaken;
}

}  // namespace

void ResetPickups() {
  for (Pickup& p : PickupTable) {
    p.state = kPickupFree;
    p.life = 0.0f;
  }
}

void ClearPickup(int n) {
  if (n >= 0 && n < kPickupCount) PickupTable[n].state = kPickupFree;
}

int SpawnPickup(int item, int quantity, const Vec3& position, float life, int falling) {
  // Tested before ChooseSlot, which may evict a pickup; a bad item must not cost another its slot.
  if (item < 0 || item >= kItemDefCount) return -1;
  const int n = ChooseSlot();
  if (n < 0) return -1;
  const ItemDef& def = ItemDefTable[item];
  Pickup& p = PickupTable[n];
  p.state = falling ? kPickupFalling : kPickupLying;
  p.kind = def.kind;
  p.item = item;
  p.quantity = quantity == -1 ? def.quantity : quantity;
  p.position = position;
  p.life = life == -1.0f ? def.lifetime : life;
  p.glintTimer = 2.0f + 8.0f * Draw();
  p.fallSpeed = 0.0f;
  p.spinAngle = 0.0f;
  // The probe starts 20 units above the position, so ground at exactly that height is still hit,
  // and ends 2000 below it.
  const Vec3 from{position.x, position.y - kGroundProbeAbove, position.z};
  const Vec3 to{position.x, position.y + kGroundProbeBelow, position.z};
  if (CollideSegment(&from, &to)) {
    p.groundY = LastHit.worldPoint.y;
    // The zone is the first two letters of the name of the object hit. For an empty name the
    // second letter is not read and the code stays empty.
    p.zoneCode[0] = LastHit.name[0];
    p.zoneCode[1] = LastHit.name[0] ? LastHit.name[1] : 0;
    p.zoneCode[2] = 0;
  } else {
    // Without ground the pickup rests where it was spawned: a falling one lands on its first
    // update with no speed and lies there.
    p.groundY = position.y;
    std::memcpy(p.zoneCode, "XX", 3);
  }
  return n;
}

void SetPickupPosition(int n, const Vec3& position) {
  if (n >= 0 && n < kPickupCount) PickupTable[n].position = position;
}

// The drop point is the torso, or the character's own position when there is no torso node, raised
// by 100 units. The life of -1 selects the item's own lifetime.
void DropPersoItem(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& c = PersoTable[row];
  if (c.item == -1) return;
  Vec3 at = c.position;
  if (Frame* torso = c.bodyNodes[kBodyNodeTorso]) at = shot::WorldPosition(torso);
  at.y -= kDropHeight;
  SpawnPickup(c.item, c.itemCount, at, -1.0f, 1);
}

bool IsPickupReachable(const Pickup& pickup) {
  const Perso* hero = HeroPerso;
  if (!hero || hero->life == 1) return false;
  if (!SameZone(pickup.zoneCode, hero->zoneCode)) return false;
  const float dx = pickup.position.x - hero->position.x;
  const float dz = pickup.position.z - hero->position.z;
  if (std::sqrt(dx * dx + dz * dz) > kReach) return false;
  // With the hero at y 0, a pickup is in reach from y -200 (above) to y 25 (below).
  return pickup.position.y >= hero->position.y - kReachAbove && pickup.position.y <= hero->position.y + kReachBelow;
}

void GereAllItems() {
  const float dt = float(LapTime);
  for (int n = 0; n < kPickupCount; ++n) {
    Pickup& p = PickupTable[n];
    switch (p.state) {
      case kPickupFalling:
        p.position.y += p.fallSpeed;
        if (p.position.y >= p.groundY) {
          GameSoundManager.PlaySound3D("Fx/EFS_MUSC_08_EFF_1", 100, p.position, 1);
          p.position.y = p.groundY;
          // Each landing reverses the speed and halves it. Landing at 12 gives -6, still above the
          // limit of 4, so it bounces; landing again at about 6 gives -3 and it lies.
          p.fallSpeed = -0.5f * p.fallSpeed;
          if (std::fabs(p.fallSpeed) <= kLyingSpeed) p.state = kPickupLying;
        } else {
          p.fallSpeed += kFallAcceleration * dt;
        }
        break;
      case kPickupLying:
        if (IsPickupReachable(p)) {
          TakePickup(n);
          // Leaves the case at once, so a pickup just taken neither glints nor has its new life
          // counted down.
          break;
        }
        p.glintTimer -= dt;
        if (p.glintTimer <= 0.0f) {
          // The first glint comes 2 to 10 seconds after the spawn, later ones 1 to 2 seconds
          // apart. The timer restarts even when the hero is in another zone and no effect is
          // shown.
          p.glintTimer = 1.0f + Draw();
          if (HeroPerso && std::strcmp(p.zoneCode, HeroPerso->zoneCode) == 0)
            StartActionPointFXAt("SHOWITEM", Vec3{p.position.x, p.position.y - kGlintRise, p.position.z}, p.zoneCode,
                                 "");
        }
        if (p.life > 0.0f) {
          p.life -= dt;
          // Freed in the same step that uses up the life, because a life left at exactly 0 would
          // read as one that does not expire.
          if (p.life <= 0.0f) ClearPickup(n);
        }
        break;
      case kPickupTaken:
        if (p.item == kItemKeptTaken) break;
        p.life += dt;
        if (p.life >= kPickupTakenTime) ClearPickup(n);
        break;
      default:
        break;
    }
  }
}
