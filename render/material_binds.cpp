// The bind of a material pair for geometry drawn at once, and the unbind
// that undoes it. A bind sets only what it needs on top of what the last
// unbind left, and remembers the blend, alpha test and depth compare it
// changed so that the unbind can put them back.
#include "render/material_states.h"

#include "image/pixel_format.h"
#include "image/texture/texture.h"
#include "render/colour_convert.h"
#include "render/material.h"
#include "render/material_state_calls.h"
#include "render/vertex_batch.h"

using namespace platform;
using material_states::DeviceRenderState;
using material_states::DeviceStageState;
using material_states::PackedColour;

namespace {

bool Translucent(const Material& m) { return m.diffuse.w < 1.0f; }

bool HasAlphaChannel(const Material& m) { return m.texture && (m.texture->surface.format.flags & kPixelAlpha); }

}  // namespace

int MaterialStateManager::BindMaterial(VertexBatch* batch, const Material* m, const Material* o,
                                       uint32_t bindArgument) {
  BeginBind();
  DeviceStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
  DeviceStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
  if (bindArgument == kBindAdditive) vertexColorModulate = true;

  if (m && (m->flags & kMaterialAdditivePass)) {
    BindAdditivePass(batch, *m);
    return kBindDrawNow;
  }
  if (o && (o->flags & kMaterialOverlayPass)) {
    if (m && Translucent(*m)) return kBindDefer;
    BindOverlayPass(batch, m, *o);
    return kBindDrawNow;
  }
  if (o && (o->flags & kMaterialMultiplyPass)) {
    // The object's texture multiplies what is already drawn at equal depth;
    // M's alpha is not looked at.
    SetDepthEqual();
    SetAlphaBlend(true, BLEND_ZERO, BLEND_SRCCOLOR);
    SetBatchMaterialColour(batch, PackedColour(*o));
    batch->substituteColor = 1;
    SetStageColorOp(0, TA_TEXTURE, TOP_SELECTARG1, TA_DIFFUSE);
    SetStageTexture(0, o);
    return kBindDrawNow;
  }
  if (o && (o->flags & kMaterialStage1Modulate)) {
    if (m && Translucent(*m)) return kBindDefer;
    SetStageTexture(1, o);
    SetStageColorOp(1, TA_TEXTURE, TOP_MODULATE, TA_CURRENT);
    SetStageAlphaOp(1, TA_TEXTURE, TOP_MODULATE, TA_CURRENT);
    SetStageAlphaOp(0, TA_TEXTURE, TOP_SELECTARG1, TA_DIFFUSE);
    if (m)
      SetBatchMaterialColour(batch, PackedColour(*m));
    else
      UseFalseColour(batch);
    batch->substituteColor = 1;
    return BindBaseStage(batch, m, TOP_SELECTARG1, TA_DIFFUSE, bindArgument);
  }

  // No object material, or one whose bits the immediate bind does not read.
  // Switching substitute colour on leaves substitute alpha as it was.
  if (vertexColorModulate) {
    batch->substituteColor = batch->substituteAlpha = 0;
  } else if (!m) {
    UseFalseColour(batch);
    batch->substituteColor = 1;
  } else if (m->flags & kMaterialOwnVertexColours) {
    batch->substituteColor = batch->substituteAlpha = 0;
  } else {
    SetBatchMaterialColour(batch, PackedColour(*m));
    batch->substituteColor = 1;
  }
  DeviceStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
  return BindBaseStage(batch, m, TOP_MODULATE, TA_DIFFUSE, bindArgument);
}

int MaterialStateManager::BindBaseStage(VertexBatch* batch, const Material* m, uint32_t colourOperation,
                                        uint32_t colourArgument2, uint32_t bindArgument) {
  if (!m) {
    UseFalseColour(batch);
    batch->substituteColor = 1;
    SetStageTexture(0, nullptr);
    SetStageColorOp(0, TA_TEXTURE, TOP_SELECTARG2, colourArgument2);
    return kBindDrawNow;
  }
  if (Translucent(*m)) return kBindDefer;
  if (!m->texture) {
    SetStageTexture(0, nullptr);
    // Additive as a textured material is: the light pass over an untextured
    // (lightmapped) face must add to it, not replace it.
    if (bindArgument == kBindAdditive) SetAlphaBlend(true, BLEND_ONE, BLEND_ONE);
    SetStageColorOp(0, TA_TEXTURE, TOP_SELECTARG2, colourArgument2);
    return kBindDrawNow;
  }
  SetStageTexture(0, m);
  if (HasAlphaChannel(*m)) {
    // The texture's alpha makes the material translucent unless it is
    // alpha-tested or declared opaque.
    if (!(m->flags & (kMaterialAlphaChannelOpaque | kMaterialAlphaTest))) return kBindDefer;
    if ((m->flags & kMaterialAlphaTest) && alphaTestUsable) {
      DeviceRenderState(RS_ALPHATESTENABLE, 1);
      DeviceRenderState(RS_ALPHAREF, static_cast<uint32_t>(m->alphaReference));
      rememberedBits |= kRememberedAlphaTest;
    }
  }
  if (bindArgument == kBindAdditive) SetAlphaBlend(true, BLEND_ONE, BLEND_ONE);
  SetStageColorOp(0, TA_TEXTURE, colourOperation, colourArgument2);
  return kBindDrawNow;
}

void MaterialStateManager::BindAdditivePass(VertexBatch* batch, const Material& m) {
  // The vertex colour alone, added over what is drawn at equal depth.
  SetStageTexture(0, &m);
  SetStageColorOp(0, TA_TEXTURE, TOP_SELECTARG2, TA_DIFFUSE);
  batch->substituteColor = 0;
  SetAlphaBlend(true, BLEND_ONE, BLEND_ONE);
  SetDepthEqual();
  SetBatchMaterialColour(batch, PackedColour(m));
}

void MaterialStateManager::BindOverlayPass(VertexBatch* batch, const Material* m, const Material& o) {
  // The object's texture added over what is drawn at equal depth, faded by
  // M's alternate alpha.
  SetStageTexture(0, &o);
  SetStageAlphaOp(0, TA_TEXTURE, TOP_SELECTARG2, TA_DIFFUSE);
  batch->substituteAlpha = 1;
  if (vertexColorModulate) {
    SetStageColorOp(0, TA_TEXTURE, TOP_MODULATE, TA_DIFFUSE);
    batch->substituteColor = 0;
  } else {
    SetStageColorOp(0, TA_TEXTURE, TOP_SELECTARG1, TA_DIFFUSE);
    batch->substituteColor = 1;
  }
  SetAlphaBlend(true, BLEND_SRCALPHA, BLEND_ONE);
  SetDepthEqual();
  Vec4 colour = o.diffuse;
  colour.w = m ? m->alternateAlpha : o.diffuse.w;
  Color32 packed;
  SetBatchMaterialColour(batch, *Float4ToColor32(&packed, colour));
}

void MaterialStateManager::UnbindMaterial(VertexBatch*, const Material*, const Material*) {
  if (rememberedBits & kRememberedBlend) DeviceRenderState(RS_ALPHABLENDENABLE, 0);
  if (rememberedBits & kRememberedAlphaTest) DeviceRenderState(RS_ALPHATESTENABLE, 0);
  if (rememberedBits & kRememberedDepthEqual) DeviceRenderState(RS_ZFUNC, CMP_LESSEQUAL);
  if (simultaneousTextures != 1) {
    DeviceStageState(1, TSS_COLOROP, TOP_DISABLE);
    DeviceStageState(1, TSS_ALPHAOP, TOP_DISABLE);
  }
}
