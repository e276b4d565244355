// The AI's state machine: the 21 mode numbers, the per-character mode step
// and morale check that ManageMode runs every frame, the gate that decides
// whether a character may act, the targets it takes from its perception
// list, how it fights and picks one of its attacks, and how it takes cover
// at a hideout or an attack position.
#pragma once

struct Cachette;
struct Perso;

enum AiMode : int {
  kAiNone = 0,
  kAiIdle = 1,
  kAiOnTraject = 2,
  kAiFight = 5,
  kAiFlee = 6,
  kAiGotoHideout = 7,
  kAiPatrol = 8,
  kAiWalkTo = 9,
  kAiRunTo = 10,
  kAiHidden = 11,
  kAiInterpose = 12,
  kAiSurround = 13,
  kAiDodgeMove = 14,
  kAiDodgeAction = 15,
  kAiMoveThen = 16,
  kAiFirePosition = 17,
  kAiPathChase = 18,
  kAiDown = 19,
  kAiReturnToTraject = 20,
};

// AI kinds: none, autonomous, scripted.
enum AiKind : int { kAiKindNone = 0, kAiKindAutonomous = 1, kAiKindScripted = 2 };

// AI events (PersoEvent).
enum AiEvent : int {
  kAiEventCover = 1,
  kAiEventPosture = 2,
  kAiEventReload = 3,
  kAiEventReposition = 4,
  kAiEventAttackPosition = 5,
};

// One step of the mode machine of one character.
void UpdatePersoMode(int row);
// Every frame before the mode step of an autonomous character: the flight
// decision from morale and life.
void UpdateMorale(int row);
// 1 when the character may act this frame; otherwise it may start the
// transition back to a posture the AI acts in.
int PersoAIGate(int row);

// Targets from the perception list (the first suitable entry).
void ScanForEnemy(int row);
void ScanForEnemyInRadius(int row);
void ScanForAnyTarget(int row);
void SetPersoTarget(Perso* record, int entry, float timer);
// Nothing for a row -1 or a character that is not alive.
void PersoNoticeTarget(int row, int other, float timer);
int FindTargetEntry(const Perso* record);
void ChaseTargetEntry(Perso* record, int entry);
void FightStep(int row);
void FleeFightStep(int row);

// Attack choice.
int HasUsableAttack(int row);
int IsTargetInAttackRange(int row);
int HasEnabledAttack(int row);
void TryStartAttack(int row);
void TryStartHandAttack(int row);
void SelectCharacterAttack(int row, int attack);

// Cover.
int SeekCover(int row);
int SeekCoverWithFlag(int row, int flag);
void EnterHideout(int row);
int GoToAttackPosition(int row);
// The place becomes the character's (the old one given up) and its goal the
// way there.
void TakeCachette(int row, Cachette* c);

// The reaction of the characters around a shot's victim, and of the victim.
void AlertOnShot(int shooter, int victim);
