/*
 * Holds palette entries in memory as a one-row image and copies them to the device palette on
 * Unlock. The order is Initialize, write through pixels, then Unlock; changes stay invisible to
 * the device until that last step.
 */
#include "shell/directx/directdraw_palette.h"

#include "shell/directx/directx_errors.h"
#include "shell/directx/directx_lists.h"

namespace Zentrik {

CDirectDrawPalette::~CDirectDrawPalette() { Uninitialize(); }

void CDirectDrawPalette::Initialize(uint32_t n) {
  Uninitialize();
  Init(n, 1, PixelFormatFromId(kFormatX8B8G8R8), 0, 0, 1);
  entries_.assign(static_cast<size_t>(n) * 4, 0);
  pixels = entries_.empty() ? nullptr : entries_.data();
  if (n == 0) return;
  if (n != 2 && n != 4 && n != 16 && n != 256)
    ThrowDirectDrawError("CDirectDrawPalette::Initialize", static_cast<int32_t>(n));
  platform::Result r = DDrawObject ? DDrawObject->CreatePalette(n, &palette_)
                                   : static_cast<platform::Result>(0x800401F0u);  // not initialised
  if (r != platform::DD_OK) ThrowDirectDrawError("CDirectDrawPalette::Initialize", r);
}

void CDirectDrawPalette::Uninitialize() {
  entries_.clear();
  entries_.shrink_to_fit();
  palette_.reset();
  // It pointed into entries_, whose storage has just been freed.
  pixels = nullptr;
  pitch = 0;
  flags = 0;
}

void CDirectDrawPalette::Unlock() {
  // Without a device palette, as after Initialize(0), there is nothing to send.
  if (palette_ && !entries_.empty())
    palette_->SetEntries(0, width, entries_.data());
}

}  // namespace Zentrik
