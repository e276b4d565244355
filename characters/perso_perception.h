// What a computer-controlled character knows of the others: which classes
// are friends or enemies, the sight test (distance, cone and line of
// sight), the memory list of up to nine perceived characters that the
// 0.25 s pass refreshes and sorts by distance, the noises that tell nearby
// characters where another one is, and the look target of the head.
#pragma once

#include <cstdint>

struct Perso;

inline constexpr int kPerceptionLimit = 9;

enum PerceptionKind : int32_t {
  kPerceptionHeard = 1,
  kPerceptionSeen = 2,
  kPerceptionRemembered = 3,
};

// Values of the class relation table.
enum ClassRelation : int {
  kRelationUnknown = 0,  // a class outside the five
  kRelationFriend = 1,
  kRelationEnemy = 2,
  kRelationNeither = 3,
};

inline constexpr int kPersoClassCount = 5;
// Rows: the observer's class (HERO, DEAD, VAMP, SAIL, BOSS); columns: the
// other's.
extern const uint8_t PersoClassRelations[kPersoClassCount][kPersoClassCount];

// The table value for the classes of two rows.
int PersoClassRelation(int row, int other);
// 1 when `other` is an enemy of `row`: never while other has flag 0x20000
// or 0x40000.
int IsPersoEnemy(int row, int other);

// The results of the last MeasurePerception (and of ChooseLookTarget).
extern float PerceivedDistance;
extern int32_t PerceivedYaw;
extern int32_t PerceivedPitch;

// Every 0.25 s: each character with eyes ages its list, adds whom it sees
// and sorts the list by distance.
void UpdateAllPerception();
void AgePerception(int row);
// The entry of `other` (new or refreshed) from the last measurement; -1
// while the list holds nine entries.
int AddPerception(int row, int other, int kind);
// Distance of the two positions and yaw and pitch from the first's eye to
// the second's; all 0 when either has no eye.
void MeasurePerception(Perso* record, int other);
int IsPersoInSight(Perso* record, int other);
// 1 when either has no eye or an opaque face lies between the two eyes.
int IsSightBlocked(Perso* record, int other);
// The row the head looks at, -1 for none; its angles and distance are left
// in the measurement results.
int ChooseLookTarget(int row);
int HasLookTarget(int row);
