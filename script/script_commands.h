// The instructions' effects by family. The machine reads a character,
// world or presentation instruction's operands by its layout into
// ScriptOperands and hands them over; flow instructions read their own.
#pragma once

#include "script/opcode_table.h"

#include <cstddef>
#include <cstdint>

struct ScriptOperandValue {
  uint32_t word = 0;  // W, list positions, actions; V: the variable index
  int32_t i = 0;      // I; opcode 214's second action point (-1 when absent)
  float f = 0.0f;     // F and T (T still in hundredths)
};

struct ScriptOperands {
  int count = 0;
  ScriptOperandValue v[kMaxScriptOperands];
  // Opcodes 247 and 249: where in the code their object positions start.
  size_t listFirst = 0;
};

// Flow, variables and script control: reads its operands and does its work.
void RunFlowOpcode(uint32_t opcode);
void RunCharacterCommand(uint32_t opcode, const ScriptOperands& ops);
void RunWorldCommand(uint32_t opcode, const ScriptOperands& ops);
// The world instructions beside doors, zones, pickups and the point map;
// false for an opcode that is not one of them.
bool RunWorldStateCommand(uint32_t opcode, const ScriptOperands& ops);
// The world instructions on level objects by name (flag bits, use and aim
// tests, trajectories, point-map entries); false for any other opcode.
bool RunObjectCommand(uint32_t opcode, const ScriptOperands& ops);
void RunPresentationCommand(uint32_t opcode, const ScriptOperands& ops);
