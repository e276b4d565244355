// The draw style of a Drawing tag; see draw_styles.h.
#include "characters/draw_styles.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "render/mesh_renderer.h"
#include "view/view_services.h"

#include <iterator>

namespace {
// Transformed, lit, in camera space over the skeleton's nodes.
constexpr uint32_t kBodyDrawFlags = 0x700000;

struct TagStyle {
  const char* tag;
  DrawStyleKind kind;
};
constexpr TagStyle kTagStyles[] = {
    {"CORVAN", DrawStyleKind::kCorvan},       {"BLUR", DrawStyleKind::kBlur},
    {"HUMAN", DrawStyleKind::kHuman},         {"PREDATOR", DrawStyleKind::kPredator},
    {"INVISIBLE", DrawStyleKind::kInvisible}, {"HBOMB", DrawStyleKind::kHBomb},
};
static_assert(std::size(kTagStyles) == 6);
}  // namespace

int DrawStylesFogOn = 0;

DrawStyleKind DrawStyleForTag(const std::string& tag) {
  for (const TagStyle& t : kTagStyles)
    if (tag == t.tag) return t.kind;
  return DrawStyleKind::kParticleDissolve;
}

void RazoveDraw::Draw(Perso* perso, float, uint32_t) {
  if (!perso || !CurrentViewProjection || perso->model.nodes.empty()) return;
  CompiledMesh* skin = PersoSkinMesh(*perso);
  if (!skin) return;
  if (DrawStylesFogOn) GlobalMeshRenderer.fogMode = kFogFromDepth;
  GlobalMeshRenderer.DrawObject(*CurrentViewProjection, perso->model, *skin, kBodyDrawFlags, 0);
}
