// Fuzzes the effect definition files: the input is a bundle of GEN texts,
// each after a line "== <file name>" naming one of the files the effect
// managers read (a name the list below does not hold is dropped); the text
// before the first such line goes to every file the bundle does not name.
// The files are written into a game directory of the target's own, every
// effect manager reads them on the fake platform, a level's lists are made,
// the first few definitions of every kind start (as the hit tables, the
// scripts and the light groups start them), run some frames, are stopped,
// run some more, and everything is given back.
#include "fx/action_point_effects.h"
#include "fx/action_rays.h"
#include "fx/effect_sequences.h"
#include "fx/explode_mesh_effects.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/fx_replay_list.h"
#include "fx/gen_manager_list.h"
#include "fx/gyro_effects.h"
#include "fx/halo_lights.h"
#include "fx/hit_tables.h"
#include "fx/mesh_effects.h"
#include "fx/mesh_to_dust.h"
#include "fx/particle_system.h"
#include "fx/wall_hit_table.h"
#include "fuzz/fuzz_directory.h"
#include "image/texture/texture_manager.h"
#include "math/frame.h"
#include "platform/ascii.h"
#include "platform/fake/fake_platform.h"
#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/scene/mesh_object.h"
#include "resources/scene/model_mesh.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "view/dynamic_lights.h"
#include "view/view_services.h"
#include "weapons/world_objects.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct EffectFile {
  const char* folder;
  const char* name;
};

// Every file the effect managers read, and the hit tables the run loads.
constexpr EffectFile kEffectFiles[] = {
    {"DATAS/GENs/SFX/", "MeshToPoussiere.GEN"}, {"DATAS/GENs/SFX/", "Etincelles.GEN"},
    {"DATAS/GENs/SFX/", "Impacts.GEN"},         {"DATAS/GENs/SFX/", "Flash.GEN"},
    {"DATAS/GENs/SFX/", "Gerbe.GEN"},           {"DATAS/GENs/SFX/", "Tache.GEN"},
    {"DATAS/GENs/SFX/", "Projector.GEN"},       {"DATAS/GENs/SFX/", "Mesh.GEN"},
    {"DATAS/GENs/SFX/", "Particule.GEN"},       {"DATAS/GENs/SFX/", "PartSpray.GEN"},
    {"DATAS/GENs/SFX/", "Eclairs.GEN"},         {"DATAS/GENs/SFX/", "MeshFX.GEN"},
    {"DATAS/GENs/SFX/", "MeshSpray.GEN"},       {"DATAS/GENs/SFX/", "Light.GEN"},
    {"DATAS/GENs/HALO/", "Flare.GEN"},          {"DATAS/GENs/HALO/", "HaloDef.GEN"},
    {"DATAS/GENs/SFX/", "Laser.GEN"},           {"DATAS/GENs/SFX/", "ExplodeMesh.GEN"},
    {"DATAS/GENs/SFX/", "Sound.GEN"},           {"DATAS/GENs/SFX/", "ActionExplode.GEN"},
    {"DATAS/GENs/SFX/", "Cligno.GEN"},          {"DATAS/GENs/SFX/", "Gyro.GEN"},
    {"DATAS/GENs/SFX/", "ActionRay.GEN"},       {"DATAS/GENs/SFX/", "ActionPointFX.GEN"},
    {"DATAS/GENs/SFX/", "ImpactWall.GEN"},      {"DATAS/GENs/SFX/", "SequenceAPFX.GEN"},
    {"DATAS/GENs/SFX/", "ImpactBodyDefault.GEN"}, {"DATAS/GENs/SFX/", "ImpactFootDefault.GEN"},
};
constexpr size_t kFileCount = std::size(kEffectFiles);
constexpr const char* kBodyTable = "ImpactBodyDefault.GEN";
constexpr const char* kFootTable = "ImpactFootDefault.GEN";

// The first few definitions of each kind start, for a few frames.
constexpr int kStartsPerKind = 3;
constexpr int kFramesRunning = 4;
constexpr int kFramesStopping = 4;
constexpr double kFrameStep = 1.0 / 30.0;
// The parts of the test object; a sequence's points name them.
constexpr const char* kPartNames[] = {"A", "B", "C"};

void QuietLine(const char*) {}

// The game directory of the target, made once and removed at exit.
const fs::path& GameDirectory() {
  static const FuzzDirectory dir("kvx-effect-files-");
  static const bool folders = [] {
    for (const EffectFile& f : kEffectFiles) fs::create_directories(dir.Path() / f.folder);
    return true;
  }();
  (void)folders;
  return dir.Path();
}

