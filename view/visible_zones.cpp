// The visible-zone text and its test.
#include "view/visible_zones.h"

std::string VisibleZoneCodes = "XX-";

bool IsZoneCodeVisible(const char* code) { return VisibleZoneCodes.find(code) != std::string::npos; }
