// The 138 character actions: name (the key animation files and scripts name
// the action by), kind bits and priority, indexed by action id.
#pragma once

#include <array>
#include <cstdint>

struct ActionEntry {
  const char* name;
  int32_t kind;
  int32_t priority;
};

constexpr int kActionTableSize = 138;
// Kind bits.
constexpr int32_t kActionMoves = 4;      // the action moves the character
constexpr int32_t kActionFullBody = 16;  // no upper-body action beside it

// Action ids named in code.
enum ActionId : int32_t {
  A_STAT = 0,
  A_WALK = 1,
  A_RUN = 2,
  A_BACK = 3,
  A_LEFT = 4,
  A_RIGHT = 5,
  A_SHOOT = 6,
  A_IMPACT = 7,
  A_DEADING = 8,
  A_FLYSTATY = 11,
  A_STRAFE_LEFT = 15,
  A_STRAFE_RIGHT = 16,
  A_DEGAINE = 17,
  A_GETUP = 18,
  A_RENGAINE = 19,
  A_GETDOWN = 20,
  A_IMPACT_HD = 21,
  A_IMPACT_VT = 22,
  A_IMPACT_SC2 = 24,
  A_IMPACT_BG = 25,
  A_IMPACT_BD = 26,
  A_IMPACT_JG1 = 27,
  A_IMPACT_JD2 = 30,
  A_IMPACT_MEU = 31,
  A_STARTWALK = 32,
  A_STARTRUN = 33,
  A_FALL = 37,
  A_LAND = 38,
  A_HIGHLAND = 39,
  A_ENDWALK_L = 40,
  A_ENDWALK_R = 41,
  A_JUMP = 42,
  A_SHOOT_1 = 44,
  A_SHOOT_3 = 46,
  A_COMPLOTE = 47,
  A_COMPLOTE_1 = 48,
  A_COMPLOTE_2 = 49,
  A_ENDRUN_L = 60,
  A_ENDRUN_R = 61,
  A_STARTBACKRUN = 62,
  A_BACKRUN = 63,
  A_ENDBACKRUN_L = 64,
  A_ENDBACKRUN_R = 65,
  A_STARTBACK = 66,
  A_ENDBACK_L = 67,
  A_ENDBACK_R = 68,
  A_WALK_1 = 71,
  A_SHOOT_4 = 72,
  A_SHOOT_9 = 77,
  A_STAT_1 = 78,
  A_STAT_2 = 79,
  A_ENDSTRAFE_LEFT = 81,
  A_ENDSTRAFE_RIGHT = 82,
  A_STICK = 83,
  A_STICK_4 = 87,
  A_DODGE_L = 88,
  A_DODGE_R = 89,
  A_DODGE_F = 90,
  A_DODGE_B = 91,
  A_LINK_0 = 92,
  A_LINK_9 = 101,
  A_GO_0 = 102,
  A_GO_9 = 111,
  A_ESCAPE = 112,
  A_HIDE_UP = 113,
  A_START_HIDE_UP = 114,
  A_END_HIDE_UP = 115,
  A_HIDE_DOWN = 116,
  A_START_HIDE_DOWN = 117,
  A_END_HIDE_DOWN = 118,
  A_IMPACT_EXPLO = 130,
  A_RELOAD = 132,
  A_LAY = 133,
  A_STICKUP = 134,
  A_STARTRELOAD = 135,
  A_ENDRELOAD = 136,
  A_REPULSE = 137,
};

extern const std::array<ActionEntry, kActionTableSize> ActionTable;

// Kind bits of an action id; 0 for an id outside the table.
int32_t ActionKind(int action);
// First id whose name equals text exactly; -1 when none.
int FindActionIdByName(const char* text);
// Upper-cases text in place, then the first id whose name equals it ignoring
// case; -1 when none or when text is null.
int FindActionByName(char* text);