// The current directory is the game directory while it lives.
class InGameDirectory {
 public:
  InGameDirectory() : previous_(fs::current_path()) { fs::current_path(GameDirectory()); }
  ~InGameDirectory() { fs::current_path(previous_); }
  InGameDirectory(const InGameDirectory&) = delete;
  InGameDirectory& operator=(const InGameDirectory&) = delete;

 private:
  fs::path previous_;
};

int FileIndex(std::string_view name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  for (size_t i = 0; i < kFileCount; ++i)
    if (EqualsNoCaseAscii(kEffectFiles[i].name, name)) return int(i);
  return -1;
}

// The texts of the bundle, one per file (empty: no file).
std::array<std::string, kFileCount> SplitBundle(const uint8_t* data, size_t size) {
  std::array<std::string, kFileCount> texts;
  std::array<bool, kFileCount> named{};
  std::string common;
  std::string* target = &common;
  std::string dropped;
  const std::string_view all(reinterpret_cast<const char*>(data), data ? size : 0);
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find('\n', at);
    end = end == std::string_view::npos ? all.size() : end + 1;
    std::string_view line = all.substr(at, end - at);
    at = end;
    if (line.substr(0, 3) == "== ") {
      std::string_view name = line.substr(3);
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.remove_suffix(1);
      const int index = FileIndex(name);
      if (index >= 0) {
        named[size_t(index)] = true;
        target = &texts[size_t(index)];
      } else {
        dropped.clear();
        target = &dropped;
      }
      continue;
    }
    target->append(line);
  }
  for (size_t i = 0; i < kFileCount; ++i)
    if (!named[i]) texts[i] = common;
  return texts;
}

void WriteFiles(const std::array<std::string, kFileCount>& texts) {
  for (size_t i = 0; i < kFileCount; ++i) {
    const fs::path path = GameDirectory() / kEffectFiles[i].folder / kEffectFiles[i].name;
    std::error_code ignored;
    fs::remove(path, ignored);
    if (texts[i].empty()) continue;
    std::ofstream out(path, std::ios::binary);
    out.write(texts[i].data(), std::streamsize(texts[i].size()));
  }
}

// What the effects of one input run in: the game's managers and lists of
// their own, a view, a panel mesh ahead of it and an object of three parts,
// all given back (and the previous ones put back) at the end.
class EffectRun {
 public:
  EffectRun() {
    savedManagers_ = GenManagerList;
    savedLists_ = FXListRegistryInstance;
    savedReplay_ = FxReplayListInstance;
    savedRays_ = ARayManagerInstance;
    savedLights_ = DynamicLightGroupsInstance;
    savedTextures_ = GlobalTextureManager;
    savedCache_ = MaterialCacheInstance;
    savedPool_ = FxPolygonPoolInstance;
    savedVec3_ = Vec3ArrayPool;
    savedUV_ = UVArrayPool;
    savedView_ = CurrentViewProjection;
    savedLapTime_ = LapTime;
    GenManagerList = &managers_;
    FXListRegistryInstance = nullptr;
    FxReplayListInstance = &replay_;
    ARayManagerInstance = &rays_;
    DynamicLightGroupsInstance = &lights_;
    GlobalTextureManager = &textures_;
    MaterialCacheInstance = &cache_;
    FxPolygonPoolInstance = &polygons_;
    Vec3ArrayPool = &vec3s_;
    UVArrayPool = &uvs_;
    view_ = GameView();
    CurrentViewProjection = &view_;
    LapTime = kFrameStep;
    ResetRenderLists(GlobalMeshRenderer);
    BuildObject();
  }
  ~EffectRun() {
    FreeAllGenManagers();
    managers_.Release();
    replay_.FreeAll();
    ResetRenderLists(GlobalMeshRenderer);
    GlobalMeshRenderer.effectView = nullptr;
    CurrentViewProjection = savedView_;
    LapTime = savedLapTime_;
    GenManagerList = savedManagers_;
    FXListRegistryInstance = savedLists_;
    FxReplayListInstance = savedReplay_;
    ARayManagerInstance = savedRays_;
    DynamicLightGroupsInstance = savedLights_;
    FxPolygonPoolInstance = savedPool_;
    Vec3ArrayPool = savedVec3_;
    UVArrayPool = savedUV_;
    cache_.Clear();
    GlobalTextureManager = savedTextures_;
    MaterialCacheInstance = savedCache_;
  }
  EffectRun(const EffectRun&) = delete;
  EffectRun& operator=(const EffectRun&) = delete;

