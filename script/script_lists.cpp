// The level's index lists; see script_lists.h.
#include "script/script_lists.h"

// Code may use these globals by name or reach them through kListsById by id; both ways lead to the
// same vector.
std::vector<std::string> GenIndexList;
std::vector<std::string> ScriptIndexList;
std::vector<std::string> TrajectIndexList;
std::vector<std::string> CharacterIndexList;
std::vector<std::string> SampleIndexList;
std::vector<std::string> ZoneIndexList;
std::vector<std::string> VarsIndexList;
std::vector<std::string> RoomIndexList;
std::vector<std::string> ZoneFileIndexList;
std::vector<std::string> ObjectIndexList;
std::vector<std::string> SfxScriptIndexList;
std::vector<std::string> SfxNamesIndexList;
std::vector<std::string> ActionPointIndexList;
std::vector<std::string> CharActionPointIndexList;

namespace {

// Indexed directly by ScriptListId, so the addresses must stand in the order of that enum.
std::vector<std::string>* const kListsById[] = {
    &GenIndexList,        &ScriptIndexList, &TrajectIndexList,   &CharacterIndexList, &SampleIndexList,
    &ZoneIndexList,       &VarsIndexList,   &RoomIndexList,      &ZoneFileIndexList,  &ObjectIndexList,
    &SfxScriptIndexList,  &SfxNamesIndexList, &ActionPointIndexList, &CharActionPointIndexList,
};
// Catches a missing or extra entry, but not two that have changed places.
static_assert(std::size(kListsById) == kScriptListCount);

// Lets the name functions return a reference even when there is no entry.
const std::string kNoName;

const std::string& NameAt(ScriptListId id, int position) {
  const std::string* entry = ScriptListEntry(id, position);
  return entry ? *entry : kNoName;
}

}  // namespace

// The id is not checked and must be below kScriptListCount.
std::vector<std::string>& ScriptIndexListById(ScriptListId id) { return *kListsById[id]; }

// The 64-bit position holds any code word without turning it negative. The pointer goes into the
// list itself and is good only until that list changes.
const std::string* ScriptListEntry(ScriptListId id, int64_t position) {
  const std::vector<std::string>& list = ScriptIndexListById(id);
  // In a list of 3, position 2 gives the last entry, while 3 and -1 give null.
  return position >= 0 && uint64_t(position) < list.size() ? &list[size_t(position)] : nullptr;
}

const std::string& ObjectNameAt(int position) { return NameAt(kObjectList, position); }
const std::string& SfxScriptNameAt(int position) { return NameAt(kSfxScriptList, position); }
const std::string& SfxNameAt(int position) { return NameAt(kSfxNameList, position); }
const std::string& ActionPointNameAt(int position) { return NameAt(kActionPointList, position); }
const std::string& CharActionPointNameAt(int position) { return NameAt(kCharActionPointList, position); }
