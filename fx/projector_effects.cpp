// Projectors; see projector_effects.h.
#include "fx/projector_effects.h"

#include "fx/effect_material.h"
#include "fx/fx_list_registry.h"
#include "fx/pass_codes.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "resources/gen_file.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"

#include <cmath>

namespace {

// Keeps texture-throwing cameras in lists grouped by pass code and makes them from definitions
// read out of a GEN file. The manager fills the generators; a generator turns a spawn into a
// camera linked into the registered list, which keeps ownership. Drawing a pass moves the matching
// projectors with their owners, refreshes their view data and collects the faces in view. Removed
// projectors wait in a pool for reuse, and a single next pointer serves both the group chains and
// the pool.
void DeleteChain(ProjectorInstance*& chain) {
  while (chain) {
    ProjectorInstance* next = chain->next;
    delete chain;
    chain = next;
  }
}

}  // namespace

// Roll, field of view, near and far distances and material are not touched, so a projector from
// the pool keeps its old ones until its maker sets them.
void ProjectorInstance::Reset() {
  localPosition = Vec3{0.0f, 0.0f, 0.0f};
  localTarget = Vec3{0.0f, 0.0f, 1.0f};
  ownerFrame = nullptr;
  next = nullptr;
}

void ProjectorInstance::SetPosition(const Vec3& world) {
  // The owner must be set before this call: otherwise the local point keeps its old value, and a
  // later FollowOwner would move the camera there.
  if (ownerFrame) TransformPointBetweenFrames(&localPosition, ownerFrame, WorldFrame(), world);
  CameraBase::SetPosition(world);
  viewDataValid = 0;
}

void ProjectorInstance::LookAt(const Vec3& world) {
  if (ownerFrame) TransformPointBetweenFrames(&localTarget, ownerFrame, WorldFrame(), world);
  CameraBase::LookAt(world);
}

void ProjectorInstance::SetNearFar(float nearValue, float farValue) {
  ProjectorCamera::SetNearFar(nearValue, farValue);
  viewDataValid = 0;
}

void ProjectorInstance::FollowOwner() {
  if (!ownerFrame) return;
  Vec3 at, target;
  FrameLocalToWorldPoint(&at, ownerFrame, localPosition);
  FrameLocalToWorldPoint(&target, ownerFrame, localTarget);
  // Goes to the base class setters because the overrides would convert the points back to owner
  // space and overwrite the local ones on every frame.
  CameraBase::SetPosition(at);
  viewDataValid = 0;
  CameraBase::LookAt(target);
}

ProjectorFXList::~ProjectorFXList() {
  while (groups) {
    ProjectorPassGroup* next = groups->next;
    DeleteChain(groups->head);
    delete groups;
    groups = next;
  }
  DeleteChain(pool_);
}

ProjectorPassGroup* ProjectorFXList::FindPassGroupByCode(const char* pass) const {
  // Two blanks name no pass: they would find every group by its second code.
  if (PassCodeMatches(pass, kNoPassCode)) return nullptr;
  for (ProjectorPassGroup* g = groups; g; g = g->next)
    if (DrawnInPass(g->code, g->secondCode, pass)) return g;
  return nullptr;
}

ProjectorInstance* ProjectorFXList::AddProjector(const char* pass) {
  ProjectorPassGroup* group = FindPassGroupByCode(pass);
  if (!group) {
    group = new ProjectorPassGroup;
    CopyPassCode(group->code, pass);
    group->next = groups;
    groups = group;
    ++groupCount;
  }
  ProjectorInstance* p = pool_;
  if (p) {
    pool_ = p->next;
  } else {
    p = new ProjectorInstance;
  }
  p->Reset();
  p->next = group->head;
  group->head = p;
  ++group->count;
  return p;
}

int ProjectorFXList::RemoveProjector(ProjectorInstance* projector) {
  if (!projector) return 0;
  for (ProjectorPassGroup* g = groups; g; g = g->next) {
    // The link is the pointer that leads to the current projector, so the head and a later one are
    // unlinked the same way. An emptied group stays for the next projector of its code.
    for (ProjectorInstance** link = &g->head; *link; link = &(*link)->next) {
      if (*link != projector) continue;
      *link = projector->next;
      --g->count;
      projector->next = pool_;
      pool_ = projector;
      return 1;
    }
  }
  return 0;
}

int ProjectorFXList::ProjectorCount() const {
  int n = 0;
  for (const ProjectorPassGroup* g = groups; g; g = g->next) n += g->count;
  return n;
}

