// The character actions, one row per id.
#include "characters/action_table.h"

#include "platform/ascii.h"

#include <cstring>
#include <iterator>

namespace {

// One row per action: its id, then what the table holds for it.
struct ActionRow {
  // The id is given in the row and not taken from the row's position, so reordering the rows
  // leaves the finished table unchanged.
  int id;
  ActionEntry entry;
};

// The first number is a sum of bits, the second the priority. A_RUN has 5, which contains
// kActionMoves (4); A_RELOAD has 16, kActionFullBody alone; A_ROLL has 20, which is 16 + 4 and so
// has both.
constexpr ActionRow kActionRows[] = {
    {0, {"A_STAT", 1, 1}},
    {1, {"A_WALK", 5, 1}},
    {2, {"A_RUN", 5, 1}},
    {3, {"A_BACK", 5, 1}},
    {4, {"A_LEFT", 1, 1}},
    {5, {"A_RIGHT", 1, 1}},
    {6, {"A_SHOOT", 2, 50}},
    {7, {"A_IMPACT", 16, 55}},
    {8, {"A_DEADING", 16, 95}},
    {9, {"A_DEAD", 16, 100}},
    {10, {"A_FLYSTART", 16, 50}},
    {11, {"A_FLYSTATY", 16, 50}},
    {12, {"A_FLYY", 16, 1}},
    {13, {"A_FLYSHOOT", 16, 50}},
    {14, {"A_FLYLAND", 16, 50}},
    {15, {"A_STRAFE_LEFT", 1, 1}},
    {16, {"A_STRAFE_RIGHT", 1, 1}},
    {17, {"A_DEGAINE", 16, 93}},
    {18, {"A_GETUP", 16, 93}},
    {19, {"A_RENGAINE", 16, 93}},
    {20, {"A_GETDOWN", 16, 93}},
    {21, {"A_IMPACT_HD", 16, 92}},
    {22, {"A_IMPACT_VT", 16, 90}},
    {23, {"A_IMPACT_SC1", 16, 90}},
    {24, {"A_IMPACT_SC2", 16, 90}},
    {25, {"A_IMPACT_BG", 16, 90}},
    {26, {"A_IMPACT_BD", 16, 90}},
    {27, {"A_IMPACT_JG1", 16, 91}},
    {28, {"A_IMPACT_JG2", 16, 91}},
    {29, {"A_IMPACT_JD1", 16, 91}},
    {30, {"A_IMPACT_JD2", 16, 91}},
    {31, {"A_IMPACT_MEU", 16, 55}},
    {32, {"A_STARTWALK", 5, 5}},
    {33, {"A_STARTRUN", 5, 5}},
    {34, {"A_TRIOMPHE", 16, 90}},
    {35, {"A_ROLL", 20, 50}},
    {36, {"A_ROLLBACK", 20, 50}},
    {37, {"A_FALL", 1, 90}},
    {38, {"A_LAND", 1, 50}},
    {39, {"A_HIGHLAND", 16, 90}},
    {40, {"A_ENDWALK_L", 5, 1}},
    {41, {"A_ENDWALK_R", 5, 1}},
    {42, {"A_JUMP", 1, 50}},
    {43, {"A_LONGJUMP", 5, 50}},
    {44, {"A_SHOOT_1", 2, 55}},
    {45, {"A_SHOOT_2", 2, 55}},
    {46, {"A_SHOOT_3", 2, 55}},
    {47, {"A_COMPLOTE", 16, 10}},
    {48, {"A_COMPLOTE_1", 16, 10}},
    {49, {"A_COMPLOTE_2", 16, 10}},
    {50, {"A_USER", 16, 10}},
    {51, {"A_USER_1", 16, 10}},
    {52, {"A_USER_2", 16, 10}},
    {53, {"A_USER_3", 16, 10}},
    {54, {"A_USER_4", 16, 10}},
    {55, {"A_USER_5", 16, 10}},
    {56, {"A_USER_6", 16, 10}},
    {57, {"A_USER_7", 16, 10}},
    {58, {"A_USER_8", 16, 10}},
    {59, {"A_USER_9", 16, 10}},
    {60, {"A_ENDRUN_L", 5, 1}},
    {61, {"A_ENDRUN_R", 5, 1}},
    {62, {"A_STARTBACKRUN", 5, 5}},
    {63, {"A_BACKRUN", 5, 1}},
    {64, {"A_ENDBACKRUN_L", 5, 1}},
    {65, {"A_ENDBACKRUN_R", 5, 1}},
    {66, {"A_STARTBACK", 5, 5}},
    {67, {"A_ENDBACK_L", 5, 1}},
    {68, {"A_ENDBACK_R", 5, 1}},
    {69, {"A_STARTSHOOT", 2, 1}},
    {70, {"A_ENDSHOOT", 2, 1}},
    {71, {"A_WALK_1", 5, 1}},
    {72, {"A_SHOOT_4", 2, 55}},
    {73, {"A_SHOOT_5", 2, 55}},
    {74, {"A_SHOOT_6", 2, 55}},
    {75, {"A_SHOOT_7", 2, 55}},
    {76, {"A_SHOOT_8", 2, 55}},
    {77, {"A_SHOOT_9", 2, 55}},
    {78, {"A_STAT_1", 1, 1}},
    {79, {"A_STAT_2", 1, 1}},
    {80, {"A_USER_10", 1, 10}},
    {81, {"A_ENDSTRAFE_LEFT", 1, 1}},
    {82, {"A_ENDSTRAFE_RIGHT", 1, 1}},
    {83, {"A_STICK", 20, 55}},
    {84, {"A_STICK_1", 20, 55}},
    {85, {"A_STICK_2", 20, 55}},
    {86, {"A_STICK_3", 20, 55}},
    {87, {"A_STICK_4", 20, 55}},
    {88, {"A_DODGE_L", 20, 93}},
    {89, {"A_DODGE_R", 20, 93}},
    {90, {"A_DODGE_F", 20, 93}},
    {91, {"A_DODGE_B", 20, 93}},
    {92, {"A_LINK_0", 20, 99}},
    {93, {"A_LINK_1", 20, 99}},
    {94, {"A_LINK_2", 20, 99}},
    {95, {"A_LINK_3", 20, 99}},
    {96, {"A_LINK_4", 20, 99}},
    {97, {"A_LINK_5", 20, 99}},
    {98, {"A_LINK_6", 20, 99}},
    {99, {"A_LINK_7", 20, 99}},
    {100, {"A_LINK_8", 20, 99}},
    {101, {"A_LINK_9", 20, 99}},
    {102, {"A_GO_0", 20, 99}},
    {103, {"A_GO_1", 20, 99}},
    {104, {"A_GO_2", 20, 99}},
    {105, {"A_GO_3", 20, 99}},
    {106, {"A_GO_4", 20, 99}},
    {107, {"A_GO_5", 20, 99}},
    {108, {"A_GO_6", 20, 99}},
    {109, {"A_GO_7", 20, 99}},
    {110, {"A_GO_8", 20, 99}},
    {111, {"A_GO_9", 20, 99}},
    {112, {"A_ESCAPE", 20, 1}},
    {113, {"A_HIDE_UP", 16, 1}},
    {114, {"A_START_HIDE_UP", 20, 5}},
    {115, {"A_END_HIDE_UP", 20, 5}},
    {116, {"A_HIDE_DOWN", 16, 1}},
    {117, {"A_START_HIDE_DOWN", 20, 5}},
    {118, {"A_END_HIDE_DOWN", 20, 5}},
    {119, {"A_IMPACT_0", 16, 55}},
    {120, {"A_IMPACT_1", 16, 55}},
    {121, {"A_IMPACT_R", 16, 55}},
    {122, {"A_IMPACT_R_0", 16, 55}},
    {123, {"A_IMPACT_R_1", 16, 55}},
    {124, {"A_IMPACT_L", 16, 55}},
    {125, {"A_IMPACT_L_0", 16, 55}},
    {126, {"A_IMPACT_L_1", 16, 55}},
    {127, {"A_IMPACT_B", 16, 55}},
    {128, {"A_IMPACT_B_0", 16, 55}},
    {129, {"A_IMPACT_B_1", 16, 55}},
    {130, {"A_IMPACT_EXPLO", 16, 99}},
    {131, {"A_IMPACT_REPULSE", 16, 55}},
    {132, {"A_RELOAD", 16, 56}},
    {133, {"A_LAY", 16, 99}},
    {134, {"A_STICKUP", 2, 55}},
    {135, {"A_STARTRELOAD", 16, 90}},
    {136, {"A_ENDRELOAD", 16, 1}},
    {137, {"A_REPULSE", 16, 90}},
};
// A new action needs its row and the size in the header changed together. EveryIdOnce relies on
// this count to conclude that no id is left out.
static_assert(std::size(kActionRows) == kActionTableSize);

constexpr std::array<ActionEntry, kActionTableSize> BuildActionTable() {
  // Slots start with a null name and zeros. An id without a row would keep that null name, and
  // FindActionIdByName would pass it to strcmp.
  std::array<ActionEntry, kActionTableSize> table{};
  for (const ActionRow& row : kActionRows) table[row.id] = row.entry;
  return table;
}

// Every id from 0 to 137 has exactly one row.
constexpr bool EveryIdOnce() {
  std::array<int, kActionTableSize> seen{};
  for (const ActionRow& row : kActionRows) {
    // The range test comes first because it guards the index into seen. The increment gives back
    // the old count: the first row with id 7 sees 0 and passes, a second would see 1 and fail the
    // check.
    if (row.id < 0 || row.id >= kActionTableSize || seen[row.id]++) return false;
  }
  // This proves that the ids are in range and all different; with 138 rows, they must then cover 0
  // to 137 without a gap.
  return true;
}
static_assert(EveryIdOnce());

// Stands in for std::strcmp, which is not constexpr and so cannot be used in a static_assert.
// Neither pointer may be null.
constexpr bool SameName(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  // Equal here means that both strings ended together. A_STAT against A_STAT_1 compares the
  // terminator with an underscore and gives false.
  return *a == *b;
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; a constexpr variable
// without one would be local to this source.
constexpr std::array<ActionEntry, kActionTableSize> ActionTable = BuildActionTable();

// The ids named in code name their own rows.
#define KVX_CHECK_ACTION_NAME(id) static_assert(SameName(ActionTable[id].name, #id))
// Each line turns the enumerator into text and compares it with the name stored at its value:
// A_STAT is 0, so row 0 must read "A_STAT". A new enumerator is covered only once it has a line of
// its own.
KVX_CHECK_ACTION_NAME(A_STAT);
KVX_CHECK_ACTION_NAME(A_WALK);
KVX_CHECK_ACTION_NAME(A_RUN);
KVX_CHECK_ACTION_NAME(A_BACK);
KVX_CHECK_ACTION_NAME(A_LEFT);
KVX_CHECK_ACTION_NAME(A_RIGHT);
KVX_CHECK_ACTION_NAME(A_SHOOT);
KVX_CHECK_ACTION_NAME(A_IMPACT);
KVX_CHECK_ACTION_NAME(A_DEADING);
KVX_CHECK_ACTION_NAME(A_FLYSTATY);
KVX_CHECK_ACTION_NAME(A_STRAFE_LEFT);
KVX_CHECK_ACTION_NAME(A_STRAFE_RIGHT);
KVX_CHECK_ACTION_NAME(A_DEGAINE);
KVX_CHECK_ACTION_NAME(A_GETUP);
KVX_CHECK_ACTION_NAME(A_RENGAINE);
KVX_CHECK_ACTION_NAME(A_GETDOWN);
KVX_CHECK_ACTION_NAME(A_IMPACT_HD);
KVX_CHECK_ACTION_NAME(A_IMPACT_VT);
KVX_CHECK_ACTION_NAME(A_IMPACT_SC2);
KVX_CHECK_ACTION_NAME(A_IMPACT_BG);
KVX_CHECK_ACTION_NAME(A_IMPACT_BD);
KVX_CHECK_ACTION_NAME(A_IMPACT_JG1);
KVX_CHECK_ACTION_NAME(A_IMPACT_JD2);
KVX_CHECK_ACTION_NAME(A_IMPACT_MEU);
KVX_CHECK_ACTION_NAME(A_STARTWALK);
KVX_CHECK_ACTION_NAME(A_STARTRUN);
KVX_CHECK_ACTION_NAME(A_FALL);
KVX_CHECK_ACTION_NAME(A_LAND);
KVX_CHECK_ACTION_NAME(A_HIGHLAND);
KVX_CHECK_ACTION_NAME(A_ENDWALK_L);
KVX_CHECK_ACTION_NAME(A_ENDWALK_R);
KVX_CHECK_ACTION_NAME(A_JUMP);
KVX_CHECK_ACTION_NAME(A_SHOOT_1);
KVX_CHECK_ACTION_NAME(A_SHOOT_3);
KVX_CHECK_ACTION_NAME(A_COMPLOTE);
KVX_CHECK_ACTION_NAME(A_COMPLOTE_1);
KVX_CHECK_ACTION_NAME(A_COMPLOTE_2);
KVX_CHECK_ACTION_NAME(A_ENDRUN_L);
KVX_CHECK_ACTION_NAME(A_ENDRUN_R);
KVX_CHECK_ACTION_NAME(A_STARTBACKRUN);
KVX_CHECK_ACTION_NAME(A_BACKRUN);
KVX_CHECK_ACTION_NAME(A_ENDBACKRUN_L);
KVX_CHECK_ACTION_NAME(A_ENDBACKRUN_R);
KVX_CHECK_ACTION_NAME(A_STARTBACK);
KVX_CHECK_ACTION_NAME(A_ENDBACK_L);
KVX_CHECK_ACTION_NAME(A_ENDBACK_R);
KVX_CHECK_ACTION_NAME(A_WALK_1);
// The numbered names do not form one run: A_SHOOT_3 is 46 but A_SHOOT_4 is 72, so an id cannot be
// computed by counting on from A_SHOOT_1.
KVX_CHECK_ACTION_NAME(A_SHOOT_4);
KVX_CHECK_ACTION_NAME(A_SHOOT_9);
KVX_CHECK_ACTION_NAME(A_STAT_1);
KVX_CHECK_ACTION_NAME(A_STAT_2);
KVX_CHECK_ACTION_NAME(A_ENDSTRAFE_LEFT);
KVX_CHECK_ACTION_NAME(A_ENDSTRAFE_RIGHT);
KVX_CHECK_ACTION_NAME(A_STICK);
KVX_CHECK_ACTION_NAME(A_STICK_4);
// PersoAIGate adds a link number from 0 to 9 to A_LINK_0, so the ids 92 to 101 must stay
// consecutive.
KVX_CHECK_ACTION_NAME(A_LINK_0);
KVX_CHECK_ACTION_NAME(A_LINK_9);
// SelectCharacterAttack subtracts A_GO_0 from an id in 102 to 111 to get a posture number, so this
// run must keep its order too.
KVX_CHECK_ACTION_NAME(A_GO_0);
KVX_CHECK_ACTION_NAME(A_GO_9);
KVX_CHECK_ACTION_NAME(A_ESCAPE);
KVX_CHECK_ACTION_NAME(A_HIDE_UP);
KVX_CHECK_ACTION_NAME(A_START_HIDE_UP);
KVX_CHECK_ACTION_NAME(A_HIDE_DOWN);
KVX_CHECK_ACTION_NAME(A_START_HIDE_DOWN);
KVX_CHECK_ACTION_NAME(A_IMPACT_EXPLO);
KVX_CHECK_ACTION_NAME(A_RELOAD);
KVX_CHECK_ACTION_NAME(A_LAY);
KVX_CHECK_ACTION_NAME(A_STICKUP);
KVX_CHECK_ACTION_NAME(A_STARTRELOAD);
KVX_CHECK_ACTION_NAME(A_ENDRELOAD);
KVX_CHECK_ACTION_NAME(A_REPULSE);
#undef KVX_CHECK_ACTION_NAME


// The -1 of a failed name search may be passed in directly: the 0 it gives has no bit set, so a
// test for kActionMoves simply fails.
int32_t ActionKind(int action) {
  if (action < 0 || action >= kActionTableSize) return 0;
  return ActionTable[action].kind;
}

// Case matters and the text is left as it is: "A_RUN" gives 2 while "a_run" gives -1. A null text
// gives -1 as well.
int FindActionIdByName(const char* text) {
  if (!text) return -1;
  for (int i = 0; i < kActionTableSize; ++i)
    if (std::strcmp(ActionTable[i].name, text) == 0) return i;
  return -1;
}

// The caller's buffer must be writable, not a string literal, and it stays upper-cased even when
// no name matches. "a_run" becomes "A_RUN" and gives 2.
int FindActionByName(char* text) {
  if (!text) return -1;
  UpperCaseAscii(text);
  for (int i = 0; i < kActionTableSize; ++i)
    if (EqualsNoCaseAscii(ActionTable[i].name, text)) return i;
  return -1;
}
