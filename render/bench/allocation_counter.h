// The heap allocations the program has made so far: the benchmark that
// links allocation_counter.cpp replaces the global operator new to count
// them, so that a benchmark can show how many a draw makes.
#pragma once

#include <cstdint>

uint64_t HeapAllocationCount();
