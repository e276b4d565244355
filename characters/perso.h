// The character records: the 64-row PersoTable (row 0 is the hero), what
// each record holds and the trajectory players. Every other part of the
// game names these fields; their order, widths and reset values are kept
// here in one place (ResetPersoRecord writes the reset values).
#pragma once

#include "characters/hero_state.h"
#include "characters/perso_light_memory.h"
#include "math/frame.h"
#include "math/vec.h"
#include "resources/scene/mesh_object.h"
#include "weapons/motion_record.h"

#include <cstdint>

struct FootEffectState;
struct Material;
struct Cachette;
class RazoveDraw;
struct BodyImpactFile;
struct PersoFlagState;
struct PersoBurnState;
class LaserInstance;
struct PersoAmmo;

constexpr int kPersoCount = 64;
constexpr int kTrajectoryPlayerCount = 100;
constexpr int kPerceptionMax = 10;
constexpr int kPostureGroupCount = 30;
constexpr int kPersoActionCount = 138;  // the ActionTable's length
constexpr int kMaxPersoAttacks = 45;
constexpr int kPersoNameSize = 32;
constexpr int kPersoFaceStateCount = 900;
constexpr int kBodyPartLifeCount = 24;
constexpr int kBodyNodeCount = 8;

// Flag word bits.
constexpr uint32_t kPersoFlagDrawn = 0x2;
constexpr uint32_t kPersoFlagDead = 0x4;
// Set when the character was placed or landed (the collision passes and
// the pickups test it).
constexpr uint32_t kPersoFlagLanded = 0x8;
// Bits 0x10 to 0x80 choose the collision sweep and ground step; 0x10 is
// also set while a trajectory player moves the character, 0x40 while it
// jumps, 0x80 while it lies (and keeps it out of the push-out).
constexpr uint32_t kPersoFlagFreeSweep = 0x10;
constexpr uint32_t kPersoFlagFalling = 0x20;
constexpr uint32_t kPersoFlagZoneOnly = 0x40;
constexpr uint32_t kPersoFlagJumping = 0x40;
constexpr uint32_t kPersoFlagNoSweep = 0x80;
constexpr uint32_t kPersoFlagLying = 0x80;
constexpr uint32_t kPersoFlagRemoved = 0x100;  // out of play
constexpr uint32_t kPersoFlagRunning = 0x200;
constexpr uint32_t kPersoFlagMarkedForRemoval = 0x400;
constexpr uint32_t kPersoFlagBusy = 0x800;
constexpr uint32_t kPersoFlagSpeaking = 0x2000;
constexpr uint32_t kPersoFlagInvulnerable = 0x4000;
constexpr uint32_t kPersoFlagSampleLink = 0x8000;
constexpr uint32_t kPersoFlagScriptMark = 0x10000;
// Not a valid enemy for the perception (0x40000 also walks with A_WALK_1).
constexpr uint32_t kPersoFlagNotEnemy = 0x20000;
constexpr uint32_t kPersoFlagNotEnemyWalk1 = 0x40000;
constexpr uint32_t kPersoFlagPlayer = 0x80000;
// The ballistic move runs; the collision holds such a character in the air.
constexpr uint32_t kPersoFlagFrozenInAir = 0x100000;
constexpr uint32_t kPersoFlagHasStickAttack = 0x200000;
constexpr uint32_t kPersoFlagStickHold = 0x400000;
constexpr uint32_t kPersoFlagStrafeMove = 0x800000;
// Cleared when a character of CLASS "DEAD" is loaded by a script.
constexpr uint32_t kPersoFlagNotDeadClass = 0x1000000;
constexpr uint32_t kPersoFlagAnimFrozen = 0x2000000;
constexpr uint32_t kPersoFlagsDefault = kPersoFlagNotDeadClass | kPersoFlagScriptMark | kPersoFlagDrawn;
// Bits 0x10 to 0x40 of the collision passes, cleared when a character lies.
constexpr uint32_t kPersoFlagsMoving = kPersoFlagFreeSweep | kPersoFlagFalling | kPersoFlagZoneOnly;

// The heading words: bits 0-11 pitch, bits 12-23 yaw, 4096 units a turn.
constexpr uint32_t kHeadingYawMask = 0xFFF000;

