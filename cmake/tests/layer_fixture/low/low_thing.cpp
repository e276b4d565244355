// A core file that reaches up: the check must name it.
#include "high/high_thing.h"
