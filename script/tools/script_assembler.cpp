// The scripts' assembler; see script_assembler.h.
#include "script/tools/script_assembler.h"

#include "script/opcode_table.h"
#include "script/script_action_names.h"
#include "script/script_decode.h"
#include "script/tools/script_text.h"

#include <map>
#include <sstream>

namespace {

using K = ScriptOperandKind;

// Turns a script's text into its code words. Each line is split into tokens and emitted at once,
// with operands in the order the opcode table gives; jumps to labels leave a zero word that is
// filled in when all labels are known. At the end the finished code is decoded again to check that
// instructions not given as raw words are read with the length they were written. The steps share
// the word list, the token cursor and the current line number. Problems deep in an operand are
// thrown as this type and caught in Run, which adds the line.
struct SyntaxError {
  std::string reason;
};

// Good for one Run: nothing resets the members, and the code is moved out at the end. `lists_`
// refers to the caller's lists, which must outlive the object.
class Assembler {
 public:
  explicit Assembler(const ScriptListSet& lists) : lists_(lists) {}

  // `out` is touched only after the last check has passed, so a failure leaves it as it was.
  bool Run(const std::string& text, AssembledScript& out, std::string* error) {
    std::istringstream in(text);
    std::string line;
    try {
      for (line_ = 1; std::getline(in, line); ++line_) Line(line);
      // Waits for the last line so that a jump may name a label further down; line_ goes back to
      // the jump's own line for the error text.
      for (const Fixup& f : fixups_) {
        line_ = f.line;
        auto it = labels_.find(f.label);
        if (it == labels_.end()) throw SyntaxError{"no label " + f.label};
        // The offset counts from `after`: with `after` at 14 a label at 10 gives -4, stored as
        // 0xFFFFFFFC, and a label at 20 gives 6.
        code_[f.at] = uint32_t(int32_t(int64_t(it->second) - int64_t(f.after)));
      }
      Verify();
    } catch (const SyntaxError& e) {
      *error = "line " + std::to_string(line_) + ": " + e.reason;
      return false;
    }
    out.code = std::move(code_);
    out.lines.clear();
    for (const Placed& p : placed_) out.lines.emplace_back(p.start, p.line);
    out.warnings = std::move(warnings_);
    return true;
  }

 private:
  // A word to fill in: `at` is its index in the code, `after` the index its offset counts from.
  struct Fixup {
    size_t at;
    size_t after;
    std::string label;
    int line;
  };
  // The words one source line emitted; `raw` marks those of `words`, which Verify leaves alone.
  struct Placed {
    size_t start;
    size_t length;
    int line;
    bool raw;
  };

  [[noreturn]] static void Fail(const std::string& reason) { throw SyntaxError{reason}; }

  void Warn(const std::string& text) { warnings_.push_back("line " + std::to_string(line_) + ": " + text); }

  void Emit(uint32_t word) { code_.push_back(word); }

  bool More() const { return next_ < tokens_.size(); }
  const ScriptToken& Next(const char* what) {
    if (!More()) Fail(std::string("missing ") + what);
    return tokens_[next_++];
  }
  const std::string& NextBare(const char* what) {
    const ScriptToken& t = Next(what);
    if (t.kind != ScriptToken::kBare) Fail(std::string("expected ") + what);
    return t.text;
  }

  uint32_t Number(const std::string& text, const char* what) {
    const std::optional<uint32_t> v = ParseScriptNumber(text);
    if (!v) Fail(std::string("expected ") + what + ", not '" + text + "'");
    return *v;
  }

