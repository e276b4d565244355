// Static reading of compiled scripts; see script_decode.h. The rules follow
// the machine's reads word for word: a tag that is not a value tag takes no
// value, a second comparison or an arithmetic operand B is taken only when
// the next word is a value tag, an arithmetic operator only when it is one
// of the four.
#include "script/script_decode.h"

namespace {

using K = ScriptOperandKind;

// A range test, so it holds only while the four operator codes lie side by side, multiply the
// lowest and add the highest.
bool IsArithmeticOperator(uint32_t word) { return word >= kOperatorMultiply && word <= kOperatorAdd; }

// Walks the words of one instruction and appends a piece for each group it takes. Running out of
// words sets past_ for good: from then on Peek gives 0 and Take does nothing, so the operand
// methods need no check of their own after each step.
class Decoder {
 public:
  Decoder(const uint32_t* code, size_t count, DecodedScriptInstruction& out)
      : code_(code), count_(count), out_(out), pos_(out.start) {}

  size_t pos() const { return pos_; }
  bool past() const { return past_; }
  // The next word; reading it past the end is the machine's fault too.
  uint32_t Peek() {
    if (pos_ >= count_) past_ = true;
    return past_ ? 0 : code_[pos_];
  }

  void Take(ScriptPiece piece, K kind, size_t words, ScriptListId list = kGenList) {
    if (past_) return;
    // A piece is recorded whole or not at all. The pieces therefore follow one another without
    // gaps, and each lies within the code.
    if (pos_ + words > count_) {
      past_ = true;
      return;
    }
    out_.pieces.push_back(ScriptPieceRef{piece, kind, list, pos_, words});
    pos_ += words;
  }

  void Operand(const ScriptOperand& op) {
    switch (op.kind) {
      case K::kWord:
      case K::kJumpOffset:
      case K::kAction: Take(ScriptPiece::kWord, op.kind, 1); break;
      case K::kListEntry: Take(ScriptPiece::kWord, op.kind, 1, op.list); break;
      case K::kInt:
      case K::kFloat:
      case K::kTime: {
        const uint32_t tag = Peek();
        // The tag is only looked at first, so that it and its value words become one piece; the 1
        // is the tag itself.
        Take(ScriptPiece::kTagged, op.kind, 1 + size_t(TaggedValueWords(tag, false)));
        break;
      }
      case K::kVariable: Take(ScriptPiece::kVariable, op.kind, 2); break;
      case K::kJumpPair: Take(ScriptPiece::kJumpPair, op.kind, 2); break;
      case K::kCondition: Condition(); break;
      case K::kArithmetic: Arithmetic(); break;
      case K::kTagList: TagList(); break;
      case K::kObjectList: ObjectList(); break;
      case K::kEffectPoints: {
        const uint32_t a = Peek();
        Take(ScriptPiece::kWord, op.kind, 1);
        // The word 0xFFFFFFFF stands alone; after any other first word a second one belongs to the
        // operand, so 7 is followed by one more word.
        if (a != 0xFFFFFFFFu) Take(ScriptPiece::kWord, op.kind, 1);
        break;
      }
    }
  }

 private:
  // One short-form operand: the tag and, for a value tag, one word.
  void ShortOperand(K kind) {
    const uint32_t tag = Peek();
    // A kTagFixed value has a single word here, as in ReadShortOperand, while ReadIntOperand reads
    // two for the same tag.
    Take(ScriptPiece::kTagged, kind, IsValueTag(tag) ? 2 : 1);
  }

  void Comparison() {
    const uint32_t tagA = Peek();
    // Mirrors EvalComparison, which gives -1 after reading the tag alone: no second operand and no
    // compare code follow.
    if (!IsValueTag(tagA)) {
      Take(ScriptPiece::kTagged, K::kCondition, 1);
      return;
    }
    ShortOperand(K::kCondition);
    // Operand B does not end the comparison when its tag is no value tag; it then takes one word
    // and the compare code still follows. An int against a variable takes 2 + 2 + 1 = 5 words.
    ShortOperand(K::kCondition);
    Take(ScriptPiece::kCompareCode, K::kCondition, 1);
  }

  void Condition() {
    Comparison();
    // EvalCondition reads this tag and puts it back, so a word must be there even after a single
    // comparison. At the end of the code the Peek marks the instruction as truncated.
    if (!IsValueTag(Peek())) return;  // the next instruction's word
    Comparison();
    Take(ScriptPiece::kConnective, K::kCondition, 1);
  }

  // The shape varies with its words: a variable destination, the plain word and operand A with a
  // value take 2 + 1 + 2 = 5 words; a valued operand B and an operator bring that to 8. Each Peek
  // for an optional part needs a word to look at, even if that word belongs to the next
  // instruction.
  void Arithmetic() {
    Take(ScriptPiece::kDestination, K::kArithmetic, Peek() == kTagVariable ? 2 : 1);
    Take(ScriptPiece::kWord, K::kArithmetic, 1);
    ShortOperand(K::kArithmetic);
    if (!IsValueTag(Peek())) return;
    ShortOperand(K::kArithmetic);
    if (IsArithmeticOperator(Peek())) Take(ScriptPiece::kOperator, K::kArithmetic, 1);
  }

  void TagList() {
    const uint32_t n = Peek();
    Take(ScriptPiece::kCount, K::kTagList, 1);
    // The count comes straight from the code and may be huge; past_ ends the loop at the first
    // item that does not fit.
    for (uint32_t i = 0; i < n && !past_; ++i) {
      const uint32_t tag = Peek();
      // The list has its own set of tags with a value: kTagListItem takes a word here, though
      // ReadShortOperand does not accept it. A count of 2 with one int item and one item of
      // another tag makes 1 + 2 + 1 = 4 words.
      const bool valued = tag == kTagInt || tag == kTagFixed || tag == kTagListItem || tag == kTagVariable;
      Take(ScriptPiece::kTagItem, K::kTagList, valued ? 2 : 1);
    }
  }