  // Start-up and a level start: every manager reads its file.
  void Load() {
    InGameDirectory inside;
    InitAllGenManagers();
    CreateFXLists(0);
    if (auto* body = static_cast<BulletHitBodyGenManager*>(managers_.FindManager(BulletHitBodyGenManager::kName)))
      body->LoadFile(kBodyTable);
    if (auto* foot = static_cast<FootHitWallGenManager*>(managers_.FindManager(FootHitWallGenManager::kName)))
      foot->LoadFile(kFootTable);
  }

  void Run() {
    int started = 0;
    for (FXGenManager* m = managers_.managerHead; m; m = m->next) {
      int n = 0;
      for (FXGenerator* g = m->head; g && n < kStartsPerKind; g = g->next, ++n) Start(*g, started++);
    }
    StartTables();
    StartDust();
    Frames(kFramesRunning);
    // Stopped as the scripts and the level stop them: they fade out.
    for (FXEmitter* e = managers_.emitterHead; e; e = e->next) e->SetLife(float(kFrameStep));
    Frames(kFramesStopping);
  }

 private:
  void BuildObject() {
    TestMeshBuilder b;
    const uint16_t v0 = b.Vertex(-20, -20, 200), v1 = b.Vertex(20, -20, 200), v2 = b.Vertex(20, 20, 200),
                   v3 = b.Vertex(-20, 20, 200), v4 = b.Vertex(0, 0, 180);
    b.Face(v0, v2, v1);
    b.Face(v0, v3, v2);
    b.Face(v0, v4, v1);
    static_cast<CompiledMesh&>(mesh_) = b.Build();
    mesh_.vertexBones.assign(mesh_.vertexCount, 0);
    mesh_.faceWalls.assign(mesh_.faceCount, 0);
    for (size_t i = 0; i < std::size(kPartNames); ++i) {
      auto node = std::make_unique<MeshNode>(&object_.frame, Vec3{float(i) * 10.0f, 0.0f, 200.0f},
                                             Quaternion{0, 0, 0, 1}, 1.0f);
      node->name = kPartNames[i];
      node->mesh = &mesh_;
      object_.nodes.push_back(std::move(node));
    }
  }

  FXSpawnInfo Spawn(int started) {
    FXSpawnInfo spawn;
    spawn.name = "FUZZ";
    spawn.ownerModel = &mesh_;
    spawn.position = Vec3{float(started % 7) * 5.0f - 15.0f, -10.0f, 199.0f};
    spawn.normal = Vec3{0.0f, 0.0f, -1.0f};
    spawn.shotDirection = Vec3{0.0f, 0.0f, 1.0f};
    spawn.bounceDirection = Vec3{0.0f, -0.5f, -1.0f};
    spawn.polygonKey = started % 2;
    spawn.passCode = started % 2 ? "XX" : "AB";
    return spawn;
  }

  // One definition started the way its callers start it.
  void Start(FXGenerator& g, int started) {
    FXSpawnInfo spawn = Spawn(started);
    const std::string kind = g.GetClassName();
    Frame* a = &object_.nodes[0]->frame;
    Frame* b = &object_.nodes[1]->frame;
    if (kind == "HaloGenerator") {
      auto* halos = dynamic_cast<HaloLightFXList*>(FXListRegistryInstance->FindList(HaloLightFXList::kName));
      HaloInstance* halo = static_cast<HaloGenerator&>(g).GenerateHalo(&spawn);
      if (halos && halo)
        halos->AddHalo(halo, spawn.passCode.c_str());
      else
        delete halo;
    } else if (kind == "GyroFXGenerator") {
      static_cast<GyroFXGenerator&>(g).CreateEmitter("GYRO", spawn.passCode.c_str(), &mesh_, a, spawn.position,
                                                     Vec3{1, 0, 0}, Vec3{0, -1, 0});
    } else if (kind == "ActionPointFXGenerator") {
      static_cast<ActionPointFXGenerator&>(g).StartEmitter("POINT", spawn.passCode.c_str(), &mesh_, a, a, 0.1f, 0.1f,
                                                           1.0f, b, "FUZZ", &object_);
    } else if (kind == "SequenceAPGenerator") {
      static_cast<SequenceAPGenerator&>(g).Play(spawn, &object_);
    } else if (kind == "ExplodeMeshGenerator") {
      g.Generate(&spawn);
      FXSpawnInfo body = Spawn(started);
      body.auxPointer = &object_;
      const uint16_t parts[] = {0};
      static_cast<ExplodeMeshGenerator&>(g).ExplodeMesh(&body, parts, 1);
    } else if (kind == "MeshGenerator") {
      g.Generate(&spawn);
      ThrowRecord thrown;
      thrown.position = spawn.position;
      thrown.velocity = Vec3{0.0f, -100.0f, 0.0f};
      static_cast<MeshGenerator&>(g).ThrowMesh(spawn.passCode.c_str(), thrown);
    } else if (kind == "MeshFXGenerator") {
      g.Generate(&spawn);
      spawn.auxPointer = &object_;  // the any-pass kind, on a skinned object
      g.Generate(&spawn);
    } else {
      g.Generate(&spawn);
    }
  }

