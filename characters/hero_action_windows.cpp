// Least forms of the hero's action windows; see hero_action_windows.h.
#include "characters/hero_action_windows.h"

void GereHeroActionWindows() {}
void GereHeroOrientedAction() {}

// The weapon's frames until the hero's weapon handling gives each posture
// group its own: the hand at the first frame, the holster at the seventh.
namespace {
constexpr float kDrawFrame = 0.0f;
constexpr float kHolsterFrame = 7.0f;
}  // namespace

const float DrawFrameTable[kPostureGroupCount] = {kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame,
                                                   kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame,
                                                   kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame,
                                                   kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame,
                                                   kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame,
                                                   kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame};
const float HolsterFrameTable[kPostureGroupCount] = {
    kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame,
    kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame,
    kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame,
    kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame};
