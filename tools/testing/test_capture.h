// Shared by the tests of the loaders: the debug lines written during a test,
// and the text of the error a call throws.
#pragma once

#include "platform/fake/fake_platform.h"
#include "shell/debug_stream.h"

#include <functional>
#include <stdexcept>
#include <string>

inline std::string DebugLines;
inline void CaptureLine(const char* line) { DebugLines += line; }

// A fresh fake platform whose debug lines go to DebugLines.
inline void StartCapturingTest() {
  platform::fake::Use();
  platform::fake::Reset();
  LogHook = CaptureLine;
  DebugLines.clear();
}

// The message of the std::runtime_error `f` throws, empty when none.
inline std::string ThrownBy(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}
