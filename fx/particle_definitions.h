// Particle definitions ("DATAS/GENs/SFX/Particule.GEN"): what one particle
// looks like and how it lives (textures, colours, sizes, rolls, phase
// times, mass, the spread of its direction and of its start). A definition
// is never started on its own: the sprays spawn its particles into a
// particle system at a placed frame.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/vec.h"

#include <string>
#include <utility>
#include <vector>

class Frame;
class PartSys;

class ParticuleGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "ParticuleGenManager";
  explicit ParticuleGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "ParticuleGenerator"; }

  // Puts up to `count` particles into the system, spread over the
  // textures from a random one; the frame's +z axis is the direction and
  // its position the start.
  void Spawn(PartSys* system, Frame* frame, float speedMin, float speedRange, int count);

  int textureCount = 0;
  std::vector<std::string> textures;  // the last read first
  uint32_t blend = kBlendAdd;
  Vec4 colourBeginMin{0, 0, 0, 0}, colourBeginRange{0, 0, 0, 0};
  Vec4 colourEndMin{0, 0, 0, 0}, colourEndRange{0, 0, 0, 0};
  EffectRange sizeBegin, sizeEnd;
  int sameSize = 0;
  EffectRange rotationBegin, rotationEnd;
  int sameRotation = 0;
  EffectRange appearTime, stayTime, disappearTime;
  EffectRange positionSpread;
  EffectRange mass;
  float dirVariance = 0.0f;
  float zOffset = 0.0f;
  class ParticuleGenManager* manager = nullptr;
};

class ParticuleGenManager : public KindGenManager<ParticuleGenerator> {
 public:
  static constexpr const char* kName = "ParticuleGenManager";
  // Reads the file.
  ParticuleGenManager();
  std::string mapDir;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
  // A name that exists already is shown in a "Warning" box.
  void NoteRedundantName(const std::string& generatorName) override;
};
