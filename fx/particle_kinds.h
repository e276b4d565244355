// The kinds of particle system a spray asks for by "TypeParticuleSys":
// blood and water die on the walls they hit, rain and blood rain are drawn
// as streaks along their motion, sparkles leave short fading trails, smoke
// and fire simply bounce. A retired system of the same kind is reused
// before a new one is made.
#pragma once

#include "fx/particle_system.h"

#include <cstdint>
#include <string>

// The bullet word's number (the kind's wall hits), -1 when absent.
int BulletTypeOfWord(const char* word);

// Flags a reused system is given.
inline constexpr uint32_t kReusedSystemFlags = kPartSysInfinite | kPartSysAccumulateTime;

// Blood and water: a new or reused system's particles die on impact.
class DieOnHitPartSys : public PartSys {
 public:
  using PartSys::PartSys;
  void Reinit(const std::string& systemName, const char* pass, uint32_t systemFlags) override {
    PartSys::Reinit(systemName, pass, systemFlags | kPartSysDieOnHit);
  }
};

class BloodPartSys : public DieOnHitPartSys {
 public:
  static constexpr const char* kClassName = "BloodPartSys";
  using DieOnHitPartSys::DieOnHitPartSys;
  const char* GetClassName() const override { return kClassName; }
  PartSys* GetObject() override { return this; }
  int GetBulletType() const override { return BulletTypeOfWord("BLOOD"); }
};

class WaterPartSys : public DieOnHitPartSys {
 public:
  static constexpr const char* kClassName = "WaterPartSys";
  using DieOnHitPartSys::DieOnHitPartSys;
  const char* GetClassName() const override { return kClassName; }
  PartSys* GetObject() override { return this; }
  int GetBulletType() const override { return BulletTypeOfWord("WATER"); }
};

// Drawn as streaks: each particle a quad along its velocity, `streakRatio`
// times as long as it is wide, its width across the view.
class StreakPartSys : public PartSys {
 public:
  using PartSys::PartSys;
  void DrawParticles(int32_t frameNumber, float dt) override;
  float streakRatio = 20.0f;
};

class RainPartSys : public StreakPartSys {
 public:
  static constexpr const char* kClassName = "RainPartSys";
  using StreakPartSys::StreakPartSys;
  const char* GetClassName() const override { return kClassName; }
  PartSys* GetObject() override { return this; }
  int GetBulletType() const override { return BulletTypeOfWord("RAIN"); }
};

class BloodRainPartSys : public StreakPartSys {
 public:
  static constexpr const char* kClassName = "BloodRainPartSys";
  using StreakPartSys::StreakPartSys;
  const char* GetClassName() const override { return kClassName; }
  PartSys* GetObject() override { return this; }
  int GetBulletType() const override { return BulletTypeOfWord("BLOOD"); }
};

class SmokePartSys : public PartSys {
 public:
  static constexpr const char* kClassName = "SmokePartSys";
  using PartSys::PartSys;
  const char* GetClassName() const override { return kClassName; }
  PartSys* GetObject() override { return this; }
  int GetBulletType() const override { return BulletTypeOfWord("SMOKE"); }
};

class FirePartSys : public PartSys {
 public:
  static constexpr const char* kClassName = "FirePartSys";
  using PartSys::PartSys;
  const char* GetClassName() const override { return kClassName; }
  PartSys* GetObject() override { return this; }
  int GetBulletType() const override { return BulletTypeOfWord("FIRE"); }
};

// Each simulated frame every sparkle drops a still copy of itself that
// fades out over `trailLife` from the brightness it had.
class SparklePartSys : public PartSys {
 public:
  static constexpr const char* kClassName = "SparklePartSys";
  using PartSys::PartSys;
  // The trail pools go with the system.
  ~SparklePartSys() override;
  const char* GetClassName() const override { return kClassName; }
  PartSys* GetObject() override { return this; }
  int GetBulletType() const override { return BulletTypeOfWord("SPARKLE"); }
  void Simulate(float t) override;
  void Integrate(int32_t visitStart, float t) override;
  void DrawParticles(int32_t frameNumber, float dt) override;
  // The trail pools stay, emptied of what the last use left.
  void Reinit(const std::string& systemName, const char* pass, uint32_t systemFlags) override;
  int CountTrailParticles() const;

  float trailLife = 0.1f;
  ParticlePool* trails = nullptr;
  int trailPoolCount = 0;
};

// A system of the kind numbered `type` ("TypeParticuleSys"): a retired one
// of its class reused with flags 3 (the dying kinds add 0x20), or a new
// one with the kind's own flags, added to nothing yet. Null without the
// particle list.
PartSys* ReuseOrMakePartSys(int type, const char* pass);
// The streak kinds' length over width, for a system of the kind numbered
// `type` (nothing for the other kinds).
void SetStreakRatio(PartSys* system, int type, float ratio);
// The class name of the kind numbered `type`.
const char* PartSysClassOfType(int type);
