// Mesh sprays; see mesh_spray_effects.h.
#include "fx/mesh_spray_effects.h"

#include "fx/gen_manager_list.h"
#include "fx/mesh_effects.h"
#include "fx/pass_codes.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "resources/gen_file.h"
#include "weapons/shot_math.h"

#include <algorithm>
#include <cmath>

namespace {

}  // namespace

// Reads the spray definitions and runs the emitters that throw models inside a cone. CreateEmitter
// takes a recycled or new emitter, draws its times and rate once, and hands it to GenManagerList;
// DeleteItem puts it back on the free chain. Update turns elapsed time into a whole number of
// throws, keeps the remainder in carry, and passes one ThrowRecord per piece to a referenced
// MeshGenerator, which makes the flying instance. Position and direction are stored in the space
// of the attached frame, so a moving frame carries the spray along.
MeshSprayGenManager::MeshSprayGenManager() {
  ReadEffectDefinitions(
      *this, EffectFileLayout{"MeshSpray.GEN", "MSPRAY", SectionWalk::kCounted, true}, nullptr,
      [](FXGenerator& g, GenFile& file) {
        auto& s = static_cast<MeshSprayGenerator&>(g);
        std::vector<EffectReference> references;
        ReadEffectReferences(file, "Mesh", kMeshSprayReferences, false, MeshGenerator::kManagerName, "Particule",
                             "DATAS/GENs/MeshSpray.GEN", &references);
        // References past kMeshSprayReferences are dropped. The cast relies on the lookup above
        // having gone through the MeshGenManager.
        for (const EffectReference& r : references)
          if (s.meshes.size() < size_t(kMeshSprayReferences))
            s.meshes.push_back(static_cast<MeshGenerator*>(r.generator));
        s.gravity = ReadEffectVector(file, "Gravity", "X_:0.0_Y_:1000.0_Z_:0.0");
        s.stay = ReadEffectRange(file, "Treste", 0.0f, 0.0f);
        s.fadeOut = ReadEffectRange(file, "Tdisappear", 0.0f, 0.0f);
        s.speed = ReadEffectRange(file, "Speed", 0.0f, 0.0f);
        s.rotationSpeed = ReadEffectRange(file, "RotSpeed", 0.0f, 0.0f);
        s.distance = ReadEffectRange(file, "DistFromEmeter", 0.0f, 0.0f);
        s.meshesPerSecond = ReadBoundedRange(file, "NbMeshPerSec", 0.0f, 0.0f, 0.0f, kMaxEffectStartsPerSecond);
        s.friction = file.GetFloat("Friction", 1.0f);
        s.rotationFriction = file.GetFloat("RotFriction", 1.0f);
        s.dirVariance = file.GetFloat("DirVariance", 0.0f);
        s.genereDir = ReadGenereDir(file);
      });
}

MeshSprayGenManager::~MeshSprayGenManager() {
  while (free_) {
    // The link lives inside the emitter, so it is read before the delete.
    MeshSprayEmitter* next = static_cast<MeshSprayEmitter*>(free_->next);
    delete free_;
    free_ = next;
  }
}

FXGenerator* MeshSprayGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new MeshSprayGenerator(generatorName);
  generator->manager = this;
  return generator;
}

void MeshSprayGenManager::DeleteItem(FXEmitter* item) {
  auto* emitter = dynamic_cast<MeshSprayEmitter*>(item);
  if (!emitter) {
    FXGenManager::DeleteItem(item);
    return;
  }
  emitter->next = free_;
  free_ = emitter;
  ++freeCount_;
}

MeshSprayEmitter* MeshSprayGenManager::TakeEmitter() {
  MeshSprayEmitter* e = free_;
  if (e) {
    free_ = static_cast<MeshSprayEmitter*>(e->next);
    --freeCount_;
  } else {
    e = new MeshSprayEmitter;
  }
  e->owner = this;
  e->next = nullptr;
  // Setup does not touch the flags, so without this a recycled emitter could keep the infinite bit
  // of its former use.
  e->flags = 0;
  return e;
}

MeshSprayEmitter* MeshSprayGenerator::CreateEmitter(FXSpawnInfo* info) {
  if (!info || !manager || !GenManagerList) return nullptr;
  MeshSprayEmitter* e = manager->TakeEmitter();
  // Drawn once here, so the spray keeps the same times and base rate for its whole run.
  const float stayTime = stay.Draw();
  const float fadeTime = fadeOut.Draw();
  const float perSecond = meshesPerSecond.Draw();
  e->Setup(this, info->passCode.c_str(), stayTime, fadeTime, perSecond, info->frameNode, info->position,
           info->Direction(genereDir));
  e->model = info->ownerModel;
  GenManagerList->AddEmitter(e);
  return e;
}

