// Test support: waiting for something another thread or the audio device
// does (a play's end reported by the mixer's watcher, buffers played out in
// real time). The wait ends as soon as the state holds; only a fault runs
// into the limit, a minute of wall time, so a slow or busy machine that
// takes its time never fails it.
#pragma once

#include <chrono>
#include <thread>

template <typename Done>
bool WaitForState(Done done, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
