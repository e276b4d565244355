// The hero's action key: a finishing blow on a lying enemy when one is in
// reach (with its own camera placed around the victim), a repulse of a
// near enemy, or the use command on what lies in front.
#include "characters/action_table.h"
#include "characters/hero_aim_recenter.h"
#include "characters/perso.h"
#include "characters/perso_moves.h"
#include "characters/perso_placement.h"
#include "characters/perso_services.h"
#include "characters/perso_states.h"
#include "math/angles.h"
#include "math/collision/last_hit.h"
#include "math/collision/world_segment_queries.h"
#include "math/frame.h"
#include "platform/random.h"
#include "resources/scene/mesh_object.h"
#include "shell/game/hero_input.h"
#include "shell/frame_state.h"
#include "view/camera_setup.h"
#include "weapons/hero_use_action.h"

#include <cmath>

// Decides what the action key does and carries out the finishing blow. HeroActionKey tries a
// finishing target first, then a repulse, then the use command, and at most one of them runs.
// StartCloseAttack tests everything it can before it touches the hero, moves him to the attack's
// reach, tests the new spot again, and only then starts the animation and the camera. The camera
// frame lives here because the chosen view is handed over by address.
Frame CloseAttackCamera;

namespace {

constexpr int kStickAttackKind = 2;
constexpr int kMaxCloseAttackPriority = 55;
constexpr float kRepulseDistance = 150.0f;
constexpr float kReachHeight = 20.0f;
constexpr int kReachSamples = 25;
// 25 samples at steps of 0.04 cover the path from 0 to 0.96, so the end point itself is not
// probed.
constexpr float kReachStep = 0.04f;
constexpr float kFloorProbeLength = 200.0f;
constexpr int kCameraTries = 100;

// The frame that places the character's model.
Frame* BodyFrame(Perso& p) { return &p.model.frame; }

// World position of skeleton node i; the character's position without it.
Vec3 NodePoint(Perso& p, size_t i) {
  Vec3 at = p.position;
  if (i < p.model.nodes.size() && p.model.nodes[i])
    GetWorldPosition(&at, &p.model.nodes[i]->frame);
  return at;
}

// Rand values from 0 to 32767 give 0 to 1, both ends included.
float RandomUnit() { return static_cast<float>(platform::Rand()) / 32767.0f; }

// One camera offset in the hero's frame, drawn at random around the victim.
Vec3 DrawCameraOffset() {
  const float a = 100.0f + 150.0f * RandomUnit();
  const float b = 100.0f + 150.0f * RandomUnit();
  const float c = 50.0f + 130.0f * RandomUnit();
  // The cast cuts toward zero: 0.3 gives -2.4 and so -2, and anything under 0.125 gives 0. Exactly
  // 1 gives -8, which has no case and shares the default with 0.
  const int k = static_cast<int>(-8.0f * RandomUnit());
  switch (k) {
    case -7: return {0.0f, -25.0f, -15.0f};
    case -6:
    case -2: return {-a, -c, b};
    case -5:
    case -1: return {a, -c, b};
    case -4: return {-a, -c, -b};
    case -3: return {a, -c, -b};
    default: return {0.0f, -c, -b};
  }
}

}  // namespace

// Passes only if the heights differ by at most 20, the lines between the first three matching
// skeleton nodes are clear, and there is even floor all along the way.
int CanReachForCloseAttack(int a, int b) {
  if (!ValidPersoRow(a) || !ValidPersoRow(b)) return 0;
  Perso& pa = PersoTable[a];
  Perso& pb = PersoTable[b];
  if (std::fabs(pa.position.y - pb.position.y) > kReachHeight) return 0;
  for (size_t i = 0; i < 3; ++i) {
    const Vec3 from = NodePoint(pa, i);
    const Vec3 to = NodePoint(pb, i);
    if (IsSegmentBlocked(&from, &to)) return 0;
  }
  Vec3 path;
  Vec3Sub(&path, pb.position, pa.position);
  float startDrop = 0.0f;
  for (int k = 0; k < kReachSamples; ++k) {
    Vec3 at, step;
    Vec3Add(&at, pa.position, *Vec3Scale(&step, path, kReachStep * static_cast<float>(k)));
    // Y grows downward, so adding to it probes below the sample point. No floor within 200 units
    // means a gap, and the victim is out of reach.
    const Vec3 below{at.x, at.y + kFloorProbeLength, at.z};
    if (!CollideSegment(&at, &below)) return 0;
    const float drop = LastHit.worldPoint.y - at.y;
    // Later drops are compared with the first one, not with zero. With a first drop of 90, a drop
    // of 105 passes and one of 115 fails.
    if (k == 0)
      startDrop = drop;
    else if (std::fabs(drop - startDrop) > kReachHeight)
      return 0;
  }
  return 1;
}

