// Least forms of the object actions the AI uses; see object_actions.h.
#include "weapons/object_actions.h"

int FindObjActionInFront(int, const Vec3&) { return -1; }
void OpenObjActionForCharacter(int, int) {}
