// The effect-start records of the effects scripts start on characters and
// scene objects: each record keeps the exact arguments of its start call
// and a running id, and goes away when its effect ends. A record writes
// and reads itself in the MFC archive layout and can repeat its start call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ArchiveReader;
class ArchiveWriter;

// FxRecord::GetType: the start call a record repeats.
enum FxRecordType : int32_t {
  kRecordHaloLight = 0,
  kRecordEclair = 1,
  kRecordLaser = 2,
  kRecordGyro = 3,
  kRecordActionPointOnCharacter = 4,
  kRecordMeshFXOnCharacter = 5,
  kRecordMeshFXOnObject = 6,
  kRecordActionPointOnObject = 7,
};
inline constexpr int kFxRecordTypeCount = 8;

// One argument of a start call: a 32-bit word (floats by their bits) or a
// text.
struct FxRecordArgument {
  bool isText = false;
  int32_t word = 0;
  std::string text;
};
using FxRecordArguments = std::vector<FxRecordArgument>;

class FxRecord {
 public:
  FxRecord(int32_t recordType, FxRecordArguments recordArguments)
      : type(recordType), arguments(std::move(recordArguments)) {}
  virtual ~FxRecord() = default;
  FxRecord(const FxRecord&) = delete;
  FxRecord& operator=(const FxRecord&) = delete;

  virtual int32_t GetType() const { return type; }
  // Loading (reader given): the id as a 4-byte little-endian int, then the
  // arguments in the layout of the type (their kinds are kept); storing:
  // the same written.
  virtual void Serialize(ArchiveWriter* writer, ArchiveReader* reader);
  // Calls the type's start call (FxReplayStartCalls) with the arguments;
  // nothing when none is set.
  virtual void Replay();

  int32_t id = -1;
  int32_t type;
  FxRecordArguments arguments;
  FxRecord* next = nullptr;
};

// The start call of each record type; set by the owners of the calls.
using FxReplayStartCall = void (*)(const FxRecordArguments& arguments);
extern FxReplayStartCall FxReplayStartCalls[kFxRecordTypeCount];

// The arguments of a start call, in its order.
inline FxRecordArgument RecordWord(int32_t v) { return FxRecordArgument{false, v, {}}; }
FxRecordArgument RecordFloat(float v);
inline FxRecordArgument RecordText(const char* s) { return FxRecordArgument{true, 0, s ? s : ""}; }
float RecordArgumentFloat(const FxRecordArgument& argument);

struct FxReplayList {
  FxReplayList() = default;
  FxReplayList(const FxReplayList&) = delete;
  FxReplayList& operator=(const FxReplayList&) = delete;
  ~FxReplayList() { FreeAll(); }

  // The adders: a new record of the type with the next id (the effect's
  // *effectId receives it), put in front; while replaying, the effect
  // receives the current record's id and nothing is added.
  void AddHaloLight(const char* a, const char* b, const char* c, int32_t* effectId);
  void AddEclair(const char* a, const char* b, const char* c, const char* d, const char* e, int32_t* effectId);
  void AddLaser(int32_t n, const char* a, const char* b, const char* c, int32_t* effectId);
  void AddGyro(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
               int32_t* effectId);
  // StartActionPointFXOnPerso's arguments (the offsets as float bits).
  void AddActionPointOnCharacter(int32_t row, const char* passCode, const char* nodeA, const char* nodeB,
                                 const char* effect, float x, float y, float z, int32_t* effectId);
  void AddMeshFXOnCharacter(int32_t row, const char* a, const char* b, int32_t x, int32_t y, int32_t z,
                            int32_t* effectId);
  void AddMeshFXOnObject(const char* a, const char* b, const char* c, int32_t x, int32_t y, int32_t z,
                         int32_t* effectId);
  // StartActionPointFXOnObject's arguments.
  void AddActionPointOnObject(const char* object, const char* passCode, const char* effect, float x, float y,
                              float z, const char* point, const char* target, int32_t* effectId);
  // Adds a record of the type with these arguments (see the adders).
  void Add(int32_t type, FxRecordArguments arguments, int32_t* effectId);
  // The first record of that id unlinked and deleted; -1 or an unknown id
  // change nothing.
  void RemoveById(int32_t id);
  // Deletes every record; the next id and the count keep their values.
  void FreeAll();
  FxRecord* Find(int32_t id) const;

  int32_t nextId = 0;
  int32_t replaying = 0;
  FxRecord* records = nullptr;  // newest first
  FxRecord* current = nullptr;
  int32_t count = 0;
};

// Created by the game-wide initialisation.
extern FxReplayList* FxReplayListInstance;
