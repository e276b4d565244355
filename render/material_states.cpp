// The device set-up of the material states, the blend and stage setters the
// binds and the 2D drawers share, and the projection given to the adapters
// that want one.
#include "render/material_states.h"

#include "image/pixel_format.h"
#include "image/texture/texture.h"
#include "render/material.h"
#include "render/material_state_calls.h"
#include "render/vertex_batch.h"
#include "shell/directx/d3d_viewport.h"
#include "shell/directx/directdraw_surface.h"
#include "shell/directx/directx_lists.h"
#include "view/projection/view_projection.h"

using namespace platform;
using material_states::DeviceRenderState;
using material_states::DeviceStageState;
using material_states::DeviceTexture;

// Puts the device into a known state and provides the setters through which the binds change it.
// InitDeviceStates records what the device can do, and those answers steer the later binds. Within
// a bind, BeginBind clears rememberedBits and SetAlphaBlend and SetDepthEqual add to them, which
// is how the unbind knows what to put back. The perspective set-up stands apart from this and acts
// only on adapters that InitDeviceStates has recognised.
MaterialStateManager GlobalMaterialStates;

namespace {

// The adapter families that are given a projection matrix.
constexpr uint32_t kProjectionVendor = 0x10DE;         // any of its devices
constexpr uint32_t kProjectionDeviceVendor = 0x1002;   // only the device below
constexpr uint32_t kProjectionDevice = 0x5144;

constexpr uint32_t kDefaultAlphaReference = 127;

// The one-pass check of texture alpha modulated by diffuse alpha: a small
// managed texture with one alpha bit.
constexpr uint32_t kProbeTextureSize = 32;
constexpr uint32_t kProbeTextureOptions = Zentrik::kSurfaceTexture | Zentrik::kSurfaceManaged;

bool IsProjectionAdapter(const DriverIdentifier& id) {
  return id.vendorId == kProjectionVendor ||
         (id.vendorId == kProjectionDeviceVendor && id.deviceId == kProjectionDevice);
}

}  // namespace

// The alpha stays in its top byte and is not shifted down: colour 0x80FF4020 gives materialAlpha
// 0x80000000.
void SetBatchMaterialColour(VertexBatch* batch, uint32_t colour) {
  batch->materialColor = colour;
  batch->materialAlpha = colour & 0xFF000000u;
}