  void ObjectList() {
    const uint32_t n = Peek();
    Take(ScriptPiece::kCount, K::kObjectList, 1);
    for (uint32_t i = 0; i < n && !past_; ++i) Take(ScriptPiece::kWord, K::kListEntry, 1, kObjectList);
  }

  const uint32_t* code_;
  size_t count_;
  DecodedScriptInstruction& out_;
  size_t pos_;
  bool past_ = false;
};

}  // namespace

DecodedScriptInstruction DecodeScriptInstruction(const uint32_t* code, size_t count, size_t start) {
  DecodedScriptInstruction d;
  // Must be set before the decoder is built, as its constructor takes the first position from
  // here.
  d.start = start;
  // A start outside the code gives no pieces and length 0, so a caller that steps by length has to
  // test truncated first.
  if (start >= count) {
    d.truncated = true;
    return d;
  }
  d.opcode = code[start];
  d.info = FindScriptOpcode(d.opcode);
  Decoder decoder(code, count, d);
  decoder.Take(ScriptPiece::kOpcode, K::kWord, 1);
  // An opcode without a table entry keeps just its opcode piece and has length 1.
  if (d.info)
    for (int i = 0; i < d.info->operandCount && !decoder.past(); ++i) decoder.Operand(d.info->operands[i]);
  d.truncated = decoder.past();
  d.length = d.truncated ? count - start : decoder.pos() - start;
  return d;
}

std::string ScriptFaultMessage(const std::string& script, size_t position, const std::string& reason) {
  return "Script " + script + " stopped at word " + std::to_string(position) + ": " + reason;
}

// ScriptVariableFault uses this text too, so the static check and the running machine word the
// fault alike.
std::string ScriptVariableOutside(uint32_t index, size_t count) {
  return "variable " + std::to_string(index) + " outside the " + std::to_string(count) + " variables";
}

std::string ScriptOnceFlagOutside(uint32_t index, size_t count) {
  return "once flag " + std::to_string(index) + " outside the " + std::to_string(count) + " once flags";
}

namespace {

// Whether the jump whose offset ends at `after` lands on a word of the code.
bool JumpInside(int64_t after, uint32_t offset, size_t count) {
  // The offset is signed and counts from the word after it, as in ScriptJumpBy; 64 bits keep the
  // sum from wrapping. An offset word 0xFFFFFFFB at word 10 gives 11 - 5 = 6. A target equal to
  // count is already outside.
  const int64_t target = after + int64_t(int32_t(offset));
  return target >= 0 && target < int64_t(count);
}

// Gives the bare reason, to which the caller adds script and position. It indexes the code
// unchecked, so the piece must come from an instruction that was not truncated.
std::string PieceFault(const std::vector<uint32_t>& code, const ScriptPieceRef& p, size_t variableCount) {
  auto variable = [&](size_t at) -> std::string {
    return code[at] < variableCount ? std::string() : ScriptVariableOutside(code[at], variableCount);
  };
  switch (p.piece) {
    case ScriptPiece::kTagged:
      if (p.length == 2 && code[p.first] == kTagVariable) return variable(p.first + 1);
      break;
    case ScriptPiece::kVariable: return variable(p.first + 1);
    case ScriptPiece::kDestination:
      if (p.length == 2) return variable(p.first + 1);
      break;
    case ScriptPiece::kJumpPair:
      // The pair counts as a jump only if its first word is the jump opcode. Its offset is the
      // second word, so the jump is measured from first + 2.
      if (code[p.first] == kOpcodeJump && !JumpInside(int64_t(p.first + 2), code[p.first + 1], code.size()))
        return kScriptJumpOutside;
      break;
    case ScriptPiece::kWord:
      if (p.kind == K::kJumpOffset && !JumpInside(int64_t(p.first + 1), code[p.first], code.size()))
        return kScriptJumpOutside;
      break;
    default: break;
  }
  return "";
}

}  // namespace

std::string FindScriptFault(const std::vector<uint32_t>& code, const std::string& script, size_t variableCount,
                            size_t onceFlagCount) {
  // Goes straight through the words and follows no jumps, so instructions that no jump reaches are
  // checked as well.
  for (size_t pos = 0; pos < code.size();) {
    const DecodedScriptInstruction d = DecodeScriptInstruction(code.data(), code.size(), pos);
    if (d.truncated) return ScriptFaultMessage(script, pos, kScriptReadPastEnd);
    for (const ScriptPieceRef& p : d.pieces) {
      // Returned without script name and position, because the machine raises this one as a fatal
      // game error instead of stopping the slot.
      if (p.piece == ScriptPiece::kConnective && code[p.first] != kConnectiveBoth &&
          code[p.first] != kConnectiveEither)
        return kScriptConnectiveError;
      std::string reason = PieceFault(code, p, variableCount);
      // The position is the start of the instruction, not the word at fault.
      if (!reason.empty()) return ScriptFaultMessage(script, pos, reason);
    }
    if (d.info && IsOnceOpcode(d.opcode)) {
      // Piece 0 is the opcode, so piece 1 is the first operand. This relies on the table giving
      // every once opcode a plain flag word there.
      const uint32_t flag = code[d.pieces[1].first];
      if (flag >= onceFlagCount) return ScriptFaultMessage(script, pos, ScriptOnceFlagOutside(flag, onceFlagCount));
    }
    // At least 1 here, since truncated instructions have already returned; the loop always moves
    // on.
    pos += d.length;
  }
  return "";
}
