// The shared behaviour of the effect bases; see fx_framework.h.
#include "fx/fx_framework.h"

#include "fx/pass_codes.h"

// Keeps a kind's named generators in a chain the manager owns, and holds emitters to one step per
// frame. GetOrCreate searches before it adds, so a repeated name yields the existing generator;
// AddItem itself does not look for duplicates.
FXGenManager::~FXGenManager() {
  while (head) {
    // Read before the delete, which destroys the link along with the generator.
    FXGenerator* following = head->next;
    delete head;
    head = following;
  }
  count = 0;
}

void FXGenManager::DeleteItem(FXEmitter* item) { delete item; }

FXGenerator* FXGenManager::AddItem(FXGenerator* generator) {
  generator->next = head;
  head = generator;
  ++count;
  return generator;
}

FXGenerator* FXGenManager::FindGenerator(std::string_view generatorName) const {
  for (FXGenerator* g = head; g; g = g->next)
    if (g->name == generatorName) return g->GetObject();
  return nullptr;
}

FXGenerator* FXGenManager::GetOrCreate(const std::string& generatorName) {
  if (FXGenerator* found = FindGenerator(generatorName)) {
    NoteRedundantName(generatorName);
    return found;
  }
  return AddItem(CreateGenerator(generatorName));
}

bool FXEmitter::BeginUpdate(int32_t frameNumber, const char* pass) {
  if (!EmitterRunsInPass(passCode, pass)) return false;
  if (frameNumber == lastFrame) return false;
  lastFrame = frameNumber;
  return true;
}
