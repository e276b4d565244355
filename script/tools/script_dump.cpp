// The scripts' dump; see script_dump.h. It reads the code as the machine
// does (script_decode.h) and writes each piece in the form the assembler
// reads back to the same words.
#include "script/tools/script_dump.h"

#include "script/script_action_names.h"
#include "script/script_decode.h"
#include "script/tools/script_text.h"

#include <set>

namespace {

using K = ScriptOperandKind;
using P = ScriptPiece;

// Decodes the code words into instructions, gathers the labels their jumps need, then writes one
// line for each instruction. Labels come first because a jump can point backwards to a line that
// would already be written. Instruction builds a line from the decoded pieces, and Piece chooses
// the form for each piece with the help of Variable, ListEntry and Tagged. Wherever a name or a
// label cannot stand for exactly one value, the number is written instead, so that the text can be
// read back to the same words.
class Dumper {
 public:
  Dumper(const std::vector<uint32_t>& code, const ScriptListSet* lists) : code_(code), lists_(lists) {}

  std::string Run() {
    std::vector<DecodedScriptInstruction> instructions;
    std::set<size_t> starts;
    for (size_t pos = 0; pos < code_.size();) {
      instructions.push_back(DecodeScriptInstruction(code_.data(), code_.size(), pos));
      starts.insert(pos);
      // The decoded length sets where the next instruction starts, so it must be above zero for
      // the loop to end.
      pos += instructions.back().length;
    }
    // The end counts as a start, so a jump to just behind the last instruction gets a label too.
    starts.insert(code_.size());
    // Jumps that land on an instruction (or the end) get a label.
    for (const DecodedScriptInstruction& d : instructions) {
      // A truncated instruction is written as plain words, offsets included, so it asks for no
      // label.
      if (d.truncated) continue;
      for (const ScriptPieceRef& p : d.pieces) {
        // Offsets count from the word after the offset: an offset word at 5 holding 4 leads to 10.
        // In a pair the offset is the second word, hence first + 2 below.
        if (p.piece == P::kWord && p.kind == K::kJumpOffset) Target(p.first + 1, code_[p.first], starts);
        if (p.piece == P::kJumpPair && code_[p.first] == kOpcodeJump) Target(p.first + 2, code_[p.first + 1], starts);
      }
    }
    std::string out = "; " + std::to_string(code_.size()) + " code words\n";
    for (const DecodedScriptInstruction& d : instructions) {
      if (labels_.count(d.start)) out += Label(d.start) + ":\n";
      out += "  " + Instruction(d) + "\n";
    }
    // The loop puts a label before an instruction, so one at the end of the code has to be written
    // separately.
    if (labels_.count(code_.size())) out += Label(code_.size()) + ":\n";
    return out;
  }

 private:
  void Target(size_t after, uint32_t offset, const std::set<size_t>& starts) {
    // The offset is a signed word: 0xFFFFFFFA is -6, so with `after` at 6 the target is 0.
    const int64_t target = int64_t(after) + int32_t(offset);
    // The sign is tested before the conversion to size_t, which would turn a negative target into
    // a huge position. A target inside an instruction gets no label, and the jump keeps its
    // number.
    if (target >= 0 && starts.count(size_t(target))) labels_.insert(size_t(target));
  }
  static std::string Label(size_t at) { return "L" + std::to_string(at); }

  std::string Word(size_t at) const { return FormatScriptWord(code_[at]); }

  std::string Variable(uint32_t index) const {
    if (lists_) {
      const std::vector<std::string>& vars = (*lists_)[kVarsList];
      if (index < vars.size() && IsScriptIdentifier(vars[index])) {
        // Finds the first variable of this name. With the names A, B, A, index 2 finds 0 and is
        // written as $2, since $A would mean index 0. The search ends at `index` at the latest.
        size_t first = 0;
        while (vars[first] != vars[index]) ++first;
        if (first == index) return "$" + vars[index];
      }
    }
    return "$" + std::to_string(index);
  }

  std::string ListEntry(ScriptListId list, uint32_t position) const {
    if (lists_) {
      const std::vector<std::string>& entries = (*lists_)[size_t(list)];
      if (position < entries.size()) {
        // The same rule as for variables: a later duplicate is written by position. Entries are
        // quoted, so they need not be identifiers.
        size_t first = 0;
        while (entries[first] != entries[position]) ++first;
        if (first == position) return QuoteScriptText(entries[position]);
      }
    }
    return "#" + std::to_string(position);
  }

