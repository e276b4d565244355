// Halo lights: a glow sprite fixed to a point of the world (a lamp, a
// laser's end). One camera-facing quad keeps its screen size at any
// distance, fades out when something hides the point and in when it is
// seen again, dims with depth and with the angle off the view axis, turns
// with the camera and carries up to four lens flares. Definitions come from
// HaloDef.GEN (in the HALO folder); live halos are in "HaloLight FX",
// grouped by the pass code they are drawn in.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/vec.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Frame;
class HaloGenManager;
class HaloInstance;
class LensFlareGenerator;
class LensFlareInstance;
struct Material;

// HaloInstance::flags.
inline constexpr uint32_t kHaloZoomAttenuate = 0x1;
inline constexpr uint32_t kHaloOneSided = 0x2;
// No alpha at or below this draws a quad.
inline constexpr float kHaloMinimumAlpha = 0.01f;

class HaloGenerator : public FXGenerator {
 public:
  explicit HaloGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "HaloGenerator"; }
  // A halo at the spawn's position attached to its frame node; the caller
  // files it (the framework slot's result is dropped).
  void Generate(FXSpawnInfo* info) override { GenerateHalo(info); }
  HaloInstance* GenerateHalo(FXSpawnInfo* info) const;
  // A new unattached halo at the origin, in no list.
  HaloInstance* CreateInstance() const;

  std::string texture;
  uint32_t blend = kBlendAdd;
  float zoom = 1.0f;
  int zoomAttenuate = 0;
  float zRotate = 0.0f;
  float timeAttenuate = 0.1f;
  float speedAngleZRotate = 0.0f;
  float cosFallIn = 0.0f, cosFallOff = 0.0f;  // of 90 degrees
  float depthFallIn = 1000000.0f, depthFallOff = 1000000.0f;
  int colPrecision = 1;
  std::vector<LensFlareGenerator*> lensFlares;  // at most four, not owned
  HaloGenManager* manager = nullptr;
};

class HaloGenManager : public FXGenManager {
 public:
  static constexpr const char* kName = "HaloGenManager";
  // Reads HaloDef.GEN; the lens flares must be read already.
  HaloGenManager();
  // The halo of that definition; null when there is none.
  HaloInstance* CreateHaloByName(const std::string& haloName) const;

  std::string mapDir;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
};

class HaloInstance {
 public:
  HaloInstance() = default;
  // Deletes the flares and gives the material back.
  ~HaloInstance();
  HaloInstance(const HaloInstance&) = delete;
  HaloInstance& operator=(const HaloInstance&) = delete;

  // From now on the halo follows the frame: the stored world position and
  // direction are taken into its local space.
  void AttachToFrame(Frame* frame);
  void SetMaterial(Material* newMaterial);
  // An empty fall-off range is widened by 0.001.
  void SetAngleFall(float cosIn, float cosOff);
  void SetDepthFall(float in, float off);

  Vec3 WorldPosition() const;
  // Shown or hidden at once by whether the camera sees the point.
  void SnapVisibility();
  void BeginFadeOut();
  void BeginFadeIn();
  // One drawn frame: the occlusion test on its period, the fades, the
  // attenuation, the quad and the lens flares.
  void UpdateAndDraw(float dt);

  uint32_t flags = 0;
  Frame* frame = nullptr;
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec3 direction{0.0f, 0.0f, 0.0f};
  float timeAttenuate = 0.1f;
  float rotationSpeed = 0.0f;
  float intensity = 1.0f;
  float cosFallIn = 0.0f, cosFallOff = -0.001f;
  float depthFallIn = 1000000.0f, depthFallOff = 1000000.001f;
  float baseZoom = 1.0f, zoom = 1.0f, zoomSpeed = 0.0f, zoomTarget = 1.0f;
  float baseRotation = 0.0f;
  float visibility = 1.0f, visibilitySpeed = 0.0f;
  uint32_t testCounter = 0;
  int testPeriod = 1;
  std::vector<LensFlareInstance*> lensFlares;  // owned, last reference first
  Material* material = nullptr;                // one cache reference held
  float baseWidth = 0.08f, baseHeight = 0.08f;
  bool needsSnap = true;
  bool occluded = false;
  Frame* ownerFrame = nullptr;  // the scene frame whose halos a script removes
  int replayId = -1;
  HaloInstance* next = nullptr;

 private:
  // The depth and angle fall-offs times the intensity.
  float Attenuation(const Vec3& world, const Vec3& camera, float depth, const Vec3& forward) const;
};

struct HaloPassGroup {
  HaloPassGroup() = default;
  ~HaloPassGroup();
  HaloPassGroup(const HaloPassGroup&) = delete;
  HaloPassGroup& operator=(const HaloPassGroup&) = delete;
  void DrawHalos(float dt);
  // Unlinks and deletes the halo; false when the group does not hold it.
  bool Remove(HaloInstance* halo);

  char passCode[3] = {' ', ' ', 0};
  char secondCode[3] = {' ', ' ', 0};
  int32_t frameNumber = -1;
  bool needsSnap = true;
  HaloInstance* head = nullptr;
  int count = 0;
  HaloPassGroup* next = nullptr;
};

class HaloLightFXList : public QuietFXList {
 public:
  static constexpr const char* kName = "HaloLight FX";
  ~HaloLightFXList() override;
  const char* GetName() const override { return kName; }
  // Nothing while the mirror's pass is drawn.
  void Draw(int32_t frameNumber, float dt, const char* pass) override;
  void MarkPassFrame(int32_t frameNumber, float dt, const char* pass) override;
  // A group not drawn in this frame snaps its halos at its next draw.
  void PurgeDead(int32_t frameNumber, float dt) override;

  HaloPassGroup* FindGroup(const char* pass) const;
  // Files the halo at the head of the group of the pass code.
  void AddHalo(HaloInstance* halo, const char* pass);
  // Deletes the halo from the first group that holds it.
  void RemoveHalo(HaloInstance* halo);
  // Deletes every halo of the pass's group placed for `owner`.
  void RemoveFrameHalos(const char* pass, Frame* owner);

  HaloPassGroup* groups = nullptr;  // newest first
  int groupCount = 0;
};

// Set while a view's secondary pass (a mirror) is drawn: no halos then.
bool HaloDrawSuppressed();
// Segment tests made by halos and lasers since start (for the benchmark).
extern uint64_t GlowRayTests;