int ProjectorFXList::PooledCount() const {
  int n = 0;
  for (const ProjectorInstance* p = pool_; p; p = p->next) ++n;
  return n;
}

void ProjectorFXList::Draw(int32_t frameNumber, float, const char* pass) {
  for (ProjectorPassGroup* g = groups; g; g = g->next) {
    if (!DrawnInPass(g->code, g->secondCode, pass) || g->lastFrame == frameNumber) continue;
    g->lastFrame = frameNumber;
    for (ProjectorInstance* p = g->head; p; p = p->next) {
      // Following clears viewDataValid, so it comes before the refresh; the box test then sees
      // bounds for the owner's present place.
      p->FollowOwner();
      p->UpdateIfStale();
      ViewProjection* view = CurrentViewProjection;
      // With no current view nothing is culled and the faces are collected anyway.
      if (view && view->TestBox(WorldFrame(), p->viewBounds.min, p->viewBounds.max) == kOutsideView) continue;
      p->CollectFacesInView();
    }
  }
}

ProjectorGenManager::ProjectorGenManager() {
  ReadEffectDefinitions(*this, EffectFileLayout{"Projector.GEN", "TACHE", SectionWalk::kConsecutive, false}, &mapDir,
                        [](FXGenerator& g, GenFile& file) {
                          auto& p = static_cast<ProjectorGenerator&>(g);
                          p.texture = file.GetString("Texture", "");
                          p.fieldOfView = ReadEffectRange(file, "Fov", 70.0f, 45.0f);
                          p.roll = ReadEffectRange(file, "Roll", 0.0f, 0.0f);
                          p.farDepth = ReadEffectRange(file, "Zfar", 300.0f, 600.0f);
                          p.nearDistance = ReadEffectRange(file, "Znear", 0.0f, 0.0f);
                          p.dirVariance = file.GetFloat("DirVariance", 0.0f);
                          p.genereDir = ReadGenereDir(file);
                          p.blend = ReadBlendWord(file);
                        });
}

FXGenerator* ProjectorGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new ProjectorGenerator(generatorName);
  generator->manager = this;
  return generator;
}

ProjectorInstance* ProjectorGenerator::CreateProjector(FXSpawnInfo* info) {
  if (!info || !EffectListsReady("ProjectorGenerator::CreateProjector")) return nullptr;
  Material* material = GetEffectMaterial(manager ? manager->mapDir : kNoMapDir, texture, blend);
  auto* list = dynamic_cast<ProjectorFXList*>(FXListRegistryInstance->FindList(ProjectorFXList::kName));
  if (!list) return nullptr;

  const Quaternion q = QuatFromLookAt(info->Direction(genereDir), Vec3{0.0f, -1.0f, 0.0f});
  const float v = dirVariance;
  const float r1 = EffectRandom(), r2 = EffectRandom(), r3 = EffectRandom();
  // Spreads the direction about +Z before turning it to the spawn's. With v = 0.2 and r1, r2, r3 =
  // 0.5, 1, 0.5 this gives (0.1, 0, 0.9), then normalised; v = 0 leaves exactly (0, 0, 1).
  Vec3 local{r2 * v - v * 0.5f, r1 * v - v * 0.5f, 1.0f - r3 * v};
  const float length = std::sqrt(local.x * local.x + local.y * local.y + local.z * local.z);
  if (length > 0.0f) local = Vec3{local.x / length, local.y / length, local.z / length};
  Vec3 d;
  QuatRotateVec3(&d, q, local);

  ProjectorInstance* p = list->AddProjector(info->passCode.c_str());
  // The world frame counts as no owner, which spares the conversions. It is set before SetPosition
  // and LookAt, which need it to store the local points.
  p->ownerFrame = info->frameNode == WorldFrame() ? nullptr : info->frameNode;
  const float n = nearDistance.Draw();
  const Vec3& s = info->position;
  // Steps back by the near distance so that the near plane passes through the spawn. With n = 10
  // and a depth draw of 300, the far plane is 310 from the camera and 300 beyond the spawn.
  p->SetPosition(Vec3{s.x - n * d.x, s.y - n * d.y, s.z - n * d.z});
  p->LookAt(Vec3{s.x + d.x, s.y + d.y, s.z + d.z});
  p->roll = roll.Draw();
  p->fieldOfView = fieldOfView.Draw();
  p->viewDataValid = 0;
  p->SetNearFar(n, n + farDepth.Draw());
  p->SetMaterial(material);
  return p;
}
