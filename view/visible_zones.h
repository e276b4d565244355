// The zones drawn in this frame, as the text the scene drawing rebuilds each
// frame: "XX-" followed by the two-letter code of every zone walked, each
// followed by "-". Characters and animated objects skip work in zones that
// were not drawn.
#pragma once

#include <string>

extern std::string VisibleZoneCodes;

// Whether the code occurs anywhere in VisibleZoneCodes ("XX", no zone, always does).
bool IsZoneCodeVisible(const char* code);