void MaterialStateManager::InitDeviceStates() {
  vertexColorModulate = false;
  Device3D* device = Zentrik::D3DDeviceObject;
  // Leaving here keeps the capability fields and blendingAllowed as they were, so on a fresh
  // object SetAlphaBlend goes on doing nothing.
  if (!device) return;

  // Stage 0 shows the diffuse colour; stage 1 is off.
  DeviceStageState(0, TSS_TEXCOORDINDEX, 0);
  SetStageAlphaOp(0, TA_TEXTURE, TOP_SELECTARG2, TA_DIFFUSE);
  SetStageColorOp(0, TA_TEXTURE, TOP_SELECTARG2, TA_DIFFUSE);
  DeviceStageState(1, TSS_ALPHAOP, TOP_DISABLE);
  DeviceStageState(1, TSS_COLOROP, TOP_DISABLE);

  const Zentrik::Direct3DDeviceRecord* record = Zentrik::GetSelectedD3DDevice();
  deviceDescription = record ? record->Caps() : DeviceDesc{};

  // The alpha functions the test may use: GREATER, then GREATEREQUAL when
  // the device has it as well.
  alphaTestUsable = false;
  if (deviceDescription.alphaCmpCaps & D3DPCMPCAPS_GREATER) {
    DeviceRenderState(RS_ALPHAFUNC, CMP_GREATER);
    alphaTestUsable = true;
  }
  // When the device has both functions this later call wins. The difference shows at the reference
  // itself: with 127, a pixel of alpha 127 passes GREATEREQUAL but fails GREATER.
  if (deviceDescription.alphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL) {
    DeviceRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
    alphaTestUsable = true;
  }
  DeviceRenderState(RS_ALPHAREF, kDefaultAlphaReference);

  projectionAdapter = Zentrik::DDrawObject && IsProjectionAdapter(Zentrik::DDrawObject->Identifier());

  {
    // ValidateDevice judges the stage set-up in force at the call, so the texture and the
    // modulating alpha operation must be set before it. The probe lives only to the end of this
    // block, hence its texture is taken off stage 0 first. The answer decides whether the deferred
    // bind modulates texture alpha or selects it alone.
    Zentrik::CDirectDrawSurface probe;
    probe.Initialize(kProbeTextureSize, kProbeTextureSize, PixelFormatFromId(kFormatA1R5G5B5), kProbeTextureOptions);
    DeviceTexture(0, probe.texture());
    SetStageAlphaOp(0, TA_TEXTURE, TOP_MODULATE, TA_DIFFUSE);
    uint32_t passes = 0;
    alphaModulateValidated = device->ValidateDevice(&passes) == DD_OK;
    DeviceTexture(0, nullptr);
  }

  simultaneousTextures = static_cast<int32_t>(deviceDescription.maxSimultaneousTextures);
  if (simultaneousTextures > 1) DeviceStageState(1, TSS_TEXCOORDINDEX, 1);

  DeviceRenderState(RS_CULLMODE, CULL_NONE);
  DeviceRenderState(RS_TEXTUREPERSPECTIVE, 1);
  DeviceRenderState(RS_ZFUNC, CMP_LESSEQUAL);
  DeviceRenderState(RS_ZENABLE, deviceDescription.rasterCaps & D3DPRASTERCAPS_WBUFFER ? ZB_USEW : ZB_TRUE);

  for (uint32_t stage = 0; stage < 2; ++stage) {
    DeviceStageState(stage, TSS_MAGFILTER, TFG_LINEAR);
    DeviceStageState(stage, TSS_MINFILTER, TFG_LINEAR);
  }
  // ONE, ZERO amounts to a plain overwrite. The enable does not last: ResetStates below switches
  // blending off again, and each bind that wants it turns it on through SetAlphaBlend.
  DeviceRenderState(RS_ALPHABLENDENABLE, 1);
  DeviceRenderState(RS_SRCBLEND, BLEND_ONE);
  DeviceRenderState(RS_DESTBLEND, BLEND_ZERO);
  blendingAllowed = true;
  for (uint32_t stage = 0; stage < 2; ++stage) DeviceStageState(stage, TSS_MIPFILTER, TFP_LINEAR);
  ResetStates();
}

// Writes to the device directly instead of through SetAlphaBlend, so it works whatever
// blendingAllowed says. The depth compare is not reset here; the set-up gives it its value.
void MaterialStateManager::ResetStates() {
  DeviceRenderState(RS_ALPHABLENDENABLE, 0);
  DeviceRenderState(RS_ALPHATESTENABLE, 0);
  DeviceRenderState(RS_ALPHAREF, kDefaultAlphaReference);
  DeviceRenderState(RS_ZWRITEENABLE, 1);
  falseColourCounter = 0;
}

// Must run before any setter of the bind. Bits left from the previous bind would make the unbind
// undo states this one never changed, and clearing them later would lose this bind's own.
void MaterialStateManager::BeginBind() {
  rememberedBits = 0;
  falseColourTaken_ = false;
}

// After a restart at 0 the first three material-less binds get 0x102030, 0x204060 and 0x306090.
// Their top byte is 0, so the batch's materialAlpha is 0 as well. The unsigned counter simply
// wraps when it overflows.
void MaterialStateManager::UseFalseColour(VertexBatch* batch) {
  if (!falseColourTaken_) {
    falseColourCounter += kFalseColourStep;
    falseColourTaken_ = true;
  }
  SetBatchMaterialColour(batch, falseColourCounter);
}

// Only pixels at exactly the stored depth pass, so the geometry has to match what was drawn
// before. The remembered bit makes UnbindMaterial return to LESSEQUAL, the compare chosen by the
// set-up.
void MaterialStateManager::SetDepthEqual() {
  rememberedBits |= kRememberedDepthEqual;
  DeviceRenderState(RS_ZFUNC, CMP_EQUAL);
}