// Actions of a fall and its two landings.
constexpr int kActionFalling = 37;
constexpr int kActionLandLow = 38;
constexpr int kActionLandHigh = 39;

// The class names of the CLASS key, by classId.
enum PersoClass : int32_t {
  kPersoClassUnknown = -1,
  kPersoClassHero = 0,
  kPersoClassDead = 1,
  kPersoClassVamp = 2,
  kPersoClassSail = 3,
  kPersoClassBoss = 4,
};

// What a character hears, sees and remembers.
struct PerceptionEntry {
  float distance = 0.0f;
  int32_t row = -1;
  int32_t kind = 0;  // 1 heard, 2 seen, 3 remembered
  uint32_t angles = 0;  // packed as headingWord
  float memoryLeft = 0.0f;  // seconds
};

// One attack of a character, from an ATTACK_<i> section of its definition.
struct PersoAttack {
  int32_t selected = 0;  // 1 once read
  int32_t group = 0;
  int32_t animation = -1;  // action id
  int32_t type = -1;       // index of AttackTypeNames
  int32_t fireFrame = 0;
  int32_t bullet = 0;  // row of the bullet definitions
  int32_t damage = 0;
  float perfectDistance = 0.0f;
  float minDistance = 0.0f;
  float maxDistance = 0.0f;
  float reach = 0.0f;  // STICK attacks only
  int32_t endAnimation = -1;
  int32_t fireFrequency = 0;
  int32_t moveFrequency = 0;
  Frame* frame = nullptr;  // skeleton node of the attack, none when unnamed
};

// The skeleton nodes a character keeps, in bodyNodes order.
enum PersoBodyNode : int {
  kBodyNodeEye = 0,
  kBodyNodeTorso = 1,
  kBodyNodeHead = 2,
  kBodyNodeMouth = 3,
  kBodyNodeRightArm = 4,
  kBodyNodeHeart = 5,
  kBodyNodeLeftFoot = 6,
  kBodyNodeRightFoot = 7,
};

struct Perso {
  Perso();
  Perso(const Perso&) = delete;
  Perso& operator=(const Perso&) = delete;

