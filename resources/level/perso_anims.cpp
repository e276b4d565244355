// Character models, mesh state, animation groups and group poses; see
// perso_anims.h.
#include "resources/level/perso_anims.h"

#include "characters/action_table.h"
#include "characters/perso_record.h"
#include "resources/archive_manager.h"
#include "platform/ascii.h"
#include "resources/data_file.h"
#include "resources/level/animation_files.h"
#include "resources/scene/anim_track.h"
#include "resources/scene/model_load_scope.h"
#include "resources/level/perso_library.h"
#include "resources/scene/scene_file.h"
#include "shell/fatal_error.h"

#include <algorithm>
#include <iterator>

// Fills a character row with its model, its grid of animation handles and, from those, the hero's
// torso poses. Handles point into the shared AnimationSlotTable, where one file serves several
// actions or rows through a use count; rows of one definition can also share a whole captured set.
// ComputePersoGroupPoses comes last, because it needs the model, its torso node and the loaded
// handles.
static_assert(kActionTableSize == kPersoActionCount);

namespace {

constexpr uint32_t kPoseChannels = 0x1F;

// One animation file into a free slot; -1 when the file does not exist.
int LoadAnimationFile(const std::string& path, int32_t key, int action, int loadNumber) {
  // Tested before a slot is looked for, so a missing file takes none.
  if (GetDataFileSize(path) == 0) return -1;
  const int s = FindFreeAnimationSlot();
  AnimationSlot& slot = AnimationSlotTable[s];
  // A free slot may still hold tracks from earlier use.
  slot.tracks.clear();
  {
    ModelLoadScope scope(false);  // CurrentSceneDb is left empty
    OpenSceneFile(path, CurrentSceneDb);
    FillAnimationSlotTracks(slot);
  }
  slot.useCount = 1;
  slot.nameKey = key;
  slot.path = path;
  // Kind and priority come from the action that first loads the file; later users of the slot
  // leave them unchanged.
  slot.actionKind = ActionTable[action].kind;
  slot.actionPriority = ActionTable[action].priority;
  slot.loadNumber = loadNumber;
  return s;
}

}  // namespace

void LoadPersoModel(int row, const std::string& modelFile) {
  if (!ValidPersoRow(row) || !PersoLibraryInstance) return;
  Perso& p = PersoTable[row];
  PersoLibraryInstance->AcquireModel(p, modelFile);
  // Cleared first, so that a model without such a material does not keep a pointer into the
  // previous model's slot.
  p.envMaterial = nullptr;
  for (auto& [name, material] : ModelSlotTable[p.modelSlot].materials) {
    if (name.find("_env") != std::string::npos) {
      p.envMaterial = &material;
      break;
    }
  }
}

// The face count comes from the mesh of the second model's second node; a
// model without one has no faces.
void ResetPersoMeshState(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  p.meshStateFlags = 0;
  const CompiledMesh* mesh = PersoSkinMesh(p);
  // Without a skin mesh the count is 0, but the face states are still reset.
  p.faceCount = mesh ? int32_t(mesh->faceCount) : 0;
  std::fill(std::begin(p.faceStates), std::end(p.faceStates), uint8_t(1));
}

void LoadAllAnimPerso(int row, GenFile& file) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  TheArchiveManager().SelectArchive("Persos");
  file.SelectSection(nullptr, 0);
  const char* directoryValue = file.GetString("DIRECTORY", "");
  const std::string directory = directoryValue ? directoryValue : "";
  const int groups = file.GetInt("MAXGROUPANIM", 0);
  // A count equal to the limit is allowed. Groups past the file's count are not touched here.
  if (groups > kPostureGroupCount) RaiseGameError(0, "(LoadAllAnimPerso) MAX_GROUP_ANIM REACH!!!");
  int loadNumber = 0;
  for (int g = 0; g < groups; ++g) {
    file.SelectSection("GROUPANIM", g);  // absent: the previous section stays
    p.postureAiFlags[g] = 0;
    for (int a = 0; a < kActionTableSize; ++a) {
      // Set before the lookups, so an absent key or file leaves -1, which ComputePersoGroupPoses
      // takes as no animation.
      p.animHandles[g][a] = -1;
      const char* value = file.GetStringOrNull(ActionTable[a].name);
      if (!value) continue;
      // The flag follows the key alone and is set even if the file turns out to be missing.
      if (a == A_WALK || a == A_RUN || a == A_ESCAPE) p.postureAiFlags[g] = 1;
      std::string path = directory + value;
      // The extension given in the definition is replaced, and the path is upper-cased before the
      // key is made, so equal files meet in one slot.
      ReplaceExtension(path, "DB");
      UpperCaseAscii(path);
      const int32_t key = NameKey(path);
      const int shared = FindAnimationSlotByKey(key, path);
      if (shared >= 0) {
        p.animHandles[g][a] = shared;
        ++AnimationSlotTable[shared].useCount;
        continue;
      }
      const int s = LoadAnimationFile(path, key, a, loadNumber);
      if (s < 0) continue;
      // Only files newly loaded by this call are numbered; shared slots and missing files use up
      // no number.
      ++loadNumber;
      p.animHandles[g][a] = s;
    }
  }
}

void LoadAnimPersoShared(int row, GenFile& file) {
  if (!ValidPersoRow(row) || !PersoLibraryInstance) return;
  Perso& p = PersoTable[row];
  PersoLibrary& library = *PersoLibraryInstance;
  if (library.IsAnimSetCaptured(p.definitionName)) {
    PersoAnimSet* set = library.FindAnimSet(p.definitionName);
    set->CopyToDefinition(p);
    ++set->useCount;
    return;
  }
  LoadAllAnimPerso(row, file);
  // Capture follows the load because the set is made from the handles now in the row.
  library.AcquireAnimSet(p.definitionName, p);
}

void PoseSkeleton(MeshObject& skeleton, const AnimationSlot& slot, float t) {
  // Surplus nodes or tracks are ignored. A node whose track is null keeps its placement, which may
  // come from an earlier pose.
  const size_t count = std::min(skeleton.nodes.size(), slot.skeletonTracks.size());
  for (size_t i = 0; i < count; ++i)
    if (const AnimTrack* track = slot.skeletonTracks[i])
      EvaluateTrack(*track, t, &skeleton.nodes[i]->frame, kPoseChannels);
}

// Without a torso node there is no pose to measure, and the table keeps its
// values.
void ComputePersoGroupPoses(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  Frame* torso = p.bodyNodes[kBodyNodeTorso];
  if (!torso) return;
  auto torsoOrientation = [&](int handle, Quaternion& out) {
    // The model is really posed for each measurement and not restored, so it ends in the last pose
    // measured.
    PoseSkeleton(p.model, AnimationSlotTable[handle], 0.0f);
    FrameGetOrientation(&out, torso, &p.model.frame);
  };
  for (int g = 0; g < kPostureGroupCount; ++g) {
    const int stand = p.animHandles[g][A_STAT];
    const int shoot = p.animHandles[g][A_SHOOT];
    // Without a stand animation the group's shoot pose is skipped too, and both old values stay.
    if (stand < 0 || stand >= kAnimationSlotCount) continue;
    // The result goes to HeroState whatever the row, so a call for another character would replace
    // the hero's values.
    torsoOrientation(stand, HeroState.torsoRest[g]);
    if (shoot >= 0 && shoot < kAnimationSlotCount) torsoOrientation(shoot, HeroState.torsoRestShooting[g]);
  }
}
