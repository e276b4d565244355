// Blinking light groups ("DATAS/GENs/SFX/Cligno.GEN"): lights, halos and
// projectors started together at a point whose brightness a periodic wave
// with a random part drives; each time the brightness jumps above a
// threshold a burst of sparks, particle sprays and sounds fires. Alarm
// lamps, flickering neons. The action-point effects start them through
// their "Cligno" references; each start is one emitter of GenManagerList.
#pragma once

#include "fx/fx_framework.h"
#include "fx/fx_generator.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CompiledMesh;
class Frame;
class HaloGenerator;
class HaloInstance;
class LightGenerator;
class ProjectorGenerator;
class ProjectorInstance;
struct DynamicLight;

// The wave shapes of "Type".
enum ClignoWaveType : int {
  kClignoCosine = 0,      // (cos + 1) / 2, and every type not listed
  kClignoAbsCosine = 1,   // |cos|: twice as many peaks
  kClignoFlicker = 2,     // 0.8 .. 1.0 with a random part
  kClignoCubedCosine = 3, // ((cos + 1) / 2) cubed: short flashes
};

// A burst fires when the brightness rises above this.
inline constexpr float kClignoBurstLevel = 0.85f;

// The wave of the type at `seconds` for a period of `period` seconds
// (a flicker draws one random number). A period of 0 holds the wave at its
// start (full brightness) instead of dividing by it.
float ClignoWave(int type, float period, float seconds);

class ClignoFXGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "ClignoFXGenManager";
  explicit ClignoFXGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "ClignoFXGenerator"; }
  // A new emitter at the spawn, at the head of GenManagerList's emitters.
  void Generate(FXSpawnInfo* info) override;

  // Not owned; each list runs from the last reference read to the first.
  std::vector<HaloGenerator*> halos;
  std::vector<LightGenerator*> lights;
  std::vector<ProjectorGenerator*> projectors;
  std::vector<FXGenerator*> bursts;  // particle sprays, sparks, sounds
  int type = kClignoCosine;
  float period = 1.0f;        // "SpeedCligno", seconds
  float randomShare = 0.0f;   // "RandomClignoPerCent", a fraction 0..1
  float powerMin = 0.0f, powerRange = 1.0f;
};

// Reads Cligno.GEN; no "DEFAULT" unless a section is named so. The kinds
// referred to must be read already.
class ClignoFXGenManager : public KindGenManager<ClignoFXGenerator> {
 public:
  ClignoFXGenManager();
};

class ClignoEmitter : public FXEmitter {
 public:
  // Starts the lights (made permanent), the halos and the projectors.
  ClignoEmitter(ClignoFXGenerator* generator, const FXSpawnInfo& spawn);
  // Halos and projectors removed from their lists; the lights lose their
  // permanence and end when their fade-in and hold are over.
  ~ClignoEmitter() override;

  FXEmitter* GetObject() override { return this; }
  const char* GetName() const override { return name.c_str(); }
  CompiledMesh* GetAttachedModel() override { return model; }
  Frame* GetAttachedNode() override { return node; }
  // One step in the pass: the brightness, a burst on a rise above the
  // threshold, the brightness given to everything started.
  void Update(int32_t frameNumber, float dt, const char* pass) override;
  // Ends at once: its halos, lights and projectors are given up now (the
  // halos follow its node), and it bursts no more.
  void LetGoOfModel() override;

  std::string name;  // empty: the scripts cannot stop these by name
  float time = 0.0f;
  int armed = 0;
  float brightness = 1.0f;  // of the last step
  CompiledMesh* model = nullptr;
  Frame* node = nullptr;
  FXSpawnInfo spawn;  // its power carries each burst's brightness
  std::vector<DynamicLight*> startedLights;
  std::vector<HaloInstance*> startedHalos;
  std::vector<ProjectorInstance*> startedProjectors;
  ClignoFXGenerator* definition = nullptr;
};