  // A line is an optional label and an optional instruction; a label alone names the next word
  // emitted, or the end of the code if none follows.
  void Line(const std::string& line) {
    std::string reason;
    if (!TokenizeScriptLine(line, tokens_, &reason)) Fail(reason);
    next_ = 0;
    if (More() && tokens_[0].kind == ScriptToken::kBare && tokens_[0].text.size() > 1 &&
        tokens_[0].text.back() == ':' && IsScriptIdentifier(tokens_[0].text.substr(0, tokens_[0].text.size() - 1))) {
      const std::string label = tokens_[0].text.substr(0, tokens_[0].text.size() - 1);
      if (!labels_.emplace(label, code_.size()).second) Fail("label " + label + " given twice");
      ++next_;
    }
    if (!More()) return;
    const size_t start = code_.size();
    const std::string& mnemonic = NextBare("an instruction");
    bool raw = false;
    if (mnemonic == "words") {
      raw = true;
      while (More()) Emit(Number(NextBare("a word"), "a word"));
    } else if (mnemonic == "op") {
      const uint32_t opcode = Number(NextBare("an opcode"), "an opcode");
      // `op` is for opcodes the table lacks; a known one must go by its name so that its operands
      // are checked and emitted.
      if (FindScriptOpcode(opcode)) Fail("opcode " + std::to_string(opcode) + " has operands: use its name");
      Emit(opcode);
    } else {
      const ScriptOpcodeInfo* info = FindScriptMnemonic(mnemonic);
      if (!info) Fail("unknown instruction " + mnemonic);
      Emit(info->opcode);
      for (int k = 0; k < info->operandCount; ++k) Operand(info->operands[k]);
    }
    if (More()) Fail("too many operands");
    placed_.push_back({start, code_.size() - start, line_, raw});
  }

  // A leading digit means an index, so a variable whose name starts with a digit can be reached
  // only by number. An index past the list is a warning and is still emitted; an unknown name is
  // an error.
  uint32_t VariableIndex(const std::string& name) {
    const std::vector<std::string>& vars = lists_[kVarsList];
    uint32_t index = 0;
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') {
      index = Number(name, "a variable number");
    } else {
      size_t i = 0;
      while (i < vars.size() && vars[i] != name) ++i;
      if (i == vars.size()) Fail("no variable $" + name);
      index = uint32_t(i);
    }
    if (index >= vars.size())
      Warn("variable " + std::to_string(index) + " outside the " + std::to_string(vars.size()) + " variables");
    return index;
  }

