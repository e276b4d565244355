// Least form of the destructible-object table: the level load does not
// gather "PMI" and "PSD" objects yet, so no object has hit points and a
// shot never destroys one.
#include "weapons/destructible_objects.h"

std::vector<DestructibleObject> DestructibleObjectTable;

int FindDestructibleObject(const std::string&) { return -1; }