  int32_t row;
  char instanceName[kPersoNameSize] = {};
  char definitionName[kPersoNameSize] = {};
  int32_t classId = 0;
  char zoneCode[3] = {'X', 'X', 0};
  int32_t floorObjectIndex = -1;
  char floorObjectName[kPersoNameSize] = {};
  int32_t modelSlot = -1;
  uint32_t flags2 = 0;
  // Primary action (ActionTable id) and its animation; upper-body action.
  float actionBlend = 0.0f;
  float actionStartFrame = 0.0f;
  float actionTime = 0.0f;
  int32_t posture = 0;
  int32_t stateCode = 0;
  int32_t actionPriority = 0;
  int32_t actionAnimSerial = -1;
  float actionLength = 0.0f;
  float upperBlend = 0.0f;
  int32_t upperAction = -1;
  float upperTime = 0.0f;
  float upperStartFrame = 0.0f;
  float upperLength = 0.0f;
  float prevActionTime = 0.0f;
  float prevUpperTime = 0.0f;
  int32_t prevUpperAction = 0;
  int32_t prevPosture = 0;
  int32_t prevAction = 0;
  // The slot of each (posture group, action id), -1 for none.
  int32_t animHandles[kPostureGroupCount][kPersoActionCount];
  int32_t actionOnceFlag = 0;
  int32_t attackDone = 0;
  int32_t modelScaleOn = 0;
  float modelScale = 1.0f;
  float headPitch = 0.0f;
  float headYaw = 0.0f;
  float strafeAngle = 0.0f;
  float strafeSpeed = 0.0f;
  uint32_t attackCount = 0;
  int32_t currentAttack = -1;
  PersoAttack attacks[kMaxPersoAttacks];
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec3 previousPosition{0.0f, 0.0f, 0.0f};
  int32_t shadow = 1;
  Vec3 fallVector{0.0f, 0.0f, 0.0f};
  float speedRot = 0.5f;
  float heading = 0.0f;
  uint32_t previousHeadingWord = 0;
  uint32_t headingWord = 0;
  int32_t currentWeapon = -1;
  int32_t defaultWeapon = 0;
  int32_t aiKind = 1;
  int32_t patrolTraject = -1;
  int32_t patrolPoint = 0;
  int32_t patrolPointCount = 0;
  float turnHold = 0.0f;
  int32_t pushedBy = -1;
  float colRadius = 30.0f;
  Vec3 inputMove{0.0f, 0.0f, 0.0f};
  float inputMoveScale = 1.0f;
  uint32_t flags = kPersoFlagsDefault;
  int32_t aiMode = 1;
  int32_t notHeroClass = -1;
  int32_t item = -1;
  int32_t itemCount = 0;
  int32_t scriptMarkWord = 1;
  float targetMarkerTime = 0.0f;
  int32_t targetRow = -1;
  int32_t targetEntry = -1;
  uint32_t targetAngles = 0;
  float targetDistance = 0.0f;
  float aiTimer = 5.0f;
  float timeMemory = 8.0f;
  uint32_t perceptionCount = 0;
  PerceptionEntry perception[kPerceptionMax];
  int32_t life = 0;  // 0 free row, 1 dead body, above 1 alive
  int32_t lifeMax = 0;
  float deadBodyTime = 6.0f;
  uint16_t doorBits = 0;
  uint16_t hideWeight = 70;
  int32_t lastAttackerRow = -1;
  int32_t canAttack = 1;
  int32_t canWalk = 1;
  float replanPeriod = 2.5f;
  float replanTimer = 2.5f;
  int32_t gaGetDown = -1;
  int32_t gaGetUp = -1;
  float layTime = 5.0f;
  float lyingTime = 0.0f;
  float hideTime = 0.0f;
  float hideDuration = 5.0f;
  int32_t mayFlee = 1;
  int32_t pathAllowed = 1;
  int32_t forcedCover = 0;
  int32_t fleeEnabled = 1;
  uint16_t maxHides = 3;
  uint16_t hidesUsed = 0;
  uint16_t maxMorale = 75;
  uint16_t morale = 75;
  uint16_t moraleStep = 7;
  int32_t alreadyCounted = 0;
  int32_t noGauge = 0;
  int32_t finishingTarget = -1;
  int32_t floorRandomBit = 0;
  Vec3 hideoutPosition{0.0f, 0.0f, 0.0f};
  int32_t zoneAttachment = -1;
  int32_t mode12FirstRow = -1;
  int32_t mode12Moving = 0;
  int32_t mode12SecondRow = -1;
  int32_t pathBound = 0;
  int32_t pathActive = 0;
  int32_t pathDirection = 1;
  int32_t pathTraject = -1;
  int32_t pathExitPoint = 0;
  int32_t pathPoint = 0;
  Vec3 lastReachedPoint{0.0f, 0.0f, 0.0f};
  int32_t mode8Option = 0;
  float mode8Radius = 0.0f;
  int32_t surroundKey = -1;
  int32_t surroundNotice = 1;
  int32_t surroundSlot = -1;
  int32_t modeAfterMove = 1;
  int32_t mayDodge = 1;
  int32_t opponentRow = -1;
  int32_t aiAllowed = 1;
  // Per posture group 1 when the AI may act in it (it has a walk, run or
  // escape animation).
  int32_t postureAiFlags[kPostureGroupCount] = {};
  float viewDistance = 800.0f;
  uint32_t fieldOfView = 2000;
  // The alpha the scripts last gave the model (its materials show 1 - alpha).
  float modelAlpha = 0.0f;
  Vec3 moveTarget{0.0f, 0.0f, 0.0f};
  int32_t viaPath = 0;
  Vec3 finalDestination{0.0f, 0.0f, 0.0f};
  // Model faces: 1 present (hittable and drawn), 0 removed.
  uint8_t meshStateFlags = 0;
  int32_t faceCount = 0;
  uint8_t faceStates[kPersoFaceStateCount];
  int32_t bodyPartLife[kBodyPartLifeCount] = {};
  int32_t speechActive = 0;
  int32_t speechId = 0;
  float speechTime = 0.0f;  // seconds left; negative: no limit
  // The ballistic move (jumps and falls), stepped while flag 0x100000 is set.
  MotionRecord ballisticMove;
  // The skinned model (its first node is the root bone) and the second
  // instance, whose second node carries the mesh hits and effects use.
  MeshObject model;
  MeshObject secondModel;
  Frame placement;
  Cachette* aiPoint = nullptr;
  Frame* bodyNodes[kBodyNodeCount] = {};
  Material* envMaterial = nullptr;
  Vec3 lastHitPoint{0.0f, 0.0f, 0.0f};
  // What the character type gave it (owned, except the hit table).
  RazoveDraw* drawStyle = nullptr;
  BodyImpactFile* impactBody = nullptr;
  FootEffectState* footImpact = nullptr;
  int32_t invisibleMark = 0;
  PersoFlagState* flagState = nullptr;
  PersoBurnState* burnState = nullptr;
  LaserInstance* laserFx = nullptr;
  PersoAmmo* ammo = nullptr;
  float actionRayShield = 0.0f;
  float fireShield = 0.0f;
  // Lights that light the character, faded in and out by the light choice.
  PersoLightMemory lightMap;

