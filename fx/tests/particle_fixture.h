// The particle tests' common ground: a level's registry holding only the
// "Particules FX" list, the world ray query, particles put straight into a
// system, and a generator that records the effects it is asked to start.
#pragma once

#include "fx/fx_list_registry.h"
#include "fx/particle_kinds.h"
#include "fx/particle_system.h"
#include "math/collision/ray_query.h"

#include <gtest/gtest.h>

#include <vector>

class RecordingGenerator : public FXGenerator {
 public:
  RecordingGenerator() : FXGenerator("RECORD") {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "RecordingGenerator"; }
  void Generate(FXSpawnInfo* info) override { starts.push_back(*info); }
  std::vector<FXSpawnInfo> starts;
};

class ParticleListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedQuery_ = WorldRayQuery;
    WorldRayQuery = &query_;
    savedLists_ = FXListRegistryInstance;
    FXListRegistryInstance = &lists_;
    list_ = new ParticulesFXList;
    lists_.AddList(list_);
  }
  void TearDown() override {
    lists_.DestroyAll();
    FXListRegistryInstance = savedLists_;
    WorldRayQuery = savedQuery_;
    EXPECT_EQ(ParticlesInUse(), 0);
  }
  // A system of the smoke kind (bounces) with its flags, added to the list
  // with one pool without gravity.
  PartSys* System(uint32_t flags, const char* pass = "XX") {
    PartSys* s = new SmokePartSys("", pass, flags);
    s->gravity = Vec3{0.0f, 0.0f, 0.0f};
    list_->AddSystem(s);
    s->AddPool(list_->GetPool(nullptr, 0));
    return s;
  }
  // A particle at the head of the system's first pool.
  static Particle* Add(PartSys* s, Vec3 position, Vec3 velocity, float appear, float stay, float disappear) {
    Particle* p = s->pools->NewParticle();
    Particle* link = p->next;
    *p = Particle{};
    p->next = link;
    p->position = position;
    p->velocity = velocity;
    p->appear = p->appearTotal = appear;
    p->stay = stay;
    p->disappear = p->disappearTotal = disappear;
    s->ExtendLife(p->TotalLife());
    return p;
  }

  RayQuery query_;
  RayQuery* savedQuery_ = nullptr;
  FXListRegistry lists_;
  FXListRegistry* savedLists_ = nullptr;
  ParticulesFXList* list_ = nullptr;
};
