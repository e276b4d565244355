// The action names of the scripts' action operands, by position.
#include "script/script_action_names.h"

// Maps the action positions stored in scripts to names, and names back to positions. The order is
// part of the script format: inserting or moving an entry would make existing scripts play other
// actions, so "A_RUN" has to stay at position 2. The array must also be filled completely, because
// a shorter list would leave null pointers at its end, which the search below cannot compare.
const std::array<const char*, kScriptActionNameCount> ScriptActionNames = {
    "A_STAT", "A_WALK", "A_RUN", "A_BACK", "A_LEFT", "A_RIGHT", "A_SHOOT", "A_IMPACT", "A_DEADING", "A_DEAD",
    "A_FLYSTART", "A_FLYSTATY", "A_FLYY", "A_FLYSHOOT", "A_FLYLAND", "A_STRAFE_L", "A_STRAFE_R", "A_DEGAINE",
    "A_GETUP", "A_RENGAINE", "A_GETDOWN", "A_IMPACT_HD", "A_IMPACT_VT", "A_IMPACT_SC1", "A_IMPACT_SC2",
    "A_IMPACT_BG", "A_IMPACT_BD", "A_IMPACT_JG1", "A_IMPACT_JG2", "A_IMPACT_JD1", "A_IMPACT_JD2",
    "A_IMPACT_MEU", "A_STARTWALK", "A_STARTRUN", "A_TRIOMPHE", "A_ROLL", "A_ROLLBACK", "A_FALL", "A_LAND",
    "A_HIGHLAND", "A_ENDWALK_L", "A_ENDWALK_R", "A_JUMP", "A_LONGJUMP", "A_SHOOT_1", "A_SHOOT_2", "A_SHOOT_3",
    "A_COMPLOTE", "A_COMPLOTE_1", "A_COMPLOTE_2", "A_USER", "A_USER_1", "A_USER_2", "A_USER_3", "A_USER_4",
    "A_USER_5", "A_USER_6", "A_USER_7", "A_USER_8", "A_USER_9", "A_ENDRUN_L", "A_ENDRUN_R", "A_STARTBACKRUN",
    "A_BACKRUN", "A_ENDBACKRUN_L", "A_ENDBACKRUN_R", "A_STARTBACK", "A_ENDBACK_L", "A_ENDBACK_R",
    "A_STARTSHOOT", "A_ENDSHOOT", "A_WALK_1", "A_SHOOT_4", "A_SHOOT_5", "A_SHOOT_6", "A_SHOOT_7", "A_SHOOT_8",
    "A_SHOOT_9", "A_STAT_1", "A_STAT_2", "A_USER_10", "A_ENDSTRAFE_L", "A_ENDSTRAFE_R", "A_STICK",
    "A_STICK_1", "A_STICK_2", "A_STICK_3", "A_STICK_4", "A_DODGE_L", "A_DODGE_R", "A_DODGE_F", "A_DODGE_B",
    "A_LINK_0", "A_LINK_1", "A_LINK_2", "A_LINK_3", "A_LINK_4", "A_LINK_5", "A_LINK_6", "A_LINK_7",
    "A_LINK_8", "A_LINK_9", "A_GO_0", "A_GO_1", "A_GO_2", "A_GO_3", "A_GO_4", "A_GO_5", "A_GO_6", "A_GO_7",
    "A_GO_8", "A_GO_9", "A_ESCAPE", "A_HIDE_UP", "A_START_HIDE_UP", "A_END_HIDE_UP", "A_HIDE_DOWN",
    "A_START_HIDE_DOWN", "A_END_HIDE_DOWN", "A_IMPACT_0", "A_IMPACT_1", "A_IMPACT_R", "A_IMPACT_R_0",
    "A_IMPACT_R_1", "A_IMPACT_L", "A_IMPACT_L_0", "A_IMPACT_L_1", "A_IMPACT_B", "A_IMPACT_B_0",
    "A_IMPACT_B_1", "A_IMPACT_EXPLO", "A_IMPACT_REPULSE", "A_RELOAD", "A_LAY", "A_STICKUP", "A_STARTRELOAD",
    "A_ENDRELOAD", "A_REPULSE",
};

// Compares the text, not the pointers, and stops at the first match. Case counts: "A_WALK" gives
// 1, "a_walk" gives -1.
int FindScriptActionName(std::string_view name) {
  for (int i = 0; i < kScriptActionNameCount; ++i)
    if (name == ScriptActionNames[size_t(i)]) return i;
  // Turned into an unsigned position, -1 lies far beyond the last entry, so ScriptActionId rejects
  // it too.
  return -1;
}
