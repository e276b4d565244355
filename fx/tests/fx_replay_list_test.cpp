// The effect-start records: ids, removal when an effect ends, the archive
// layout of a record and the replay of its start call.
#include "fx/fx_replay_list.h"

#include "resources/mfc_archive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Lists the ids from the head of the chain. New records go in at the head, so starts numbered 0,
// 1, 2 read back as 2, 1, 0.
std::vector<int32_t> ReplayIds(const FxReplayList& list) {
  std::vector<int32_t> ids;
  for (FxRecord* r = list.records; r; r = r->next) ids.push_back(r->id);
  return ids;
}

TEST(FxReplayList, ThreeStartedTheSecondEndedAndUnknownIds) {
  FxReplayList list;
  int32_t a = -1, b = -1, c = -1;
  list.AddHaloLight("HERO", "HAND", "GLOW", &a);
  list.AddLaser(3, "GUARD", "EYE", "RED", &b);
  list.AddActionPointOnCharacter(2, "XX", "A", "AD", "FIRE", 0.0f, 1.0f, 0.0f, &c);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 2);
  // Takes out the middle record, so 2 has to be linked on to 0. The counter stays at 3: an ended
  // effect's id is not handed out again.
  list.RemoveById(b);
  EXPECT_EQ(ReplayIds(list), (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.nextId, 3);
  // -1 is what an id variable holds before its start, 1 has just been removed and 7 was never
  // given out.
  for (int32_t unknown : {-1, 1, 7}) {
    list.RemoveById(unknown);
    EXPECT_EQ(ReplayIds(list), (std::vector<int32_t>{2, 0})) << unknown;
    EXPECT_EQ(list.count, 2);
  }
  EXPECT_EQ(list.Find(2)->GetType(), kRecordActionPointOnCharacter);
  // Replaying: the effect takes the current record's id, nothing is added.
  list.replaying = 1;
  list.current = list.Find(0);
  int32_t again = -1;
  list.AddHaloLight("HERO", "HAND", "GLOW", &again);
  EXPECT_EQ(again, 0);
  EXPECT_EQ(list.count, 2);
  list.replaying = 0;
  list.FreeAll();
  EXPECT_EQ(list.records, nullptr);
  EXPECT_EQ(list.nextId, 3);
}

TEST(FxReplayList, ALaserRecordsBytesAndReadsThemBack) {
  FxReplayList list;
  int32_t id = -1;
  list.nextId = 5;
  list.AddLaser(258, "AB", "", "LASER", &id);
  ArchiveWriter w;
  list.records->Serialize(&w, nullptr);
  // The word 258 is 1 * 256 + 2, low byte first: 2, 1, 0, 0. Each text is a length byte and its
  // characters, so the empty one is a lone 0. The record's type is not among the bytes.
  const std::vector<uint8_t> expect = {5, 0, 0, 0,  2, 1, 0, 0,  2, 'A', 'B',  0,
                                       5, 'L', 'A', 'S', 'E', 'R'};
  EXPECT_EQ(w.Bytes(), expect);

  // Must be built with the same type and the same kinds of argument in the same order, because the
  // bytes tell the reader neither.
  FxRecord copy(kRecordLaser, {RecordWord(0), RecordText(""), RecordText(""), RecordText("")});
  ArchiveReader r(w.Bytes(), "replay");
  copy.Serialize(nullptr, &r);
  EXPECT_EQ(copy.id, 5);
  EXPECT_EQ(copy.arguments[0].word, 258);
  EXPECT_EQ(copy.arguments[1].text, "AB");
  EXPECT_EQ(copy.arguments[3].text, "LASER");
  EXPECT_EQ(r.Remaining(), 0u);
}

// The start call below captures nothing, so it can pass its arguments out only through a variable
// at this scope.
FxRecordArguments replayedArguments;

TEST(FxReplayList, ReplayCallsTheTypesStartCall) {
  FxReplayList list;
  int32_t id = -1;
  list.AddActionPointOnObject("BARREL", "R2", "FIRE", 1.5f, 0.0f, -2.0f, "TOP", "", &id);
  FxRecord* record = list.records;
  record->Replay();  // no start call set: nothing
  FxReplayStartCalls[kRecordActionPointOnObject] = [](const FxRecordArguments& a) { replayedArguments = a; };
  record->Replay();
  // Cleared before the checks, since a failed ASSERT returns at once and would leave the call in
  // the global table for later tests.
  FxReplayStartCalls[kRecordActionPointOnObject] = nullptr;
  ASSERT_EQ(replayedArguments.size(), 8u);
  EXPECT_EQ(replayedArguments[0].text, "BARREL");
  EXPECT_FLOAT_EQ(RecordArgumentFloat(replayedArguments[3]), 1.5f);
  EXPECT_FLOAT_EQ(RecordArgumentFloat(replayedArguments[5]), -2.0f);
  EXPECT_EQ(replayedArguments[6].text, "TOP");
}

}  // namespace