void MeshSprayEmitter::Setup(MeshSprayGenerator* owner, const char* pass, float stay, float fadeOut,
                             float meshesPerSecond, Frame* node, const Vec3& worldPosition,
                             const Vec3& worldDirection) {
  generator = owner;
  life = stay + fadeOut;
  lastFrame = -1;
  CopyPassCode(passCode, pass);
  frame = node ? node : WorldFrame();
  TransformPointBetweenFrames(&position, frame, WorldFrame(), worldPosition);
  RotateDirBetweenFrames(&direction, frame, WorldFrame(), shot::Unit(worldDirection));
  // Made unit again after the change of frame, so that its length does not depend on the frame.
  direction = shot::Unit(direction);
  stayLeft = stay;
  fadeOutLeft = fadeOutTotal = fadeOut;
  rate = meshesPerSecond;
  carry = 0.0f;
  thrownLastStep = 0;
}

Frame* MeshSprayEmitter::GetAttachedNode() { return frame == WorldFrame() ? nullptr : frame; }

void MeshSprayEmitter::SetLife(float seconds) {
  flags &= ~kEmitterInfiniteLife;
  life = fadeOutTotal = fadeOutLeft = seconds;
}

void MeshSprayEmitter::LetGoOfModel() {
  FXEmitter::LetGoOfModel();
  stayLeft = fadeOutLeft = 0.0f;
  carry = 0.0f;
  // Falling back on the world frame drops the pointer to the node and makes GetAttachedNode return
  // null.
  frame = WorldFrame();
  model = nullptr;
}

void MeshSprayEmitter::Update(int32_t frameNumber, float dt, const char* pass) {
  thrownLastStep = 0;
  if (!BeginUpdate(frameNumber, pass)) return;
  const bool infinite = (flags & kEmitterInfiniteLife) != 0;
  if (!infinite) {
    const float before = life;
    life -= dt;
    // The last step counts only the time that was left: with 0.1 s of life and a dt of 0.25,
    // throws are owed for 0.1 s.
    if (life < 0.0f) dt = before;
  }
  float owed = 0.0f;
  if (stayLeft > 0.0f || infinite) {
    stayLeft -= dt;
    owed = carry + dt * rate;
  } else if (fadeOutLeft > 0.0f) {
    fadeOutLeft -= dt;
    // The rate falls in proportion to the fade left: half way through, a rate of 20 counts as 10.
    // The total cannot be zero here, since it starts equal to fadeOutLeft, which was just found
    // positive.
    owed = carry + dt * rate * (fadeOutLeft / fadeOutTotal);
  }
  const int n = TakeWholeCount(owed, int(kMaxEffectStartsPerSecond));
  carry = owed;
  if (n < 1 || !generator) return;
  // A definition without any mesh has nothing to throw: it only runs its
  // life.
  const int references = int(generator->meshes.size());
  if (references == 0) return;

  Vec3 p, d;
  FrameLocalToWorldPoint(&p, frame, position);
  FrameRotateToWorld(&d, frame, direction);
  const Quaternion q = QuatFromLookAt(d, Vec3{0.0f, -1.0f, 0.0f});
  // The count is split evenly between the references, with at least one piece each. Ten owed over
  // four references give two of each, eight in all; two owed give one piece each from two
  // neighbouring definitions, starting at a random one.
  const int k = std::max(1, n / references);
  int index = platform::Rand() % references;
  int thrown = 0;
  for (int taken = 0; taken < references && thrown < n; ++taken) {
    MeshGenerator* mesh = generator->meshes[size_t(index)];
    for (int i = 0; i < k; ++i) {
      const float v = generator->dirVariance;
      const float r1 = EffectRandom(), r2 = EffectRandom(), r3 = EffectRandom();
      Vec3 w;
      // The cone is built about the local z axis, which q turns onto d. A variance of 0 gives (0,
      // 0, 1), straight along d; a variance of 0.4 with r2 = 1, r1 = 0.5 and r3 = 0 gives (0.2, 0,
      // 1), about 11 degrees off.
      QuatRotateVec3(&w, q, shot::Unit(Vec3{v * r2 - v * 0.5f, v * r1 - v * 0.5f, 1.0f - v * r3}));
      ThrowRecord t;
      t.rotationSpeed = generator->rotationSpeed.Draw();
      const float speed = generator->speed.Draw();
      t.position = p;
      t.velocity = Vec3{speed * w.x, speed * w.y, speed * w.z};
      t.gravity = generator->gravity;
      t.friction = generator->friction;
      t.rotationFriction = generator->rotationFriction;
      if (mesh) mesh->ThrowMesh(pass, t);
      ++thrown;
    }
    index = (index + 1) % references;
  }
  thrownLastStep = thrown;
}