  // TAG:WORD,... with the words the tag takes.
  void ExplicitTag(const std::string& text, size_t colon, int wordsWanted) {
    const uint32_t tag = Number(text.substr(0, colon), "a tag");
    std::vector<uint32_t> words;
    std::string rest = text.substr(colon + 1);
    for (size_t at = 0; !rest.empty() && at <= rest.size();) {
      const size_t comma = rest.find(',', at);
      // Without a comma the length is npos less `at`, which substr cuts at the end of the text.
      words.push_back(Number(rest.substr(at, comma - at), "a word"));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    const int wanted = wordsWanted >= 0 ? wordsWanted : TaggedValueWords(tag, wordsWanted == -2);
    if (int(words.size()) != wanted)
      Fail("tag " + std::to_string(tag) + " takes " + std::to_string(wanted) + " word(s) here");
    if (tag == kTagVariable) VariableIndex(std::to_string(words[0]));
    Emit(tag);
    for (uint32_t w : words) Emit(w);
  }

  // A tagged operand; `shortForm` in comparisons and arithmetic.
  void Tagged(bool shortForm) {
    const std::string& text = NextBare("an operand");
    if (text[0] == '$') {
      Emit(kTagVariable);
      Emit(VariableIndex(text.substr(1)));
      return;
    }
    const size_t colon = text.find(':');
    if (colon != std::string::npos) return ExplicitTag(text, colon, shortForm ? -2 : -1);
    uint32_t i = 0, f = 0;
    if (!shortForm && text.find('.') != std::string::npos) {
      if (!ParseFixedValue(text, &i, &f)) Fail("expected a number with up to six decimals, not '" + text + "'");
      Emit(kTagFixed);
      Emit(i);
      Emit(f);
      return;
    }
    Emit(kTagInt);
    Emit(Number(text, "a number"));
  }

  // A variable destination: the variable tag and an index, or another tag
  // word and its index. Opcode 14's (`lone`) may be any other word alone.
  void Destination(bool lone) {
    const std::string& text = NextBare("a variable");
    if (text[0] == '$') {
      Emit(kTagVariable);
      Emit(VariableIndex(text.substr(1)));
      return;
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos) Fail("expected a variable, not '" + text + "'");
    // The lone form takes no words, and ExplicitTag reads words[0] for the variable tag, so that
    // tag must not get through here.
    if (lone && ParseScriptNumber(text.substr(0, colon)) == kTagVariable) Fail("write the variable as $N");
    ExplicitTag(text, colon, lone ? 0 : 1);
  }

  void ListEntry(ScriptListId list) {
    const ScriptToken& t = Next("a list entry");
    const std::vector<std::string>& entries = lists_[size_t(list)];
    const std::string section = kScriptLists[size_t(list)].section;
    uint32_t position = 0;
    // Only a bare #N is a position; a quoted "#3" is looked up as a name. Among equal entries the
    // first is taken.
    if (t.kind == ScriptToken::kBare && !t.text.empty() && t.text[0] == '#') {
      position = Number(t.text.substr(1), "a position");
      if (position >= entries.size())
        Warn("position " + std::to_string(position) + " outside the " + std::to_string(entries.size()) + " " +
             section);
    } else {
      size_t i = 0;
      while (i < entries.size() && entries[i] != t.text) ++i;
      if (i == entries.size()) Fail("no entry " + QuoteScriptText(t.text) + " in the " + section);
      position = uint32_t(i);
    }
    Emit(position);
  }

  void Action() {
    const std::string& text = NextBare("an action");
    if (text[0] == '#') return Emit(Number(text.substr(1), "a position"));
    const int position = FindScriptActionName(text);
    if (position < 0) Fail("no action " + text);
    Emit(uint32_t(position));
  }

  void Jump(size_t after) {
    const std::string& text = NextBare("a jump target");
    if (text[0] == '@') {
      // The zero holds the place until Run fills it; code_.size() is its index only before the
      // Emit.
      fixups_.push_back({code_.size(), after, text.substr(1), line_});
      Emit(0);
      return;
    }
    Emit(Number(text, "a jump offset"));
  }

  // Two words either way: @label makes the jump opcode and an offset counted from the word after
  // the pair.
  void JumpPair() {
    const ScriptToken& t = Next("a jump");
    if (t.kind == ScriptToken::kGroup) {
      std::vector<ScriptToken> words;
      std::string reason;
      if (!TokenizeScriptLine(t.text, words, &reason) || words.size() != 2) Fail("expected {WORD WORD}");
      for (const ScriptToken& w : words) Emit(Number(w.text, "a word"));
      return;
    }
    if (t.kind != ScriptToken::kBare || t.text.empty() || t.text[0] != '@') Fail("expected @label or {WORD WORD}");
    Emit(kOpcodeJump);
    fixups_.push_back({code_.size(), code_.size() + 1, t.text.substr(1), line_});
    Emit(0);
  }

  // A lone tag that is no value tag ("7:"), or nothing.
  std::optional<uint32_t> LoneTag(const ScriptToken& t) {
    if (t.kind != ScriptToken::kBare || t.text.size() < 2 || t.text.back() != ':') return std::nullopt;
    const std::optional<uint32_t> tag = ParseScriptNumber(t.text.substr(0, t.text.size() - 1));
    if (!tag || IsValueTag(*tag)) return std::nullopt;
    return tag;
  }

  // Returns false for a lone-tag comparison.
  bool Comparison() {
    if (!More()) Fail("missing a comparison");
    if (std::optional<uint32_t> tag = LoneTag(tokens_[next_])) {
      ++next_;
      Emit(*tag);
      return false;
    }
    Tagged(true);
    const std::optional<uint32_t> code = ParseCompareCode(NextBare("a comparison"));
    if (!code) Fail("expected == != < > <= >= or cmp:N");
    Tagged(true);
    Emit(*code);
    return true;
  }

  // The connective likewise goes after the second comparison's words. Only the first comparison
  // may be a lone tag.
  void Condition() {
    Comparison();
    if (!More()) return;
    const std::optional<uint32_t> connective = ParseConnective(NextBare("a connective"));
    if (!connective) Fail("expected and, or, or conn:N");
    if (!Comparison()) Fail("the second comparison starts with a value");
    Emit(*connective);
  }

  // May end after the first or the second operand; whether the machine then stops there too is for
  // Verify to find out.
  void Arithmetic() {
    Destination(true);
    Emit(Number(NextBare("the ignored word"), "a word"));
    Tagged(true);
    if (!More()) return;
    Tagged(true);
    if (!More()) return;
    const std::optional<uint32_t> op = ParseOperator(NextBare("an operator"));
    if (!op) Fail("expected * ** - or +");
    Emit(*op);
  }

  void TagList() {
    // An index, not a pointer, since later Emits may move the vector's storage. The count is of
    // items, not words: `$0 5` gives a count of 2 followed by four words.
    const size_t count = code_.size();
    Emit(0);
    uint32_t n = 0;
    for (; More(); ++n) {
      const std::string& text = tokens_[next_].text;
      const size_t colon = text.find(':');
      // The list item tag has its own branch because it takes exactly one word here, without
      // asking TaggedValueWords.
      if (colon != std::string::npos && tokens_[next_].kind == ScriptToken::kBare &&
          ParseScriptNumber(text.substr(0, colon)) == kTagListItem) {
        ++next_;
        ExplicitTag(text, colon, 1);
      } else if (std::optional<uint32_t> tag = LoneTag(tokens_[next_]); tag && *tag != kTagListItem) {
        ++next_;
        Emit(*tag);
      } else {
        Tagged(true);
      }
    }
    code_[count] = n;
  }

  void ObjectList() {
    const size_t count = code_.size();
    Emit(0);
    uint32_t n = 0;
    for (; More(); ++n) ListEntry(kObjectList);
    code_[count] = n;
  }

  void Operand(const ScriptOperand& op) {
    switch (op.kind) {
      case K::kWord: Emit(Number(NextBare("a word"), "a word")); break;
      case K::kInt:
      case K::kFloat:
      case K::kTime: Tagged(false); break;
      case K::kVariable: Destination(false); break;
      case K::kListEntry: ListEntry(op.list); break;
      case K::kAction: Action(); break;
      case K::kJumpOffset: Jump(code_.size() + 1); break;
      case K::kJumpPair: JumpPair(); break;
      case K::kCondition: Condition(); break;
      case K::kArithmetic: Arithmetic(); break;
      case K::kTagList: TagList(); break;
      case K::kObjectList: ObjectList(); break;
      case K::kEffectPoints: {
        const uint32_t a = Number(NextBare("an action point"), "a word");
        Emit(a);
        // A first word of 0xFFFFFFFF stands alone, with no second.
        if (a != 0xFFFFFFFFu) Emit(Number(NextBare("a second action point"), "a word"));
        break;
      }
    }
  }

  // Each instruction as the machine will read it: no more and no fewer words.
  void Verify() {
    for (const Placed& p : placed_) {
      if (p.raw) continue;
      line_ = p.line;
      const DecodedScriptInstruction d = DecodeScriptInstruction(code_.data(), code_.size(), p.start);
      if (d.truncated) Fail("the machine would read past the end of the script here");
      // An operand that may end early can run on into the next instruction's words if those look
      // like its continuation; the longer decoded length shows it.
      if (d.length != p.length) Fail("the word after this instruction would be read as part of it");
    }
  }

  const ScriptListSet& lists_;
  std::vector<uint32_t> code_;
  std::vector<Fixup> fixups_;
  std::map<std::string, size_t> labels_;
  std::vector<Placed> placed_;
  std::vector<std::string> warnings_;
  std::vector<ScriptToken> tokens_;
  size_t next_ = 0;
  int line_ = 0;
};

}  // namespace

bool AssembleScript(const std::string& text, const ScriptListSet& lists, AssembledScript& out, std::string* error) {
  Assembler assembler(lists);
  return assembler.Run(text, out, error);
}

int AssembledLineAt(const AssembledScript& script, size_t position) {
  int line = 0;
  for (const auto& [start, at] : script.lines)
    if (start <= position) line = at;
  return line;
}
