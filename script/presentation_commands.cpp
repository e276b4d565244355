// The presentation and effect commands (sounds, texts, speech, effects,
// fades, the sniper scope, movies). They come with the script commands;
// until then an instruction of this family, whose operands the machine has
// read by its layout, does nothing.
#include "script/script_commands.h"

void RunPresentationCommand(uint32_t, const ScriptOperands&) {}