  // A tag and its words; `shortForm` in comparisons and arithmetic.
  std::string Tagged(const ScriptPieceRef& p, bool shortForm) const {
    const uint32_t tag = code_[p.first];
    if (tag == kTagVariable && p.length == 2) return Variable(code_[p.first + 1]);
    if (tag == kTagInt && p.length == 2) return Word(p.first + 1);
    // 20, 2, 500000 becomes 2.500000. Words of opposite sign have no decimal form and fall through
    // to 20:2,-500000.
    if (tag == kTagFixed && !shortForm && p.length == 3) {
      if (std::optional<std::string> fixed = FormatFixedValue(code_[p.first + 1], code_[p.first + 2])) return *fixed;
    }
    std::string text = std::to_string(tag) + ":";
    for (size_t k = 1; k < p.length; ++k) text += (k > 1 ? "," : "") + Word(p.first + k);
    return text;
  }

  std::string Piece(const DecodedScriptInstruction& d, const ScriptPieceRef& p) const {
    switch (p.piece) {
      case P::kOpcode: return "";
      case P::kTagged: return Tagged(p, p.kind == K::kCondition || p.kind == K::kArithmetic);
      case P::kVariable:
      case P::kDestination:
        // For another tag the index follows the colon, and a lone tag word ends at the colon.
        if (code_[p.first] == kTagVariable && p.length == 2) return Variable(code_[p.first + 1]);
        return std::to_string(code_[p.first]) + ":" + (p.length == 2 ? Word(p.first + 1) : "");
      case P::kCompareCode: return FormatCompareCode(code_[p.first]);
      case P::kConnective: return FormatConnective(code_[p.first]);
      case P::kOperator: return FormatOperator(code_[p.first]);
      case P::kCount: return "";  // implied by the entries
      case P::kTagItem: {
        const uint32_t tag = code_[p.first];
        if (tag == kTagListItem) return "30:" + Word(p.first + 1);
        return Tagged(p, true);
      }
      case P::kJumpPair:
        // A pair with another opcode, or with a target that has no label, is kept as two numbers
        // in braces.
        if (code_[p.first] == kOpcodeJump) {
          const int64_t target = int64_t(p.first + 2) + int32_t(code_[p.first + 1]);
          if (target >= 0 && labels_.count(size_t(target))) return "@" + Label(size_t(target));
        }
        return "{" + Word(p.first) + " " + Word(p.first + 1) + "}";
      case P::kWord:
        switch (p.kind) {
          case K::kListEntry: return ListEntry(p.list, code_[p.first]);
          case K::kAction:
            return code_[p.first] < uint32_t(kScriptActionNameCount) ? ScriptActionNames[code_[p.first]]
                                                                      : "#" + std::to_string(code_[p.first]);
          case K::kJumpOffset: {
            const int64_t target = int64_t(p.first + 1) + int32_t(code_[p.first]);
            if (target >= 0 && labels_.count(size_t(target))) return "@" + Label(size_t(target));
            return Word(p.first);
          }
          default: return Word(p.first);
        }
    }
    (void)d;
    return "";
  }

  std::string Instruction(const DecodedScriptInstruction& d) const {
    if (d.truncated) {
      std::string text = "words";
      for (size_t k = d.start; k < code_.size(); ++k) text += " " + Word(k);
      return text;
    }
    if (!d.info) return "op " + Word(d.start);
    // The words hold a comparison as A, B, code and two of them before their
    // connective; the text puts the code and the connective between.
    std::vector<std::string> parts;
    for (const ScriptPieceRef& p : d.pieces) {
      std::string piece = Piece(d, p);
      if (piece.empty()) continue;
      if (p.piece == P::kCompareCode) {
        // The code arrives after A and B and goes before the last part: A B becomes A == B. At
        // least one part must already be there.
        parts.insert(parts.end() - 1, std::move(piece));
      } else if (p.piece == P::kConnective) {
        // Here the parts are A == B C < D. Three from the end is just before C, which gives A == B
        // and C < D.
        parts.insert(parts.end() - 3, std::move(piece));
      } else {
        parts.push_back(std::move(piece));
      }
    }
    std::string text(d.info->mnemonic);
    for (const std::string& part : parts) text += " " + part;
    return text;
  }

  // Held by reference, so the vector must outlive the Dumper.
  const std::vector<uint32_t>& code_;
  const ScriptListSet* lists_;
  // Filled by Run before the first line is written; Piece writes @label just for positions found
  // here.
  std::set<size_t> labels_;
};

}  // namespace

std::string DumpScript(const std::vector<uint32_t>& code, const ScriptListSet* lists) {
  return Dumper(code, lists).Run();
}
