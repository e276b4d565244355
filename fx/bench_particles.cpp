// A frame of 10,000 particles in one system, updated and drawn on one core
// on the fake device in counting mode, next to a plain structure-of-arrays
// loop of the same integration over the same particles in the same run
// (the counters *_vs_soa are the ratios); without collisions and with a
// ray cast every first and every fourth particle visit against a floor;
// the heap allocations per frame after warm-up.
#include "fx/fx_list_registry.h"
#include "fx/particle_kinds.h"
#include "fx/particle_system.h"
#include "math/collision/ray_query.h"
#include "math/collision/tests/collision_fixture.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "render/bench/allocation_counter.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "render/tests/test_mesh_builder.h"
#include "render/vertex_batch.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_support.h"
#include "view/view_services.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr int kParticles = 10000;
constexpr float kDt = 1.0f / 30.0f;

// Opens the fake device on the first call and hands the same one to each later rig. It is held by
// a static pointer and not deleted, so the global renderer state set here stays valid between
// benchmarks.
devicetest::DeviceRig& Device() {
  static devicetest::DeviceRig* rig = [] {
    auto* r = new devicetest::DeviceRig();
    std::string why;
    // Without a device no frame can be drawn, so the program stops here instead of reporting
    // figures.
    if (!r->Open(640, 480, 32, true, &why, &platform::fake::Use())) std::abort();
    Zentrik::D3DDeviceObject = &r->device();
    GlobalMaterialStates.blendingAllowed = true;
    GlobalMeshRenderer.batch = &GlobalVertexBatch;
    GlobalMeshRenderer.materialStates = &GlobalMaterialStates;
    platform::fake::SetDeviceCounting(true);
    return r;
  }();
  return *rig;
}

// The same particles laid out as arrays.
struct SoaParticles {
  std::vector<float> px, py, pz, vx, vy, vz, size, sizeSpeed, r, g, b, a, dr, dg, db, da, roll, rollSpeed;
  std::vector<float> appear, stay, disappear;
  // Does one time step for each particle. All the arrays must be as long as px, since its size
  // alone bounds the loop.
  void Step(const Vec3& gravity, float t) {
    const size_t n = px.size();
    for (size_t i = 0; i < n; ++i) {
      float step = t;
      // Takes the step off a phase. If the phase ends inside the step, it is set to zero and the
      // step shrinks to what was left: a phase of 0.02 s with a step of 0.033 s moves the particle
      // by 0.02 s only.
      auto spend = [&](float& phase) {
        const float old = phase;
        phase -= step;
        if (phase < 0.0f) {
          phase = 0.0f;
          step = old;
        }
      };
      if (appear[i] > 0.0f) spend(appear[i]);
      // Tested after appear has been spent, so a phase that has just ended passes its shortened
      // step on: with appear at 0.02 and stay at 1, a 0.033 s step leaves 0 and 0.98.
      if (stay[i] > 0.0f && !(appear[i] > 0.0f)) spend(stay[i]);
      if (!(stay[i] > 0.0f)) spend(disappear[i]);
      // Velocity changes before position, so the new speed already counts in this step: from rest
      // with gravity 1 and a step of 1/30, the speed becomes 0.033 and the move 0.0011.
      vx[i] += gravity.x * step;
      vy[i] += gravity.y * step;
      vz[i] += gravity.z * step;
      px[i] += vx[i] * step;
      py[i] += vy[i] * step;
      pz[i] += vz[i] * step;
      size[i] += sizeSpeed[i] * step;
      r[i] += dr[i] * step;
      g[i] += dg[i] * step;
      b[i] += db[i] * step;
      a[i] += da[i] * step;
      roll[i] += rollSpeed[i] * step;
    }
  }
};

