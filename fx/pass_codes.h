// Pass codes: the two-character texts that name a drawing pass. "XX" is the
// main scene; every drawable effect carries a first and a second code and
// is drawn in a pass when either equals the pass's code exactly; two blanks
// never match a real pass. On an emitter "XX" means every pass.
#pragma once

#include <cstring>

inline constexpr const char* kMainPassCode = "XX";
inline constexpr const char* kNoPassCode = "  ";

// The code names the pass exactly (byte by byte).
inline bool PassCodeMatches(const char* code, const char* pass) {
  return code && pass && std::strcmp(code, pass) == 0;
}

// An effect with these codes is drawn in the pass.
inline bool DrawnInPass(const char* firstCode, const char* secondCode, const char* pass) {
  return PassCodeMatches(firstCode, pass) || PassCodeMatches(secondCode, pass);
}

// An emitter with this code runs in the pass.
inline bool EmitterRunsInPass(const char* emitterCode, const char* pass) {
  return PassCodeMatches(emitterCode, kMainPassCode) || PassCodeMatches(emitterCode, pass);
}

// Stores a code in a three-byte field; missing characters become blanks.
inline void CopyPassCode(char* to, const char* from) {
  to[0] = from && from[0] ? from[0] : ' ';
  to[1] = from && from[0] && from[1] ? from[1] : ' ';
  to[2] = 0;
}

// The groups of effects keyed by a pair of codes take (a, b) and (b, a)
// as one pair.
inline bool SamePassPair(const char* first, const char* second, const char* code, const char* secondCode) {
  return (PassCodeMatches(first, code) && PassCodeMatches(second, secondCode)) ||
         (PassCodeMatches(first, secondCode) && PassCodeMatches(second, code));
}