void MaterialStateManager::SetAlphaBlend(bool enable, uint32_t sourceBlend, uint32_t destinationBlend) {
  // Nothing is remembered on this path, so the unbind also leaves alone the blend states of
  // whoever cleared the flag. A request to disable is ignored in the same way.
  if (!blendingAllowed) return;
  if (!enable) {
    DeviceRenderState(RS_ALPHABLENDENABLE, 0);
    return;
  }
  rememberedBits |= kRememberedBlend;
  DeviceRenderState(RS_ALPHABLENDENABLE, 1);
  DeviceRenderState(RS_SRCBLEND, sourceBlend);
  DeviceRenderState(RS_DESTBLEND, destinationBlend);
}

void MaterialStateManager::SetStageColorOp(uint32_t stage, uint32_t argument1, uint32_t operation,
                                           uint32_t argument2) {
  DeviceStageState(stage, TSS_COLORARG1, argument1);
  DeviceStageState(stage, TSS_COLOROP, operation);
  DeviceStageState(stage, TSS_COLORARG2, argument2);
}

void MaterialStateManager::SetStageAlphaOp(uint32_t stage, uint32_t argument1, uint32_t operation,
                                           uint32_t argument2) {
  DeviceStageState(stage, TSS_ALPHAARG1, argument1);
  DeviceStageState(stage, TSS_ALPHAOP, operation);
  DeviceStageState(stage, TSS_ALPHAARG2, argument2);
}

void MaterialStateManager::SetStageTexture(uint32_t stage, const Material* material) {
  if (!material) {
    DeviceTexture(stage, nullptr);
    return;
  }
  // A material without a texture empties the stage as a null one does, but still goes on to set
  // the addressing.
  DeviceTexture(stage, material->texture ? material->texture->surface.texture() : nullptr);
  const uint32_t address = material->flags & kMaterialClamp ? TADDRESS_CLAMP : TADDRESS_WRAP;
  DeviceStageState(stage, TSS_ADDRESSU, address);
  DeviceStageState(stage, TSS_ADDRESSV, address);
}

int MaterialStateManager::SetProjectionFromView(const ViewProjection& view) {
  if (!projectionAdapter) return 0;
  const ScreenRect& rect = view.clipRect;
  Zentrik::CDirect3DViewport::Viewport(rect);
  Vec3 r, s;
  // r is the top left corner of the rectangle and s the bottom right, both taken at the near
  // distance. Their x and y are therefore the frustum edges that SetPerspectiveTransform expects.
  view.Unproject(&r, Vec3{static_cast<float>(rect.left), static_cast<float>(rect.top), view.nearDistance});
  view.Unproject(&s, Vec3{static_cast<float>(rect.right), static_cast<float>(rect.bottom), view.nearDistance});
  return SetPerspectiveTransform(Zentrik::D3DDeviceObject, s.x, r.x, r.y, s.y, view.nearDistance, view.farDistance);
}

void Matrix4Identity(float matrix[16]) {
  // The multiples of 5 (0, 5, 10 and 15) are the diagonal of a 4 x 4 matrix.
  for (int i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

int SetPerspectiveTransform(Device3D* device, float right, float left, float top, float bottom, float nearDistance,
                            float farDistance) {
  // Refusing far <= near also keeps the divisions by depth below from dividing by zero.
  if (farDistance <= nearDistance || !device) return 1;
  float m[16];
  Matrix4Identity(m);
  // A non-zero result counts as failure and ends the set-up at once; transforms set before it stay
  // set.
  if (Result r = device->SetTransform(TS_WORLD, m)) return r;
  if (Result r = device->SetTransform(TS_VIEW, m)) return r;
  const float depth = farDistance - nearDistance;
  for (float& v : m) v = 0.0f;
  m[0] = 2.0f * nearDistance / (right - left);
  m[5] = 2.0f * nearDistance / (top - bottom);
  m[8] = (right + left) / (right - left);
  m[9] = (top + bottom) / (top - bottom);
  // Together with m[14] this maps near to depth 0 and far to 1 once divided by w, which m[11]
  // makes equal to z. With near 1 and far 101, m[10] is 1.01 and m[14] is -1.01: z = 1 gives 0 / 1
  // = 0, and z = 101 gives 101 / 101 = 1.
  m[10] = farDistance / depth;
  m[11] = 1.0f;
  m[14] = -(nearDistance * farDistance) / depth;
  m[15] = 0.0f;
  return device->SetTransform(TS_PROJECTION, m);
}
