// Test support: code run in a child process whose address space may grow
// only a little past what the test process already holds, so that a reader
// which allocates for a count its file merely claims fails there instead of
// passing unnoticed on a machine with memory to spare.
#pragma once

#include <cstddef>
#include <functional>

// Runs `body` in a forked child allowed `headroom` bytes of address space
// beyond the parent's. Returns what `body` returned (its exit code), 100
// when it let an exception out (std::bad_alloc among them), 101 when the
// limit could not be set, -1 when the child did not exit (a sanitizer's
// report of a failed allocation exits with its own code).
int RunWithAddressSpaceHeadroom(size_t headroom, const std::function<int()>& body);

// Headroom for a reader's own work on a small damaged file, far below what
// the claims of the tests' files would reserve.
inline constexpr size_t kReaderHeadroom = size_t(64) << 20;