  // Words of other subsystems that are not part of the record above.
  // Collision: lengths scale with sizeFactor (1.0 normal); the state is 3
  // for a resting character; the foot effects run while footstepsEnabled
  // (set with the foot state by the type binding, cleared with it).
  float sizeFactor = 1.0f;
  int32_t collisionState = 0;
  int32_t footstepsEnabled = 0;
  // Wall steering: seconds left of the current avoidance, and the side to
  // turn to when the target is dead ahead (non-zero: left).
  float avoidanceTimer = 0.0f;
  int32_t preferredTurnSide = 0;
  // Hero controls: the close-combat timer, the shot word the fire control
  // clears, the reaction word a finishing blow clears on its victim and the
  // weapon flags the inventory selection clears.
  float attackTimer = 0.0f;
  int32_t shotWord = 0;
  int32_t reactionWord = 0;
  int32_t weaponFlags = 0;
  // The camera's offset from the hero (neutral (0, -400, 0)) and the value
  // the camera modes read, both read by the hero input.
  Vec3 viewOffset{0.0f, -400.0f, 0.0f};
  float cameraModeValue = 0.0f;
};

// One trajectory player: moves a camera, a character or a level object
// along a trajectory in game time, segment by segment between its points.
struct TrajectoryPlayer {
  int32_t active = 0;
  int32_t mode = 0;       // bit 4: relative to the reference placement
  int32_t smoothing = 0;  // chase the interpolated placement
  float positionRate = 0.0f, orientationRate = 0.0f, focalRate = 0.0f;
  int32_t hold = 0;  // the segment does not interpolate; its end keys come at its end
  int32_t kind = 0;  // 1 camera, 2 character, 3 level object
  int32_t target = -1;
  int32_t trajectory = -1;  // TrajectTable row
  int32_t currentPoint = 0;
  int32_t pointCount = 0;
  float speed = 1.0f;
  float segmentDuration = 0.0f;  // seconds
  float elapsed = 0.0f;
  int32_t loopsLeft = 0;  // -1 endless
  Vec3 startPosition{0.0f, 0.0f, 0.0f}, currentPosition{0.0f, 0.0f, 0.0f}, endPosition{0.0f, 0.0f, 0.0f};
  Quaternion startOrientation{0.0f, 0.0f, 0.0f, 1.0f}, currentOrientation{0.0f, 0.0f, 0.0f, 1.0f},
      endOrientation{0.0f, 0.0f, 0.0f, 1.0f};
  // The focal value and the second scalar of the keys.
  float startFocal[2] = {0.0f, 0.0f}, currentFocal[2] = {0.0f, 0.0f}, endFocal[2] = {0.0f, 0.0f};
  // A relative camera's placement before the player took it.
  Vec3 savedPosition{0.0f, 0.0f, 0.0f};
  Quaternion savedOrientation{0.0f, 0.0f, 0.0f, 1.0f};
  float savedFocal[2] = {0.0f, 0.0f};
  // The world placement of the reference frame given at the start.
  Vec3 referencePosition{0.0f, 0.0f, 0.0f};
  Quaternion referenceOrientation{0.0f, 0.0f, 0.0f, 1.0f};
};

extern Perso PersoTable[kPersoCount];
// True for a row of PersoTable (0 is the hero's).
inline bool ValidPersoRow(int row) { return row >= 0 && row < kPersoCount; }
extern TrajectoryPlayer TrajectoryPlayers[kTrajectoryPlayerCount];

extern Perso* HeroPerso;
extern Perso* ControlledPerso;
extern int HeroRow;
