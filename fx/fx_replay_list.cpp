// The effect-start records; see fx_replay_list.h.
#include "fx/fx_replay_list.h"

#include "resources/mfc_archive.h"

#include <bit>

// Remembers effect starts as records that can be stored, loaded and run again. The adders pack the
// arguments of a start call into words and texts, and Add gives the record an id that the effect
// keeps for RemoveById. Replay looks the start call up in this table by record type; a slot left
// null makes that type do nothing. The list's replaying and current fields must be set around a
// replay, or a start call that records itself would add a second record.
FxReplayStartCall FxReplayStartCalls[kFxRecordTypeCount] = {};

// Keeps the exact bits rather than a rounded number: 1.0f is stored as the word 0x3F800000, and
// RecordArgumentFloat turns it back into 1.0f.
FxRecordArgument RecordFloat(float v) { return RecordWord(std::bit_cast<int32_t>(v)); }
float RecordArgumentFloat(const FxRecordArgument& argument) { return std::bit_cast<float>(argument.word); }

// Neither the type, the number of arguments nor their kinds are written. A record must therefore
// be constructed with the right type and argument layout before it is loaded. If both a reader and
// a writer are given, it only loads.
void FxRecord::Serialize(ArchiveWriter* writer, ArchiveReader* reader) {
  if (reader) {
    id = reader->ReadInt();
    for (FxRecordArgument& a : arguments) {
      if (a.isText)
        a.text = reader->ReadString();
      else
        a.word = reader->ReadInt();
    }
    return;
  }
  if (!writer) return;
  writer->WriteInt(id);
  for (const FxRecordArgument& a : arguments) {
    if (a.isText)
      writer->WriteString(a.text);
    else
      writer->WriteInt(a.word);
  }
}

void FxRecord::Replay() {
  // The range test keeps a type outside 0 to 7 from indexing past the table.
  if (type >= 0 && type < kFxRecordTypeCount && FxReplayStartCalls[type]) FxReplayStartCalls[type](arguments);
}

void FxReplayList::Add(int32_t type, FxRecordArguments arguments, int32_t* effectId) {
  if (replaying) {
    // The restarted effect takes over the id of the record being replayed, so RemoveById still
    // finds that record when the effect ends. Without a current record it gets -1, which
    // RemoveById ignores.
    if (effectId) *effectId = current ? current->id : -1;
    return;
  }
  auto* record = new FxRecord(type, std::move(arguments));
  record->id = nextId++;
  if (effectId) *effectId = record->id;
  record->next = records;
  records = record;
  ++count;
}

void FxReplayList::AddHaloLight(const char* a, const char* b, const char* c, int32_t* effectId) {
  // The order and kinds of the arguments are a contract with the start call set for this type and
  // with the stored layout, here and in the adders below. A null text is kept as an empty one.
  Add(kRecordHaloLight, {RecordText(a), RecordText(b), RecordText(c)}, effectId);
}

void FxReplayList::AddEclair(const char* a, const char* b, const char* c, const char* d, const char* e,
                             int32_t* effectId) {
  Add(kRecordEclair, {RecordText(a), RecordText(b), RecordText(c), RecordText(d), RecordText(e)}, effectId);
}

void FxReplayList::AddLaser(int32_t n, const char* a, const char* b, const char* c, int32_t* effectId) {
  Add(kRecordLaser, {RecordWord(n), RecordText(a), RecordText(b), RecordText(c)}, effectId);
}

void FxReplayList::AddGyro(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                           int32_t* effectId) {
  Add(kRecordGyro, {RecordText(a), RecordText(b), RecordText(c), RecordText(d), RecordText(e), RecordText(f)},
      effectId);
}

void FxReplayList::AddActionPointOnCharacter(int32_t row, const char* passCode, const char* nodeA, const char* nodeB,
                                             const char* effect, float x, float y, float z, int32_t* effectId) {
  // The offsets go in as float bits, so the start call has to read them with RecordArgumentFloat.
  Add(kRecordActionPointOnCharacter,
      {RecordWord(row), RecordText(passCode), RecordText(nodeA), RecordText(nodeB), RecordText(effect),
       RecordFloat(x), RecordFloat(y), RecordFloat(z)},
      effectId);
}

void FxReplayList::AddMeshFXOnCharacter(int32_t row, const char* a, const char* b, int32_t x, int32_t y, int32_t z,
                                        int32_t* effectId) {
  // Here x, y and z are integers and are stored as they are, unlike the action point offsets.
  Add(kRecordMeshFXOnCharacter, {RecordWord(row), RecordText(a), RecordText(b), RecordWord(x), RecordWord(y),
                                 RecordWord(z)},
      effectId);
}

void FxReplayList::AddMeshFXOnObject(const char* a, const char* b, const char* c, int32_t x, int32_t y, int32_t z,
                                     int32_t* effectId) {
  Add(kRecordMeshFXOnObject, {RecordText(a), RecordText(b), RecordText(c), RecordWord(x), RecordWord(y),
                              RecordWord(z)},
      effectId);
}

void FxReplayList::AddActionPointOnObject(const char* object, const char* passCode, const char* effect, float x,
                                          float y, float z, const char* point, const char* target,
                                          int32_t* effectId) {
  Add(kRecordActionPointOnObject,
      {RecordText(object), RecordText(passCode), RecordText(effect), RecordFloat(x), RecordFloat(y), RecordFloat(z),
       RecordText(point), RecordText(target)},
      effectId);
}

void FxReplayList::RemoveById(int32_t id) {
  if (id == -1) return;
  // Walks the links rather than the records, so removing the head needs no case of its own.
  for (FxRecord** link = &records; *link; link = &(*link)->next) {
    if ((*link)->id != id) continue;
    FxRecord* gone = *link;
    *link = gone->next;
    // Add reads current while replaying, so it must not keep pointing at a deleted record.
    if (current == gone) current = nullptr;
    delete gone;
    --count;
    return;
  }
}

void FxReplayList::FreeAll() {
  while (records) {
    FxRecord* next = records->next;
    delete records;
    records = next;
  }
  current = nullptr;
}

FxRecord* FxReplayList::Find(int32_t id) const {
  for (FxRecord* r = records; r; r = r->next)
    if (r->id == id) return r;
  return nullptr;
}
