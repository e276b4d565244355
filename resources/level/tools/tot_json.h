// The JSON form of a trajectory file, for `kvxdata tot` and the demo data:
// {"version", "hideout": [a, b], "colour",
//  "smoothing", "position_rate", "orientation_rate", "focal_rate",
//  "header_bytes": {"<offset>": "<hex>"},
//  "points": [{"time": ms, "hold": 0|1, "position": [x,y,z], "second": [x,y,z],
//              "orientation": [w,x,y,z], "focal": [value, second scalar],
//              "words": {"<index>": bits}}]}.
// "header_bytes" holds the header bytes that nothing reads (runs that are
// not all zero), so that a dump and a create give the same file; each run
// lies within bytes 0-21, 28-281 or 286-289. "words" holds 32-bit values of
// other point words (and of named ones that are no finite number); they are
// applied after the named fields. A rate that is no finite number is the
// string of its bit pattern, "0x7FC00000".
#pragma once

#include "resources/level/tot_file.h"

#include <string>

// Throws std::runtime_error naming what is wrong.
TotDescription TotFromJson(const std::string& text);
std::string TotToJson(const TotDescription& description);
