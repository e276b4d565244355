// The zone character lists: five records the level scripts register
// characters with (up to six each, with a data word per character) and
// bind one word to. Only the script commands write them; registrations
// accumulate for the whole run.
#pragma once

#include <cstdint>

inline constexpr int kZoneCharacterListCount = 5;
inline constexpr int kZoneCharacterListCapacity = 6;

struct ZoneCharacterPair {
  int32_t row = 0;
  int32_t data = 0;
};

struct ZoneCharacterList {
  int32_t zoneId = 0;  // copied into each registered character's zoneAttachment
  ZoneCharacterPair pairs[kZoneCharacterListCapacity];
  int32_t count = 0;
  int32_t boundWord = 0;
};
static_assert(sizeof(ZoneCharacterList) == 15 * sizeof(int32_t));

extern ZoneCharacterList ZoneCharacterLists[kZoneCharacterListCount];

// Registers the character with the record: 1, or 0 (nothing changed) when
// the record already holds six or the record or row is out of range.
int AttachPersoToZone(int record, int row, int32_t data);
int AttachPersoToZoneNoData(int record, int row);
