// The zone character lists; see zone_character_lists.h.
#include "characters/zone_character_lists.h"

#include "characters/perso.h"

#include <iterator>

ZoneCharacterList ZoneCharacterLists[kZoneCharacterListCount];
static_assert(std::size(ZoneCharacterLists) == 5);

int AttachPersoToZone(int record, int row, int32_t data) {
  if (record < 0 || record >= kZoneCharacterListCount || !ValidPersoRow(row)) return 0;
  ZoneCharacterList& list = ZoneCharacterLists[record];
  if (list.count >= kZoneCharacterListCapacity) return 0;
  // A character has one zoneAttachment, so registering it with a second record overwrites the
  // first id, while its pair stays in the earlier list. Repeats are not filtered: the same row
  // registered twice takes two slots.
  PersoTable[row].zoneAttachment = list.zoneId;
  list.pairs[list.count] = ZoneCharacterPair{row, data};
  ++list.count;
  return 1;
}

int AttachPersoToZoneNoData(int record, int row) { return AttachPersoToZone(record, row, 0); }
