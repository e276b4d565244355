// A test of the world may use what it tests.
#include "high/high_thing.h"
