// The one object that turns materials into device state. The game hands the
// device nothing but pre-lit screen vertices, so everything else that decides
// how a polygon looks (blend, alpha test, depth compare, texture stages and
// the bound textures) is set here: the fixed states of the device and what
// it can do, the bind of a material pair for geometry drawn at once
// (answering whether it must be deferred as translucent), the bind of
// deferred polygons and screen quads with the blend chosen by material flags,
// and on two adapter families a projection matrix matching the view.
//
// Every bind also tells the vertex batch which colour goes into the diffuse
// field of the vertices that follow. A material-less bind gets a false colour
// that changes with every such bind, so that each one shows apart.
#pragma once

#include "platform/device3d.h"

#include <cstdint>

class VertexBatch;
struct Material;
struct ViewProjection;

// What a bind changed, for the unbind to undo.
inline constexpr uint32_t kRememberedBlend = 0x1;
inline constexpr uint32_t kRememberedDepthEqual = 0x2;
inline constexpr uint32_t kRememberedAlphaTest = 0x8;

// Answers of BindMaterial.
inline constexpr int kBindDrawNow = 1;
inline constexpr int kBindDefer = 2;  // translucent: the caller queues the faces

// The bind argument that asks for additive drawing.
inline constexpr uint32_t kBindAdditive = 2;

// The step of the false colours.
inline constexpr uint32_t kFalseColourStep = 0x102030;

class MaterialStateManager {
 public:
  // The device's fixed states and what it can do; after the device is
  // created or restored and when a level loads. Without a device only the
  // modulate flag is cleared.
  void InitDeviceStates();
  // Restarts the false colours; every frame routine calls it next to
  // BeginScene.
  void BeginFrame() { falseColourCounter = 0; }
  // Set while lit (per-vertex) colours must modulate the texture instead of
  // being replaced by the material colour.
  void SetVertexColorModulate(bool flag) { vertexColorModulate = flag; }

  // Binds M (and the object material O) for geometry drawn at once; either
  // may be null. kBindDrawNow, or kBindDefer when the pair is translucent.
  // bindArgument kBindAdditive draws additively (and sets the modulate flag).
  int BindMaterial(VertexBatch* batch, const Material* m, const Material* o, uint32_t bindArgument);
  // Undoes what the last bind remembered; the materials are not read.
  void UnbindMaterial(VertexBatch* batch, const Material* m, const Material* o);
  // Binds the pair for deferred polygons and screen quads: the blend comes
  // from M's flags. bindArgument kBindAdditive blends additively when M has
  // no blend bit; above 0xFFFFFF its top byte is the alpha reference.
  void BindDeferredMaterial(VertexBatch* batch, const Material* m, const Material* o, uint32_t bindArgument);
  // Depth writes back on, then UnbindMaterial.
  void UnbindDeferredMaterial(VertexBatch* batch, const Material* m, const Material* o);

  // Nothing while blending is not allowed.
  void SetAlphaBlend(bool enable, uint32_t sourceBlend, uint32_t destinationBlend);
  // COLORARG1, COLOROP, COLORARG2 of the stage, in that order.
  void SetStageColorOp(uint32_t stage, uint32_t argument1, uint32_t operation, uint32_t argument2);
  // ALPHAARG1, ALPHAOP, ALPHAARG2 of the stage, in that order.
  void SetStageAlphaOp(uint32_t stage, uint32_t argument1, uint32_t operation, uint32_t argument2);
  // Null: no texture on the stage and nothing else. Otherwise the
  // material's texture (or none) and its addressing, clamped for
  // kMaterialClamp, else wrapped.
  void SetStageTexture(uint32_t stage, const Material* material);

  // On a projection adapter: the viewport from the view's rectangle and the
  // device transforms for the view; the result of SetPerspectiveTransform.
  // Elsewhere 0 and nothing done.
  int SetProjectionFromView(const ViewProjection& view);

  // The selected device's description (hardware when it has one, else the
  // software one), copied by the set-up.
  platform::DeviceDesc deviceDescription;
  uint32_t rememberedBits = 0;  // kRemembered* of the last bind
  uint32_t falseColourCounter = 0;
  bool vertexColorModulate = false;
  // The device's simultaneous textures as the set-up found them; the
  // texture manager reads it through its hook to place '@' textures.
  int32_t simultaneousTextures = 0;
  bool alphaTestUsable = false;
  // The device drew texture alpha modulated by diffuse alpha in one pass.
  bool alphaModulateValidated = false;
  // The adapter gets a projection matrix (SetProjectionFromView).
  bool projectionAdapter = false;
  // While false SetAlphaBlend leaves the blend states alone. The set-up
  // allows blending; the scene glare effect clears the flag while it forces
  // its own blend states and sets it again afterwards.
  bool blendingAllowed = false;

 private:
  int BindBaseStage(VertexBatch* batch, const Material* m, uint32_t colourOperation, uint32_t colourArgument2,
                    uint32_t bindArgument);
  void BindAdditivePass(VertexBatch* batch, const Material& m);
  void BindOverlayPass(VertexBatch* batch, const Material* m, const Material& o);
  void ResetStates();
  // Starts a bind: nothing remembered, no false colour taken yet.
  void BeginBind();
  // The batch takes the false colour of this bind; the counter moves on
  // once per material-less bind, however many of the bind's steps ask.
  void UseFalseColour(VertexBatch* batch);
  void SetDepthEqual();

  bool falseColourTaken_ = false;
};

// The game's one set of material states.
extern MaterialStateManager GlobalMaterialStates;

// The packed material colour of a Material (Float4ToColor32 of its diffuse
// colour) given to the batch with its alpha.
void SetBatchMaterialColour(VertexBatch* batch, uint32_t colour);

// A 4 x 4 identity, row by row.
void Matrix4Identity(float matrix[16]);
// World and view transforms to the identity and the projection of the
// frustum (right, left, top, bottom at the near distance). 1 and nothing set
// when far <= near; otherwise the first failing result, or the projection's.
int SetPerspectiveTransform(platform::Device3D* device, float right, float left, float top, float bottom,
                            float nearDistance, float farDistance);
