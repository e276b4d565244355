// A character's body state: the regrowth of destroyed flag groups, life
// regeneration and burning. Created in its initial state when a character
// is bound to its type; the body-state step that runs it comes with the
// character drawing, so it holds nothing yet.
#pragma once

struct PersoBurnState {};