// A level with a floor under a system of 10,000 slow particles in view.
struct ParticleRig {
  // A stride of 0 means no collisions; a positive one sets the collide flag and is passed on as
  // the system's stride.
  explicit ParticleRig(int stride) {
    Device();
    level.Add("aa_floor", {5000, 1, 5000}, {0, 400, 0}, 0x3);
    level.Build();
    // The global query is put back by the destructor, so the rig's own query does not outlive it
    // there.
    savedQuery = WorldRayQuery;
    WorldRayQuery = &query;
    view = GameView();
    CurrentViewProjection = &view;
    FXListRegistryInstance = &lists;
    list = new ParticulesFXList;
    // The registry takes the list from here; the destructor goes through DestroyAll and does not
    // delete the list itself.
    lists.AddList(list);
    system = new SmokePartSys("", "XX", kPartSysInfinite | (stride > 0 ? kPartSysCollide : 0u));
    system->gravity = Vec3{0.0f, 1.0f, 0.0f};
    // The stride is kept at 1 or more even without collisions, which the missing flag switches
    // off.
    system->collisionStride = stride > 0 ? stride : 1;
    list->AddSystem(system);
    system->AddPool(list->GetPool(nullptr, 0));
    for (int i = 0; i < kParticles; ++i) {
      // The assignment below resets the particle to its defaults but carries next over; losing
      // that link would cut the chain the particle hangs in.
      Particle* p = system->pools->NewParticle();
      *p = Particle{.next = p->next};
      // A grid of 100 by 100, one unit apart, from (-50, -50) to (49, 49). Gravity points to +y,
      // where the floor lies.
      p->position = Vec3{float(i % 100) - 50.0f, float(i / 100) - 50.0f, 300.0f};
      p->velocity = Vec3{std::sin(float(i)) * 0.1f, std::cos(float(i)) * 0.1f, 0.0f};
      p->size = 2.0f;
      // Neighbouring floats near 1e9 are 64 apart, so taking off 1/30 s rounds back to 1e9 and the
      // phase does not run down during a run.
      p->stay = 1e9f;
      p->disappear = p->disappearTotal = 1e9f;
      p->colourSpeed = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
      soa.px.push_back(p->position.x);
      soa.py.push_back(p->position.y);
      soa.pz.push_back(p->position.z);
      soa.vx.push_back(p->velocity.x);
      soa.vy.push_back(p->velocity.y);
      soa.vz.push_back(p->velocity.z);
      // Sizes, colours and their speeds are zero here, unlike the drawn particles, but Step does
      // the same additions whatever the values. With appear and stay at zero, its particles spend
      // their time in disappear.
      for (auto* v : {&soa.size, &soa.sizeSpeed, &soa.r, &soa.g, &soa.b, &soa.a, &soa.dr, &soa.dg, &soa.db, &soa.da,
                      &soa.roll, &soa.rollSpeed, &soa.appear, &soa.stay})
        v->push_back(0.0f);
      soa.disappear.push_back(1e9f);
    }
  }
  // The lists are destroyed while the view and the query are still in place; then the globals let
  // go of the members.
  ~ParticleRig() {
    lists.DestroyAll();
    FXListRegistryInstance = nullptr;
    CurrentViewProjection = nullptr;
    WorldRayQuery = savedQuery;
  }
  // One frame: update, draw into the deferred lists and flush them.
  void Frame() {
    auto& device = Device().device();
    ++frame;
    // Drawing and flushing both have to fall between BeginScene and EndScene.
    device.BeginScene();
    ResetRenderLists(GlobalMeshRenderer);
    GlobalVertexBatch.Reset();
    list->Update(frame, kDt);
    list->Draw(frame, kDt, "XX");
    list->PurgeDead(frame, kDt);
    GlobalMeshRenderer.FlushDeferredPolygons();
    GlobalVertexBatch.Reset();
    device.EndScene();
  }

  CollisionLevel level;
  RayQuery query;
  RayQuery* savedQuery = nullptr;
  ViewProjection view;
  FXListRegistry lists;
  ParticulesFXList* list = nullptr;
  PartSys* system = nullptr;
  SoaParticles soa;
  int32_t frame = 0;
};

void BM_ParticleFrame(benchmark::State& state) {
  const int stride = int(state.range(0));
  ParticleRig rig(stride);
  for (int warm = 0; warm < 5; ++warm) rig.Frame();
  Clock::duration frames{}, updates{}, soa{};
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t a0 = HeapAllocationCount();
    const auto t0 = Clock::now();
    rig.Frame();
    const auto t1 = Clock::now();
    // The span from t0 to t1 already holds one update; this extra one is timed by itself so that
    // its cost can be told from drawing and flushing.
    rig.list->Update(rig.frame, kDt);  // the update alone
    const auto t2 = Clock::now();
    rig.soa.Step(Vec3{0.0f, 1.0f, 0.0f}, kDt);
    const auto t3 = Clock::now();
    // Nothing else reads the arrays' results, so without this the compiler could drop the work of
    // Step.
    benchmark::DoNotOptimize(rig.soa.px.data());
    // Covers the frame, the extra update and the array step together; Step itself only writes to
    // vectors that already have their size.
    allocations += HeapAllocationCount() - a0;
    frames += t1 - t0;
    updates += t2 - t1;
    soa += t3 - t2;
  }
  const double n = double(state.iterations());
  state.counters["frame_ms"] = Seconds(frames) * 1e3 / n;
  state.counters["update_ms"] = Seconds(updates) * 1e3 / n;
  state.counters["soa_ms"] = Seconds(soa) * 1e3 / n;
  state.counters["frame_vs_soa"] = Seconds(frames) / Seconds(soa);
  state.counters["update_vs_soa"] = Seconds(updates) / Seconds(soa);
  state.counters["allocations_per_frame"] = double(allocations) / n;
  // Shows whether the system still holds its 10,000 particles at the end, without which the ratios
  // would compare unequal work.
  state.counters["particles"] = double(rig.system->CountParticles());
}
BENCHMARK(BM_ParticleFrame)->Arg(0)->Arg(1)->Arg(4)->ArgName("collision_stride")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