  // The hit tables, as shots and steps play them.
  void StartTables() {
    FXSpawnInfo spawn = Spawn(0);
    if (auto* walls = static_cast<BulletHitWallGenManager*>(managers_.FindManager(BulletHitWallGenManager::kName)))
      for (int bullet : {-1, 0, 1}) walls->GenerateHit(bullet, -1, 0, &spawn);
    if (auto* body = static_cast<BulletHitBodyGenManager*>(managers_.FindManager(BulletHitBodyGenManager::kName)))
      BulletHitBodyGenManager::GenerateHit(FindLoadedImpactFile(body, kBodyTable), -1, 0, 0, &spawn);
    if (auto* foot = static_cast<FootHitWallGenManager*>(managers_.FindManager(FootHitWallGenManager::kName)))
      for (int action : {-1, 0, 1}) FootHitWallGenManager::GenerateHit(FindLoadedImpactFile(foot, kFootTable), action,
                                                                       -1, 0, &spawn);
  }

  // A body crumbling to dust with the file's settings.
  void StartDust() {
    ParticulesFXList* particles = ParticulesFXList::Find();
    if (!particles) return;
    auto* dust = new MeshToPoussiere("AB");
    particles->AddSystem(dust);
    std::vector<Vec3> positions(mesh_.vertices.begin(), mesh_.vertices.begin() + mesh_.vertexCount);
    std::vector<float> values;
    for (uint32_t i = 0; i < mesh_.vertexCount; ++i) values.push_back(float(i) / float(mesh_.vertexCount));
    std::vector<uint8_t> faceFlags(mesh_.faceCount, 1);
    dust->EmitFromMesh(FrameNumber + 1, mesh_, positions, values, faceFlags, 0.8f, 0.2f);
  }

  // Frames as the game draws them: the lists' update, a zone pass and the
  // "XX" pass (each with its emitter step), the purge, the lights and rays.
  void Frames(int n) {
    const float dt = float(kFrameStep);
    for (int i = 0; i < n; ++i) {
      ++FrameNumber;
      FXListRegistryInstance->UpdateAll(FrameNumber, dt);
      DrawAllFXForPass("AB");
      DrawAllFXForPass("XX");
      FXListRegistryInstance->PurgeAll(FrameNumber, dt);
      rays_.Compute(dt);
      lights_.UpdateAll(dt);
      ResetRenderLists(GlobalMeshRenderer);
    }
  }

  TextureManager textures_;
  MaterialCache cache_;
  FxPolygonPool polygons_;
  BufferPool<Vec3> vec3s_{true};
  BufferPool<Vec2> uvs_{true};
  DynamicLightGroups lights_;
  ARayManager rays_;
  FxReplayList replay_;
  GenManagerListRecord managers_;
  ViewProjection view_;
  ModelMesh mesh_;
  MeshObject object_;

  GenManagerListRecord* savedManagers_ = nullptr;
  FXListRegistry* savedLists_ = nullptr;
  FxReplayList* savedReplay_ = nullptr;
  ARayManager* savedRays_ = nullptr;
  DynamicLightGroups* savedLights_ = nullptr;
  TextureManager* savedTextures_ = nullptr;
  MaterialCache* savedCache_ = nullptr;
  FxPolygonPool* savedPool_ = nullptr;
  BufferPool<Vec3>* savedVec3_ = nullptr;
  BufferPool<Vec2>* savedUV_ = nullptr;
  ViewProjection* savedView_ = nullptr;
  double savedLapTime_ = 0.0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::fake::Use();
  platform::fake::Reset();  // no dialog or debug line of an earlier input kept
  LogHookFunction savedHook = LogHook;
  LogHook = QuietLine;
  WriteFiles(SplitBundle(data, size));
  {
    EffectRun run;
    try {
      run.Load();
      run.Run();
    } catch (const std::runtime_error&) {
      // A refused number ends the load with the game's "Error" box; what
      // was made until then is given back.
    }
  }
  LogHook = savedHook;
  return 0;
}
