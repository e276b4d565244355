// The zone-volume scene that the scripts name for the hero's zone test, and
// two helpers shared with the object loaders: an oriented mesh box's bounds
// in another frame, and whether a scene holds skeleton nodes.
#include "resources/level/level_data.h"

#include "math/frame.h"
#include "resources/archive_manager.h"
#include "resources/data_file.h"
#include "resources/level/level_tables.h"
#include "resources/scene/model_load_scope.h"
#include "resources/scene/scene_file.h"

#include <algorithm>

// Turns a scene file into boxes that a tree can search. LoadZoneScene empties the shared tables,
// instances the scene's nodes and has each meshed node's oriented box turned into world-axis
// bounds; the box tree is built last, once the box list is complete. For those bounds, all eight
// corners are carried into the reference frame and the extremes kept, lowest in out[0..2] and
// highest in out[3..5].
void ComputeBoxBoundsInFrame(float out[6], Frame* reference, Frame* object, const std::array<float, 16>& box) {
  const Vec3 centre{box[0], box[1], box[2]};
  const Vec3 axes[3] = {{box[4], box[5], box[6]}, {box[7], box[8], box[9]}, {box[10], box[11], box[12]}};
  const float half[3] = {box[13], box[14], box[15]};
  for (int k = 0; k < 3; ++k) {
    out[k] = kFloatMax;
    out[k + 3] = -kFloatMax;
  }
  for (int corner = 0; corner < 8; ++corner) {
    Vec3 p = centre;
    for (int a = 0; a < 3; ++a) {
      // Bit a of the corner number picks the side along axis a: corner 5 (binary 101) is +, -, +.
      const float s = (corner >> a) & 1 ? half[a] : -half[a];
      p.x += s * axes[a].x;
      p.y += s * axes[a].y;
      p.z += s * axes[a].z;
    }
    Vec3 q;
    TransformPointBetweenFrames(&q, reference, object, p);
    const float v[3] = {q.x, q.y, q.z};
    for (int k = 0; k < 3; ++k) {
      out[k] = std::min(out[k], v[k]);
      out[k + 3] = std::max(out[k + 3], v[k]);
    }
  }
}

int SceneHasSkeleton(const SceneDb& db) {
  for (const auto& [key, node] : db.nodes)
    if (IsSkeletonNode(node)) return 1;
  return 0;
}

void ReleaseZoneScene() {
  ZoneSceneBoxes.clear();
  // The entries and references hold raw node pointers, so they are emptied before the nodes are
  // destroyed.
  ZoneSceneBoxEntries.clear();
  ZoneSceneNodeRefs.clear();
  FrameAssign(&ZoneSceneObject.frame, *WorldFrame());
  while (!ZoneSceneObject.nodes.empty()) ZoneSceneObject.nodes.pop_back();
  ZoneSceneMeshes.clear();
  ZoneBoxTree.reset();
}

void LoadZoneScene(const std::string& path) {
  ReleaseZoneScene();
  TheArchiveManager().SelectArchive("Level");
  // An absent or empty file leaves the tables empty and ZoneBoxTree null.
  if (GetDataFileSize(path) == 0) return;
  ModelLoadScope scope(false);
  OpenSceneFile(path, CurrentSceneDb);
  CompileSceneMeshes(ZoneSceneMeshes);
  InstanceSceneNodes(CurrentSceneDb, std::string(), ZoneSceneMeshes, ZoneSceneObject);
  int index = 0;
  for (const auto& node : ZoneSceneObject.nodes) {
    if (node->mesh) {
      float b[6];
      ComputeBoxBoundsInFrame(b, WorldFrame(), &node->frame, node->mesh->bounds);
      ZoneSceneBoxes.push_back(BBox{{b[0], b[1], b[2]}, {b[3], b[4], b[5]}});
      // Boxes and entries stay parallel, while index counts meshless nodes too: with meshes on
      // nodes 0 and 2, box 1 has entry index 2.
      ZoneSceneBoxEntries.push_back(ObjectNodeEntry{index, node.get()});
    }
    ZoneSceneNodeRefs.push_back(node.get());
    ++index;
  }
  ZoneBoxTree = std::make_unique<BoxTree>();
  BuildBoxTree(ZoneSceneBoxes, ZoneBoxTree.get(), 1);
}
