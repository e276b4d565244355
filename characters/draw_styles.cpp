// The draw style of a Drawing tag; see draw_styles.h.
#include "characters/draw_styles.h"

#include <iterator>

namespace {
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

DrawStyleKind DrawStyleForTag(const std::string& tag) {
  for (const TagStyle& t : kTagStyles)
    if (tag == t.tag) return t.kind;
  return DrawStyleKind::kParticleDissolve;
}
