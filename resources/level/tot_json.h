// The JSON form of a trajectory file, for `kvxdata tot` and the demo data:
// {"version", "hideout": [a, b], "colour", "points": [{"position": [x,y,z],
// "second": [x,y,z], "orientation": [w,x,y,z], "words": {"<index>": bits}}]}.
// "words" holds 32-bit values of other point words (and of named ones that
// are no finite number); they are applied after the named fields.
#pragma once

#include "resources/level/tot_file.h"

#include <string>

// Throws std::runtime_error naming what is wrong.
TotDescription TotFromJson(const std::string& text);
std::string TotToJson(const TotDescription& description);
