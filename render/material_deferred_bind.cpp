// The bind of deferred polygons and screen quads at the time they are
// finally drawn, back to front: here the blend mode comes from the
// material's flag bits, a blended material stops writing depth unless it
// asks to keep it, and the bind argument can carry the alpha reference.
#include "render/material_states.h"

#include "image/pixel_format.h"
#include "image/texture/texture.h"
#include "render/colour_convert.h"
#include "render/material.h"
#include "render/material_state_calls.h"
#include "render/vertex_batch.h"

#include <iterator>

using namespace platform;
using material_states::DeviceRenderState;
using material_states::DeviceStageState;
using material_states::PackedColour;

namespace {

// M's blend bits in the order they are looked at, with their blend.
struct DeferredBlend {
  uint32_t flag;
  uint32_t source, destination;
};
constexpr DeferredBlend kDeferredBlends[] = {
    {kMaterialMultiply, BLEND_DESTCOLOR, BLEND_ZERO},
    {kMaterialAdditive, BLEND_SRCALPHA, BLEND_ONE},
    {kMaterialAlphaBlend, BLEND_SRCALPHA, BLEND_INVSRCALPHA},
    {kMaterialDarken, BLEND_ZERO, BLEND_INVSRCCOLOR},
};
static_assert(std::size(kDeferredBlends) == 4);

// The top byte of a bind argument above 0xFFFFFF.
constexpr uint32_t kBindAlphaReferenceShift = 24;

}  // namespace

void MaterialStateManager::BindDeferredMaterial(VertexBatch* batch, const Material* m, const Material* o,
                                                uint32_t bindArgument) {
  BeginBind();
  bool overlayOnStage0 = false;
  bool coloursSet = false;

  if (o) {
    if (o->flags & kMaterialOverlayPass) {
      BindOverlayPass(batch, m, *o);
      return;
    }
    if (o->flags & kMaterialStage1Modulate) {
      if (m && m->diffuse.w == 1.0f) {
        overlayOnStage0 = true;
        if (simultaneousTextures > 1) {
          SetStageColorOp(1, TA_TEXTURE, TOP_MODULATE, TA_DIFFUSE);
          SetStageTexture(1, o);
          SetBatchMaterialColour(batch, PackedColour(*m));
          batch->substituteColor = 1;
          SetStageAlphaOp(0, TA_TEXTURE, TOP_SELECTARG1, TA_DIFFUSE);
          SetStageAlphaOp(1, TA_TEXTURE, TOP_SELECTARG2, TA_CURRENT);
          coloursSet = true;
        } else {
          // One texture at a time: the object's texture goes on stage 0 in a
          // pass over equal depth that multiplies what is drawn.
          if (vertexColorModulate) {
            SetStageColorOp(0, TA_TEXTURE, TOP_ADD, TA_DIFFUSE);
            batch->substituteColor = 0;
          } else {
            SetStageColorOp(0, TA_TEXTURE, TOP_SELECTARG1, TA_DIFFUSE);
          }
          SetStageTexture(0, o);
          SetDepthEqual();
          SetAlphaBlend(true, BLEND_ZERO, BLEND_SRCCOLOR);
        }
      } else {
        // A translucent M, or none: its colour with the texture's alpha;
        // the object's texture is not bound.
        if (m)
          SetBatchMaterialColour(batch, PackedColour(*m));
        else
          UseFalseColour(batch);
        batch->substituteColor = 0;
        batch->substituteAlpha = 1;
        SetStageAlphaOp(0, TA_TEXTURE, TOP_MODULATE, TA_DIFFUSE);
        coloursSet = true;
      }
    } else if (o->flags & (kMaterialMultiply | kMaterialDarken | kMaterialAdditive)) {
      const uint32_t operation = o->flags & (kMaterialMultiply | kMaterialDarken) ? TOP_MODULATE : TOP_ADD;
      SetStageColorOp(1, TA_TEXTURE, operation, TA_CURRENT);
      SetStageAlphaOp(1, TA_TEXTURE, TOP_MODULATE, TA_CURRENT);
      SetStageTexture(1, o);
      if (m)
        SetBatchMaterialColour(batch, PackedColour(*m));
      else
        UseFalseColour(batch);
      batch->substituteColor = batch->substituteAlpha = 0;
      SetStageAlphaOp(0, TA_TEXTURE, TOP_MODULATE, TA_DIFFUSE);
      coloursSet = true;
    }
  }

  if (!m) {
    UseFalseColour(batch);
    batch->substituteColor = 1;
    DeviceStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    return;
  }

  const DeferredBlend* blend = nullptr;
  for (const DeferredBlend& b : kDeferredBlends) {
    if (m->flags & b.flag) {
      blend = &b;
      break;
    }
  }
  if (blend) {
    DeviceRenderState(RS_ZWRITEENABLE, m->flags & kMaterialKeepDepthWrites ? 1 : 0);
    SetAlphaBlend(true, blend->source, blend->destination);
  } else {
    SetAlphaBlend(true, BLEND_SRCALPHA, bindArgument == kBindAdditive ? BLEND_ONE : BLEND_INVSRCALPHA);
  }

  const bool alphaChannel = m->texture && (m->texture->surface.format.flags & kPixelAlpha);
  const uint32_t textureAlpha = alphaModulateValidated ? TOP_MODULATE : TOP_SELECTARG1;
  if (m->flags & kMaterialAlphaTest) {
    if (alphaChannel) {
      SetStageAlphaOp(0, TA_TEXTURE, textureAlpha, TA_DIFFUSE);
      DeviceRenderState(RS_ALPHATESTENABLE, 1);
      const uint32_t reference = bindArgument >> kBindAlphaReferenceShift;
      DeviceRenderState(RS_ALPHAREF, reference ? reference : static_cast<uint32_t>(m->alphaReference));
      rememberedBits |= kRememberedAlphaTest;
    }
  } else {
    SetStageAlphaOp(0, TA_TEXTURE, alphaChannel ? textureAlpha : TOP_SELECTARG2, TA_DIFFUSE);
  }

  SetStageColorOp(0, TA_TEXTURE, overlayOnStage0 ? TOP_SELECTARG1 : TOP_MODULATE, TA_DIFFUSE);
  SetStageTexture(0, m);

  if (coloursSet) return;
  if (m->flags & kMaterialOwnVertexColours) {
    batch->substituteColor = batch->substituteAlpha = 0;
    return;
  }
  SetBatchMaterialColour(batch, PackedColour(*m));
  batch->substituteAlpha = 1;
  batch->substituteColor = vertexColorModulate ? 0 : 1;
}

void MaterialStateManager::UnbindDeferredMaterial(VertexBatch* batch, const Material* m, const Material* o) {
  DeviceRenderState(RS_ZWRITEENABLE, 1);
  UnbindMaterial(batch, m, o);
}
