// The heap allocations the program has made so far: a benchmark that links
// kvx_allocation_counter gets a global operator new that counts them, so
// that it can show how many a draw or a frame makes.
#pragma once

#include <cstdint>

uint64_t HeapAllocationCount();
