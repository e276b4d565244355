// The speaking state of the characters: a speech started by the scripts or
// the text display runs for its time (or until stopped when it has none),
// and the characters' speaking flag follows it.
#pragma once

#include <cstdint>

// 1 when a present character was speaking at the last CheckSpeakingPerso.
extern int32_t AnyPersoSpeaking;
// CheckSpeakingPerso, the per-frame step, is declared with the others in
// perso_frame_steps.h.
