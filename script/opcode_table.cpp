// The opcode table; see opcode_table.h. Rows are keyed by opcode and sorted
// into an array indexed by opcode at compile time.
#include "script/opcode_table.h"

#include <array>

namespace {

using K = ScriptOperandKind;
using Fam = ScriptFamily;

// Short names for the operand kinds that need no list, so that each row below reads like a
// signature.
constexpr ScriptOperand W{K::kWord}, I{K::kInt}, F{K::kFloat}, T{K::kTime}, V{K::kVariable};
// These operands are positions in one of the level's name lists. The second field says which list,
// so CHR and OBJ share a kind and differ only there.
constexpr ScriptOperand CHR{K::kListEntry, kCharacterList}, GEN{K::kListEntry, kGenList},
    SCR{K::kListEntry, kScriptList}, TRJ{K::kListEntry, kTrajectList}, SMP{K::kListEntry, kSampleList},
    ZON{K::kListEntry, kZoneList}, ROM{K::kListEntry, kRoomList}, ZFL{K::kListEntry, kZoneFileList},
    OBJ{K::kListEntry, kObjectList}, AP{K::kListEntry, kActionPointList},
    CAP{K::kListEntry, kCharActionPointList}, SFS{K::kListEntry, kSfxScriptList},
    SFN{K::kListEntry, kSfxNameList};
// Kinds with a layout of their own. K::kObjectList is an operand kind, not the list id kObjectList
// that OBJ carries: OBJS stands for a count followed by that many object positions, OBJ for a
// single position.
constexpr ScriptOperand ACT{K::kAction}, JMP{K::kJumpOffset}, JUMP2{K::kJumpPair}, COND{K::kCondition},
    ARITH{K::kArithmetic}, TAGS{K::kTagList}, OBJS{K::kObjectList}, POINTS{K::kEffectPoints};

// The source form of one instruction. BuildTable copies it into the entry at the opcode's index,
// so a Row is needed only while compiling.
struct Row {
  uint16_t opcode;
  std::string_view mnemonic;
  Fam family;
  // Filled from the front; the places past count hold default operands and carry no meaning.
  std::array<ScriptOperand, kMaxScriptOperands> operands;
  uint8_t count;
  bool yields;
};

// A row from its operand list.
template <typename... Ops>
constexpr Row R(uint16_t opcode, std::string_view mnemonic, Fam family, Ops... ops) {
  return Row{opcode, mnemonic, family, {ops...}, uint8_t(sizeof...(Ops)), false};
}
// A family row that always yields.
template <typename... Ops>
constexpr Row Y(uint16_t opcode, std::string_view mnemonic, Fam family, Ops... ops) {
  // Built through R so that both forms count operands alike; only the yield flag differs, as for
  // walk_to and hero_move.
  Row r = R(opcode, mnemonic, family, ops...);
  r.yields = true;
  return r;
}

// A row's family also marks its table entry as occupied, so no row may use Fam::kUnassigned.
constexpr Fam FL = Fam::kFlow, CH = Fam::kCharacter, WO = Fam::kWorld, PR = Fam::kPresentation;

// The order of rows is free, since BuildTable places each by its opcode; they are grouped by
// family for reading. The order of operands is not free, because the handlers index them:
// point_map lists OBJ, three F and three I, and its handler reads the name from v[0], the vector
// from v[1] to v[3] and the integers from v[4] to v[6]. In point_map_list the same six values come
// first, which puts the object count at v[6]. A new opcode needs its row here, the row counts
// below raised and its number taken out of kUnassigned.
constexpr Row kRows[] = {
    // Flow, variables and script control.
    R(14, "set", FL, ARITH), R(31, "if", FL, COND), R(34, "tags", FL, TAGS), R(35, "test", FL, COND),
    R(64, "wait", FL, T), R(66, "yield", FL), R(67, "jump", FL, JMP), R(68, "start", FL, SCR),
    R(71, "continue", FL), R(72, "end", FL), R(82, "once_zone", FL, W, JUMP2, ZON), R(84, "pause", FL, SCR),
    R(85, "resume", FL, SCR), R(86, "stop", FL, SCR), R(89, "once", FL, W, JUMP2, COND),
    R(105, "ignore", FL, W), R(143, "change_level", FL, I), R(197, "key_wait", FL, T),
    R(198, "level_end", FL), R(199, "zero_199", FL, V), R(204, "zero_204", FL, V), R(208, "zero_208", FL, V),
    R(213, "game_end", FL), R(229, "game_end_229", FL, F, F, F, F, F, F, W), R(256, "anim_sounds_2d", FL, W),
    // Characters.
    R(45, "load", CH, CHR, GEN), R(46, "place", CH, F, F, F), R(47, "select", CH, CHR), R(49, "action", CH, ACT),
    Y(50, "action_wait", CH, ACT), R(51, "posture", CH, I), Y(52, "walk_to", CH, F, F, F),
    Y(54, "run_to", CH, F, F, F), R(56, "notice", CH, CHR), R(65, "wait_idle", CH),
    R(73, "follow_traject", CH, TRJ, I), R(75, "standing", CH, I), R(76, "set_traject", CH, TRJ),
    R(77, "traject_point", CH, W), R(78, "traject_point_at", CH, W, I), R(79, "attach_traject", CH, CHR),
    R(83, "in_room", CH, ROM), R(88, "ai_mode_is", CH, W), R(90, "damage", CH, CHR, I),
    R(91, "add_life", CH, CHR, I), R(92, "get_life", CH, CHR, V), R(93, "set_life", CH, CHR, I),
    R(101, "alive", CH, CHR), R(102, "ai_kind", CH, CHR, W), R(108, "clear_running", CH, CHR),
    R(109, "set_running", CH, CHR), R(111, "orient_identity", CH, W), R(112, "orient_half_z", CH, W),
    R(113, "orient_quarter_z", CH, W), R(114, "orient_minus_quarter_z", CH, W), R(115, "heading", CH, I),
    R(124, "nearest_point", CH, CHR, TRJ, V), R(128, "patrol_point", CH, CHR, V),
    R(136, "remove_faces", CH, CHR, I), R(137, "restore_faces", CH, CHR, I), R(138, "field_of_view", CH, CHR, I),
    R(139, "speed_rot", CH, CHR, F), R(140, "clear_traject", CH, CHR), R(141, "get_posture", CH, V),
    R(144, "perceives", CH, CHR), R(152, "say", CH, I, W, W, CHR, W, W), R(153, "give_item", CH, I, I),
    R(157, "on_object", CH, OBJ), R(158, "view_distance", CH, F), R(159, "speaking", CH),
    R(167, "flag2_200", CH, CHR, W), R(172, "orient_minus_quarter_x", CH, W), R(173, "orient_quarter_x", CH, W),
    R(175, "no_damage", CH, CHR, W), R(180, "flag_2", CH, CHR, W), R(183, "target_marker", CH, CHR, W),
    R(187, "model_alpha", CH, CHR, F), R(188, "get_position", CH, CHR, V, V, V), R(189, "not_enemy", CH, CHR, W),
    R(190, "ignore_190", CH, CHR, CAP, I, F), R(191, "ignore_191", CH, CHR), R(192, "ignore_192", CH, CHR),
    R(193, "ignore_193", CH, CHR, CAP, I, F, F), R(194, "ignore_194", CH, CHR), R(195, "ignore_195", CH, CHR),
    R(196, "not_hero_class", CH, CHR, W), R(203, "ignore_203", CH), R(210, "hero_idle", CH),
    R(211, "hero_release_posture", CH), Y(212, "hero_move", CH, ACT, F, F, F, I), R(217, "may_flee", CH, CHR, W),
    R(218, "path_allowed", CH, CHR, W), R(219, "may_dodge", CH, W), R(220, "mode8_option", CH, W, F),
    R(221, "random_surround", CH, CHR), R(222, "surround", CH, CHR, I), R(223, "surround_notice", CH, CHR, I),
    R(224, "target_of", CH, CHR), R(225, "two_targets", CH, CHR, CHR), R(233, "frozen", CH, W),
    R(235, "remove_laser", CH), R(236, "bind_path", CH, TRJ), R(237, "unbind_path", CH),
    R(238, "zone_attach", CH, I), R(239, "zone_attach_data", CH, I, W), R(240, "zone_bind", CH, I),
    // World: doors, objects, zones, pickups, inventory, trajectories, cameras.
    R(58, "camera_look", WO, I, F, F, F, F, F, F), R(59, "camera_follow", WO, I),
    R(60, "camera_target", WO, I, F, F, F), R(61, "wait_camera", WO, I), R(62, "monitor_camera", WO, I, I),
    R(63, "monitor_active", WO, I, W), R(74, "camera_traject", WO, TRJ, I, I), R(81, "in_zone", WO, ZON),
    R(94, "open_door", WO, OBJ), R(95, "close_door", WO, OBJ), R(96, "lock_door", WO, OBJ),
    R(97, "partial_lock_door", WO, OBJ), R(98, "fire_lock_door", WO, OBJ), R(99, "unlock_door", WO, OBJ),
    R(100, "load_zone", WO, ZFL), R(103, "hero_using", WO), R(104, "hero_using_object", WO, OBJ),
    R(106, "block_door", WO, OBJ), R(107, "unblock_door", WO, OBJ), R(110, "obj_animation", WO, I, I, W),
    R(116, "hero_aiming_at", WO, OBJ), R(125, "spawn_pickup", WO, I, I, F, F, F, T, V),
    R(126, "ignore_126", WO, ZFL), R(127, "pickup_position", WO, I, F, F, F), R(129, "door_sound", WO, OBJ, W),
    R(130, "obj_flags_clear", WO, OBJ), R(131, "obj_flag_2", WO, OBJ), R(132, "obj_flag_1", WO, OBJ),
    R(133, "set_obj_flags", WO, OBJ, W), R(134, "set_obj_flag_2", WO, OBJ, W),
    R(135, "set_obj_flag_1", WO, OBJ, W), R(142, "stop_traject", WO, TRJ), R(146, "cameras_far", WO, F),
    R(147, "cameras_near", WO, F), R(148, "object_traject", WO, OBJ, W), R(149, "screen_shake", WO, F, F, F, F),
    R(154, "inventory_count", WO, I, V), R(155, "inventory_remove", WO, I, I), R(156, "drop_item", WO, I, I),
    R(161, "camera_fog", WO, I, F, F, I, I, I), R(162, "camera_fog_on", WO, I, W),
    R(163, "camera_near", WO, I, F), R(164, "camera_far", WO, I, F), R(165, "ignore_165", WO, W, F, F),
    R(166, "obj_flag_200", WO, OBJ, W), R(168, "anim_obj_flag_200", WO, I, W),
    R(169, "pickup_flag_200", WO, I, W), R(174, "monitor_camera_of", WO, I, V), R(176, "take_selection", WO, V),
    R(177, "ignore_177", WO, OBJ, AP, I, F), R(178, "ignore_178", WO, OBJ), R(179, "ignore_179", WO, OBJ),
    R(181, "set_game_var", WO, I, I), R(182, "get_game_var", WO, I, V),
    R(184, "ignore_184", WO, OBJ, AP, I, F, F), R(185, "ignore_185", WO, OBJ), R(186, "ignore_186", WO, OBJ),
    R(202, "obj_anim_time", WO, I, I), R(246, "point_map", WO, OBJ, F, F, F, I, I, I),
    R(247, "point_map_list", WO, F, F, F, I, I, I, OBJS), R(248, "remove_point_map", WO, OBJ),
    R(249, "remove_point_map_list", WO, OBJS),
    // Presentation, effects and the level flow.
    R(80, "sound", PR, I, SMP, I), R(117, "sound_3d", PR, I, SMP, F, F, F, I), R(118, "stop_sound", PR, SMP),
    R(119, "stop_channels", PR, W), R(120, "ignore_120", PR, I), R(121, "ignore_121", PR),
    R(122, "pause_music", PR), R(123, "resume_music", PR), R(145, "reverb", PR, W), R(150, "text", PR, I),
    R(151, "text_at", PR, I, W, W), R(160, "ignore_160", PR, W, F), R(170, "ignore_170", PR, I, F, W),
    R(171, "ignore_171", PR), R(200, "ignore_200", PR), R(201, "ignore_201", PR), R(205, "movie", PR, I),
    R(206, "object_sound_keyed", PR, I, SMP, OBJ, I), R(207, "object_sound", PR, I, SMP, OBJ, I),
    R(209, "ignore_209", PR, I), R(214, "object_fx", PR, SFS, OBJ, F, F, F, SFN, POINTS),
    R(215, "stop_object_fx", PR, OBJ), R(216, "stop_fx", PR, SFS), R(226, "halo", PR, OBJ, AP, SFN),
    R(227, "gyro", PR, OBJ, SFS, SFN, AP, AP, AP), R(228, "eclairs", PR, SFS, SFN, AP, AP, AP),
    R(230, "delete_sniper", PR), R(231, "sniper", PR, F, F, F, F, F, F, GEN), R(232, "stop_sniper", PR),
    R(234, "laser", PR, CAP, CAP, SFN), R(241, "perso_mesh_fx", PR, CHR, SFS, SFN, F, F, F),
    R(242, "remove_halos", PR, AP), R(243, "perso_point_fx", PR, CHR, SFS, CAP, CAP, SFN, F, F, F),
    R(244, "stop_fx_244", PR, SFS), R(245, "reload_weapons", PR), R(250, "fade_in", PR, T),
    R(251, "fade_out", PR, T), R(252, "preload_model", PR, GEN), R(253, "purge_models", PR),
    R(254, "default_weapon", PR), R(255, "hud", PR, W),
};

// One entry for every number in the range, gaps included. The rows run from 14 to 256, which gives
// 256 - 14 + 1 = 243 entries.
constexpr int kTableSize = kLastScriptOpcode - kFirstScriptOpcode + 1;
static_assert(std::size(kRows) == 209, "every assigned opcode has one row");

constexpr std::array<ScriptOpcodeInfo, kTableSize> BuildTable() {
  // Value-initialised, so numbers without a row keep the default entry. The lookups depend on that
  // default having the family kUnassigned, which TableIsConsistent verifies for each listed gap.
  std::array<ScriptOpcodeInfo, kTableSize> table{};
  for (const Row& row : kRows) {
    // The index is the distance from the first opcode: 58 lands at 58 - 14 = 44. An opcode outside
    // the range would index past the array, which is an error in constant evaluation and so stops
    // the build.
    ScriptOpcodeInfo& e = table[size_t(row.opcode - kFirstScriptOpcode)];
    e.opcode = row.opcode;
    e.mnemonic = row.mnemonic;
    e.family = row.family;
    e.yields = row.yields;
    e.operandCount = row.count;
    // Only the operands in use are copied; the others keep their defaults, so readers must stop at
    // operandCount.
    for (int i = 0; i < row.count; ++i) e.operands[i] = row.operands[size_t(i)];
  }
  return table;
}

// Being constexpr, the table is complete before any code runs, and lookups made during static
// initialisation can use it.
constexpr std::array<ScriptOpcodeInfo, kTableSize> kTable = BuildTable();

// Each row sits at its own opcode, no two rows share an opcode or a name,
// and the unassigned numbers are exactly those the machine leaves empty.
constexpr bool TableIsConsistent() {
  int assigned = 0;
  for (int i = 0; i < kTableSize; ++i) {
    const ScriptOpcodeInfo& e = kTable[size_t(i)];
    // Gaps are skipped here and checked against the explicit list further down.
    if (e.family == Fam::kUnassigned) continue;
    ++assigned;
    if (e.opcode != i + kFirstScriptOpcode) return false;
    // Each pair of names is compared once. Names must differ because FindScriptMnemonic returns
    // the first match, which would hide the higher opcode; hence spellings such as game_end and
    // game_end_229.
    for (int j = i + 1; j < kTableSize; ++j)
      if (kTable[size_t(j)].family != Fam::kUnassigned && kTable[size_t(j)].mnemonic == e.mnemonic) return false;
  }
  // Written out separately from kRows, so giving a row to one of these numbers by mistake fails
  // the build.
  constexpr int kUnassigned[] = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32,
                                 33, 36, 37, 38, 39, 40, 41, 42, 43, 44, 48, 53, 55, 57, 69, 70, 87};
  for (int op : kUnassigned)
    if (kTable[size_t(op - kFirstScriptOpcode)].family != Fam::kUnassigned) return false;
  // The first test catches two rows with one opcode: the later overwrites the earlier in
  // BuildTable, and 209 rows would leave 208 entries. The second catches a number that has neither
  // a row nor a place in the list: 209 + 34 = 243 fills the whole range.
  return assigned == 209 && assigned + int(std::size(kUnassigned)) == kTableSize;
}
static_assert(TableIsConsistent());

}  // namespace

const ScriptOpcodeInfo* FindScriptOpcode(uint32_t opcode) {
  // The range test comes before the subtraction, which is unsigned: opcode 5 would otherwise wrap
  // to a huge index.
  if (opcode < uint32_t(kFirstScriptOpcode) || opcode > uint32_t(kLastScriptOpcode)) return nullptr;
  const ScriptOpcodeInfo& e = kTable[opcode - kFirstScriptOpcode];
  // A gap such as 15 gives null just like a number out of range, so callers need a single test.
  // The pointer leads into the static table and stays valid for the whole run.
  return e.family == Fam::kUnassigned ? nullptr : &e;
}

const ScriptOpcodeInfo* FindScriptMnemonic(std::string_view mnemonic) {
  // A linear search in opcode order, matching the exact spelling and case. The family test keeps
  // gaps, whose mnemonic BuildTable never sets, from being returned for an empty name.
  for (const ScriptOpcodeInfo& e : kTable)
    if (e.family != Fam::kUnassigned && e.mnemonic == mnemonic) return &e;
  return nullptr;
}