// Draws offsets until the candidate sees both the victim and the hero, 100 tries at most. If none
// is clear, the last one drawn is used, so a camera is placed in any case. The frame takes the
// hero's orientation.
void PlaceCloseAttackCamera(const Vec3& victimPosition) {
  if (!HeroPerso) return;
  Perso& hero = *HeroPerso;
  Frame* heroFrame = BodyFrame(hero);
  Vec3 heroNode = NodePoint(hero, 0);
  // The torso is the better point to keep in view; node 0, or the hero's position, serves when
  // there is no torso node.
  if (hero.bodyNodes[kBodyNodeTorso]) GetWorldPosition(&heroNode, hero.bodyNodes[kBodyNodeTorso]);
  Vec3 candidate = victimPosition;
  for (int i = 0; i < kCameraTries; ++i) {
    Vec3 offset;
    FrameRotateToWorld(&offset, heroFrame, DrawCameraOffset());
    Vec3Add(&candidate, victimPosition, offset);
    if (!IsSegmentBlockedTwoSided(&candidate, &victimPosition) && !IsSegmentBlockedTwoSided(&candidate, &heroNode))
      break;
  }
  Quaternion orientation;
  FrameGetOrientation(&orientation, heroFrame, WorldFrame());
  FrameSetPosition(&CloseAttackCamera, WorldFrame(), candidate);
  FrameSetOrientation(&CloseAttackCamera, WorldFrame(), orientation);
  FrameSetScale(&CloseAttackCamera, WorldFrame(), 1.0f);
  ShowCameraAtFrame(&CloseAttackCamera);
}

void StartCloseAttack(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  // The hold flag is set when a blow starts, so pressing the key again cannot start a second one
  // while it lasts.
  if (!(p.flags & kPersoFlagHasStickAttack) || (p.flags & kPersoFlagStickHold)) return;
  const int t = p.finishingTarget;
  if (!ValidPersoRow(t) || p.actionPriority > kMaxCloseAttackPriority) return;
  Perso& target = PersoTable[t];
  if (!IsPersoPresent(&target) || (target.flags & kPersoFlagDead)) return;
  if (FindSeenEntry(&p, t) == -1) return;
  if (!CanReachForCloseAttack(row, t)) return;
  if (target.posture != 1 || !TestPersoStateSet2(&target)) return;
  // Height is left out of the distance, since CanReachForCloseAttack has already limited it: 30
  // across and 40 deep give 50.
  const float dx = target.position.x - p.position.x;
  const float dz = target.position.z - p.position.z;
  const int attack = FindPersoAttack(row, kStickAttackKind, std::sqrt(dx * dx + dz * dz));
  if (attack == -1) return;

  // The heading is set before the offset is worked out, because the offset is turned by the hero's
  // body frame.
  GetYawPitch(p.position, target.position);
  RecenterHeroAim(1);
  SetPersoHeading(row, LastYaw);

  // Stand the attack's reach in front of the victim, or not at all.
  const Vec3 saved = p.position;
  Vec3 offset, place;
  // Subtracting the offset puts the hero on the positive z side of the victim: with a reach of 80
  // and an unturned body he stands at the victim's z plus 80.
  FrameRotateToWorld(&offset, BodyFrame(p), Vec3{0.0f, 0.0f, -p.attacks[attack].reach});
  SetPersoPosition(row, *Vec3Sub(&place, target.position, offset));
  // The first test was made from the old position, so the new one needs its own. On failure the
  // position is put back but the new heading stays.
  if (!CanReachForCloseAttack(row, t)) {
    SetPersoPosition(row, saved);
    return;
  }
  SetPersoStanding(t, 0);
  target.reactionWord = 0;
  StartPersoAction(row, p.attacks[attack].animation, 1.0f);
  PlaceCloseAttackCamera(target.position);
  p.flags |= kPersoFlagInvulnerable | kPersoFlagStickHold;
  // Also shuts off the F1 to F4 actions in GameKeyDown, which ask for hero control.
  HeroControlEnabled = 0;
  p.currentAttack = attack;
  p.attackTimer = 0.0f;
}

void HeroActionKey() {
  if (!HeroPerso) return;
  Perso& hero = *HeroPerso;
  // A finishing target claims the key even when StartCloseAttack refuses, so no repulse or use
  // follows.
  if (hero.finishingTarget != -1) {
    StartCloseAttack(HeroRow);
    return;
  }
  // Keeps the loop inside the perception array when the count is larger than the array.
  const int count = hero.perceptionCount < kPerceptionMax ? hero.perceptionCount : kPerceptionMax;
  for (int i = 0; i < count; ++i) {
    const PerceptionEntry& e = hero.perception[i];
    if (!ValidPersoRow(e.row)) continue;
    const Perso& other = PersoTable[e.row];
    // The first entry that fits is enough, not the nearest one. Enemies that are dead or lying
    // down are passed over.
    if (IsPersoEnemy(HeroRow, e.row) && e.distance < kRepulseDistance && other.posture != 1 &&
        !(other.flags & kPersoFlagDead) && other.stateCode != A_LAY) {
      SetPersoAction(HeroRow, A_REPULSE, 1.0f);
      return;
    }
  }
  HeroUseObjAction();
}
