// Effect sequences; see effect_sequences.h.
#include "fx/effect_sequences.h"

#include "fx/eclair_effects.h"
#include "fx/effect_definition_file.h"
#include "fx/gen_manager_list.h"
#include "math/frame.h"
#include "platform/ascii.h"
#include "resources/gen_file.h"
#include "resources/level/object_queries.h"
#include "resources/scene/mesh_object.h"
#include "shell/debug_stream.h"

namespace {

// Reads sequences of action-point effects and lightning bolts, resolves the effect names to
// generators while loading, and starts them on a model's named points when played. The constructor
// turns numbered keys into steps; Play later looks the points up afresh on the model it is given.
// Steps hold plain pointers into two other managers, so those must be registered and filled before
// this one is built, and must outlive it.
constexpr int kMaxSteps = 8;
constexpr const char* kSequenceFile = "SequenceAPFX.GEN";
constexpr const char* kActionPointManager = "ActionPointFXGenManager";

std::string UpperKey(GenFile& file, const std::string& key) {
  std::string value = file.GetString(key.c_str(), "");
  UpperCaseAscii(value);
  return value;
}

FXGenerator* FindIn(const char* managerName, const std::string& name) {
  FXGenManager* manager = GenManagerList ? GenManagerList->FindManager(managerName) : nullptr;
  return manager ? manager->FindGenerator(name) : nullptr;
}

Frame* PointFrame(MeshObject* object, const std::string& name) {
  if (!object || name.empty()) return nullptr;
  MeshNode* node = FindObjectPart(*object, name);
  return node ? &node->frame : nullptr;
}

}  // namespace

bool SequenceAPGenerator::AddActionPointStep(const std::string& point, const std::string& towards,
                                             const std::string& effect) {
  FXGenerator* generator = FindIn(kActionPointManager, effect);
  if (!generator) return false;
  // Inserting at the front reverses the file's order: steps read as 0, 1, 2 play as 2, 1, 0.
  actionPointSteps.insert(actionPointSteps.begin(), ActionPointStep{point, towards, generator});
  return true;
}

bool SequenceAPGenerator::AddEclairStep(const std::string& start, const std::string& towards, const std::string& end,
                                        const std::string& eclair) {
  auto* generator = static_cast<EclairGenerator*>(FindIn(EclairGenerator::kManagerName, eclair));
  if (!generator) return false;
  eclairSteps.insert(eclairSteps.begin(), EclairStep{start, towards, end, generator});
  return true;
}

// One copy of the caller's info serves every step. Each action-point step overwrites its position
// and three directions; Play resets no other field between steps.
void SequenceAPGenerator::Play(const FXSpawnInfo& caller, MeshObject* object) {
  FXSpawnInfo spawn = caller;
  MeshObject* points = caller.auxPointer ? caller.auxPointer : object;
  for (const ActionPointStep& step : actionPointSteps) {
    Frame* at = PointFrame(points, step.point);
    if (!at) continue;
    GetWorldPosition(&spawn.position, at);
    // Without a second point the direction stays the unit +Y vector. With one it is the plain
    // difference, not normalised: from (0, 0, 0) to (0, 0, 30) gives (0, 0, 30).
    Vec3 direction{0.0f, 1.0f, 0.0f};
    if (Frame* towards = PointFrame(points, step.towards)) {
      Vec3 target;
      GetWorldPosition(&target, towards);
      direction = Vec3{target.x - spawn.position.x, target.y - spawn.position.y, target.z - spawn.position.z};
    }
    spawn.shotDirection = spawn.normal = spawn.bounceDirection = direction;
    step.effect->Generate(&spawn);
  }
  for (const EclairStep& step : eclairSteps) {
    Frame* start = PointFrame(points, step.start);
    Frame* towards = PointFrame(points, step.towards);
    Frame* end = PointFrame(points, step.end);
    // A bolt needs all three points, unlike an action-point step, which can do without its second
    // one. An empty name finds no frame, so such a step is stored but does not play.
    if (!start || !towards || !end) continue;
    if (EclairInstance* bolt = step.eclair->CreateEclair(spawn.passCode.c_str(), start, towards, end, false))
      bolt->AttachToFrame(start);
  }
}

SequenceAPGenManager::SequenceAPGenManager() : FXGenManager(kName) {
  GenFile file;
  std::string path = std::string(kEffectFileFolder) + kSequenceFile;
  if (!file.Open(path)) return;
  path = std::string(kEffectFileFolder) + kSequenceFile;
  for (int n = 0; SelectConsecutiveSection(file, "SEQFX", n); ++n) {
    std::string name = file.GetString("Name", "DEFAULT");
    UpperCaseAscii(name);
    auto* sequence = static_cast<SequenceAPGenerator*>(GetOrCreate(name));
    // All eight numbers are tried, so a gap in the numbering does not end the sequence.
    for (int i = 0; i < kMaxSteps; ++i) {
      const std::string n_ = std::to_string(i);
      const std::string point = UpperKey(file, "ActionPoint" + n_);
      const std::string end = UpperKey(file, "EndActionPoint" + n_);
      const std::string towards = UpperKey(file, "DirActionPoint" + n_);
      const std::string effect = UpperKey(file, "Effect" + n_);
      // "Effect" wins over "Eclair" under the same number, even when its name turns out to be
      // unknown.
      if (!effect.empty()) {
        if (!sequence->AddActionPointStep(point, towards, effect))
          DebugStream << path << "::<>Bad ActionPoint reference : " << effect << '\n';
        continue;
      }
      const std::string eclair = UpperKey(file, "Eclair" + n_);
      if (eclair.empty()) continue;
      if (!sequence->AddEclairStep(point, towards, end, eclair))
        DebugStream << path << "::<>Bad Eclair reference : " << eclair << '\n';
    }
  }
  file.Close();
}
