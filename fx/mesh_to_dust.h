// A body turning to dust: a particle system that sheds dust and sparks
// from the triangles of a mesh as a level sweeps over a value per vertex
// given by the caller (the dissolving character draw style). A triangle
// whose values straddle the band between the crossing level c and the band
// top b sheds particles on the line where its values cross c. Its tuning
// comes from "DATAS/GENs/SFX/MeshToPoussiere.GEN", read once at start-up.
#pragma once

#include "fx/particle_system.h"
#include "math/vec.h"

#include <cstdint>
#include <span>
#include <string>

class CompiledMesh;

struct MeshToPoussiereSettings {
  // Read and kept, but the system takes its textures from its own folder.
  std::string mapDir = "Datas/Objects/Particules/";
  std::string etincMap = "parti1.tga";
  std::string poussMap = "etincelle.tga";
  std::string smokeMap = "poussiere.tga";
  int maxPerGeneration = 20;  // points emitted per call: at most this + 1
  int maxParticule = 300;     // no emission while the system has this many
  float iniSpeed = 30.0f;     // speed scale of the particles
  float timeAppear = 0.1f, timeDisappear = 0.3f, rndTimeReste = 0.5f, minTimeReste = 0.1f;  // read, not used
  float rndSize = 4.0f, minSize = 2.0f;                                                    // read, not used
  int etincPropor = 6;   // one spark per this many emission points
  int smokePropor = 15;  // read, not used
  Vec3 gravity{0.0f, 40.0f, 0.0f};
};
extern MeshToPoussiereSettings MeshToPoussiereSettingsValues;

// The first step of the effects' start-up: the settings from the file
// (every setting keeps its default when the file or the key is missing).
void ReadMeshToPoussiereSettings();

class MeshToPoussiere : public PartSys {
 public:
  static constexpr const char* kClassName = "MeshToPousiere";
  // Infinite, time accumulated while hidden; its three pools (sparks, dust,
  // smoke) made with the textures of "Datas/Objects/Particules/". The
  // creator adds it to the "Particules FX" list.
  explicit MeshToPoussiere(const char* pass);
  const char* GetClassName() const override { return kClassName; }
  PartSys* GetObject() override { return this; }
  int GetBulletType() const override;
  // The base step; then every particle whose life has run out is freed.
  void Simulate(float t) override;

  // One frame's emission from the mesh's faces: `positions` and `values`
  // one per mesh vertex, `faceFlags` one per face (0: done with, set here
  // for the faces the level has passed); b the band top, c the crossing
  // level. A second call in the same frame emits nothing.
  void EmitFromMesh(int32_t frameNumber, const CompiledMesh& mesh, std::span<const Vec3> positions,
                    std::span<const float> values, std::span<uint8_t> faceFlags, float b, float c);
  // A spark (every EtincPropor-th point) and a dust particle at `point`.
  void EmitParticle(const Vec3& point, int i);

  int32_t lastEmitFrame = -1;
  int emitCounter = 0;
  ParticlePool* sparkPool = nullptr;
  ParticlePool* dustPool = nullptr;
  ParticlePool* smokePool = nullptr;
};
