/*
 * Holds one backend pointer, chosen from the environment on first use; Install replaces it, and
 * installing null makes Get choose again.
 */
#include "platform/platform.h"

#include "platform/fake/fake_platform.h"
#include "platform/sdl/sdl_platform.h"

namespace platform {
namespace {
Backend* g_current = nullptr;
}

Backend& Get() {
  if (!g_current) {
    if (GetEnv("KVX_PLATFORM") == "fake") {
      fake::Use();
    } else {
      g_current = &sdl::Instance();
    }
  }
  return *g_current;
}

void Install(Backend* backend) { g_current = backend; }

}  // namespace platform
