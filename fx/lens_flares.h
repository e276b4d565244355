// Lens flares: chains of glow sprites laid on the screen line from a halo's
// projected point through the centre of the screen. They exist only as
// parts of halos: a halo drives its flares every frame with its
// attenuation, its fades and its screen position. Flare.GEN (in the HALO
// folder) defines the elements (FLARE sections) and the flares that list
// them with their distances (LENSF sections).
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/vec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct Material;
class LensFlareGenManager;

inline constexpr const char* kHaloFileFolder = "DATAS/GENs/HALO/";

// FlareElement::flags.
inline constexpr uint32_t kFlareZoomAttenuate = 0x1;
inline constexpr uint32_t kFlareAlphaAttenuate = 0x2;
inline constexpr uint32_t kFlareShake = 0x4;

// One live element of a lens flare.
struct FlareElement {
  FlareElement() = default;
  ~FlareElement();
  FlareElement(const FlareElement&) = delete;
  FlareElement& operator=(const FlareElement&) = delete;

  // Eases the alpha and the zoom an eighth of the way to their targets
  // (once per drawn frame, not by time); a shaking element aims at its
  // target zoom x 0.8 .. 1.2.
  void Update();
  // Draws the element at the world point `at`, sized to keep its screen
  // size; nothing below an alpha of 0.01.
  void Draw(const Vec3& at) const;

  uint32_t flags = 0;
  Material* material = nullptr;  // one cache reference held
  float intensity = 1.0f;
  float distance = 0.5f;  // 0 on the light, 1 on the screen centre
  float baseWidth = 0.0f, baseHeight = 0.0f;
  float baseZoom = 1.0f, zoom = 1.0f, targetZoom = 1.0f;
  float baseAlpha = 1.0f, alpha = 1.0f, targetAlpha = 1.0f;
};

// The element definition of one FLARE section.
class FlareGenerator : public FXGenerator {
 public:
  explicit FlareGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "FlareGenerator"; }
  // A new element with its material and base size.
  FlareElement* CreateElement() const;

  std::string texture;
  uint32_t blend = kBlendAdd;
  float zoom = 1.0f, alpha = 1.0f;
  int zoomAttenuate = 1, alphaAttenuate = 1, shake = 0;
  LensFlareGenManager* manager = nullptr;
};

// One live lens flare: its elements in the order of the section's numbers.
class LensFlareInstance {
 public:
  LensFlareInstance() = default;
  ~LensFlareInstance();
  LensFlareInstance(const LensFlareInstance&) = delete;
  LensFlareInstance& operator=(const LensFlareInstance&) = delete;

  void SetIntensity(float value);
  // The halo starts to fade out (in): targets to nothing (to the bases).
  void AimAtZero();
  void AimAtBase();
  // The halo snaps hidden (shown).
  void HideNow();
  void ShowNow();
  void Update(float dt);
  // Places the elements on the line from the halo's view-space point
  // through the screen centre and draws them.
  void Draw(const Vec3& viewPosition) const;

  float rotation = 0.0f;
  std::vector<FlareElement*> elements;  // owned
};

// A lens flare of one LENSF section: element definitions with distances.
class LensFlareGenerator : public FXGenerator {
 public:
  explicit LensFlareGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "LensFlareGenerator"; }
  LensFlareInstance* CreateInstance() const;

  struct Reference {
    FlareGenerator* element;
    float distance;
  };
  std::vector<Reference> references;  // in the section's order
  float zRotate = 0.0f;
};

class LensFlareGenManager : public FXGenManager {
 public:
  static constexpr const char* kName = "LensFlareGenManager";
  // Reads Flare.GEN: every FLARE section, then every LENSF section.
  LensFlareGenManager();
  FlareGenerator* FindFlare(const std::string& flareName) const;
  FlareGenerator* GetOrCreateFlare(const std::string& flareName);

  std::string mapDir;
  // Owned, apart from the lens flares (a reading that stops half way still
  // frees them).
  std::vector<std::unique_ptr<FlareGenerator>> flares;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override {
    return new LensFlareGenerator(generatorName);
  }
};

// The depth in front of the camera at which halos and flares are drawn.
float GlowDrawDepth();
