// The parental lock keeps only a one-way hash of its word: SHA-256 of a
// fixed prefix and the word's first 8 characters, cut to 64 bits.
#include "shell/config/config_settings.h"
#include "shell/config/sha256.h"

#include <cstring>

#ifndef KVX_DEFAULT_PARENTAL_LOCK_WORD
#error "KVX_DEFAULT_PARENTAL_LOCK_WORD is set by the build (CMake cache variable)"
#endif

namespace {
// Bits of the third number outside the level's byte.
constexpr uint32_t kLevelFill = 0x5A00C3A5u;
constexpr char kHashPrefix[] = "Quellmire parental lock\n";
}  // namespace

const char* DefaultParentalLockWord() { return KVX_DEFAULT_PARENTAL_LOCK_WORD; }

ParentalLockHash HashParentalLockWord(std::string_view word) {
  std::string input(kHashPrefix);
  input.append(word.substr(0, kParentalLockWordLength));
  Sha256Digest d = Sha256(input);
  ParentalLockHash h;
  h.low = uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 24;
  h.high = uint32_t(d[4]) | uint32_t(d[5]) << 8 | uint32_t(d[6]) << 16 | uint32_t(d[7]) << 24;
  return h;
}

void EncodeParentalLock(const ParentalLockHash& hash, int32_t& first, int32_t& second,
                        int32_t& level) {
  first = static_cast<int32_t>(~hash.low);
  second = static_cast<int32_t>(~hash.high);
  uint32_t packed = (kLevelFill & ~0x00FF0000u) | ((static_cast<uint32_t>(level) & 0xFF) << 16);
  level = static_cast<int32_t>(~packed);
}

void DecodeParentalLock(ParentalLockHash& hash, int32_t first, int32_t second, int32_t& level) {
  hash.low = ~static_cast<uint32_t>(first);
  hash.high = ~static_cast<uint32_t>(second);
  level = static_cast<int32_t>((~static_cast<uint32_t>(level) >> 16) & 0xFF);
}
