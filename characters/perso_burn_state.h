// A character's body state: the flag groups growing back after they were
// shot away, the life regained while they do, and the pace of the fire
// effect on a burning character. Created when a character is bound to its
// type; the damage code starts regrowth and burning, and the scene drawing
// advances the state once per drawn frame, so a character out of view
// neither regrows nor burns down.
#pragma once

#include <cstdint>

class Frame;
struct Perso;

// A group growing back: its skeleton node swells from nothing (scale
// progress cubed) once the group has regained a fifth of its life.
struct RegrowNode {
  float progress = 0.0f;  // 0.001 at the start, 1.0 when complete
  float rate = 0.0f;      // progress per second
  Frame* frame = nullptr;
  int32_t group = -1;
  RegrowNode* next = nullptr;
};

struct PersoBurnState {
  PersoBurnState() = default;
  PersoBurnState(const PersoBurnState&) = delete;
  PersoBurnState& operator=(const PersoBurnState&) = delete;
  ~PersoBurnState();

  RegrowNode* freeNodes = nullptr;   // recycled before new ones are made
  RegrowNode* regrowing = nullptr;   // newest first
  float lifeCarry = 0.0f;            // a life point's fraction regained
  float fireTimer = 0.0f;            // seconds until the fire may start again
  int32_t lastFrame = -1;            // frame number last advanced
};

// The fire starts at most this often per character (seconds of drawn frames).
constexpr float kFireEffectPeriod = 3.0f;

// The group (just destroyed) starts growing back over `duration` seconds;
// it and the groups below it take no damage until it has. Regrowths of
// groups below it are dropped, their nodes at full size again.
void StartGroupRegrowth(PersoBurnState* state, Perso* perso, int group, float duration);
// 1 when the node's regrowth has just completed.
int StepRegrowNode(RegrowNode* node, Perso* perso, float dt);
// Once per frame number: the fire timer, regeneration (one life point a
// second while anything regrows) and the regrowth of every node.
void UpdatePersoBodyState(PersoBurnState* state, Perso* perso, float frameTime, int frameNumber);
// A burning hit: the fire effect (at most every 3 s) and the damage the
// fire shield lets through. Returns what the damage code reports.
int ApplyBurnDamage(PersoBurnState* state, Perso* perso, int row, float damage);
