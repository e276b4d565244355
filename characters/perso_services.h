// What the shell asks of the characters: set-up of the hero's rows, the
// start-up loads and the small per-character operations of the game flow.
#pragma once

#include "characters/perso.h"

// Global objects created empty by InitGameManagers.
struct PersoTypeList {
  int blockSize = 10;
  int count = 0;
};
struct PersoFlagDefList {
  int count = 0;
};
class CharacterPointMap {
 public:
  virtual ~CharacterPointMap() = default;
};
// Created by the game's managers.
extern PersoTypeList* PersoType;
extern PersoFlagDefList* PersoFlagDefs;
extern CharacterPointMap* CharacterPointMapInstance;

// Shared with the hero's mouse look and aim: the left and right arm-aim
// words, cleared by the play-state reset.
extern int HeroArmAimWords[2];
extern int HeroMoveActionWord;
extern float MouseLookSpeeds[3];

void ResetAllPersoRows();
void ClearHeroState(int row);
void ResetPersoRecord(int row);
void PlacePerso(int row, const Vec3& position);
void ResetPersoAction(int row);
int StartPersoAction(int row, int action, float speed);
void AttachWeaponToNode(int row, const char* nodeName);
void HolsterWeapon();
// 1 when b is hostile to a: never while b has flag 0x20000 or 0x40000,
// else when the relation of the two is 2.
int IsPersoEnemy(int a, int b);
extern uint8_t PersoRowRelations[kPersoCount][kPersoCount];
int IsPersoPresent(const Perso* record);
void SayRandomHeroLine(int situation, int count);

// What the collision passes ask of a character.
int CheckPersoPosValid(int row);
// Sets the falling flag and remembers where the fall began.
void StartPersoFall(int row, int mode);
// Requests an action; 1 started, 0 not started, or the running priority
// when that is higher than the action's.
int SetPersoAction(int row, int action, float speed);
// The next point towards goal on the character's path.
Vec3 ChoosePathTraject(int row, const Vec3& goal, int mode, int steps);
// Where the hero's feet meet the floor point under orientation q.
Vec3* PlaceCollisionProbes(Vec3* out, const Vec3& floorPoint, const Quaternion& q);
void UpdateHeroAimChains();
void ApplyHeroArmAim();
void ApplyHeroAimRotations();

void LoadPersoFlagDefs();
void LoadPersoDefs();
void LoadPerso(int row, const char* definitionName, const char* instanceName);
// The loading of a named row from its definition file (model, animations,
// attacks) lives with the resource loaders, which the game installs here;
// without it LoadPerso only names the row.
using PersoDefinitionLoader = void (*)(int row);
void SetPersoDefinitionLoader(PersoDefinitionLoader loader);
