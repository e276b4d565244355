// The fog render and light states.
#include "render/device_fog.h"

#include "shell/directx/directx_lists.h"

#include <bit>

void SetFog(bool on, uint32_t colour, float start, float end) {
  platform::Device3D* device = Zentrik::D3DDeviceObject;
  if (!device) return;
  if (!on) {
    device->SetRenderState(platform::RS_FOGENABLE, 0);
    return;
  }
  device->SetRenderState(platform::RS_FOGENABLE, 1);
  device->SetRenderState(platform::RS_FOGCOLOR, colour);
  device->SetLightState(platform::LS_FOGMODE, platform::FOG_LINEAR);
  // The light state takes a 32-bit word, so the float's bits go through unchanged: 1.0f is sent as
  // 0x3F800000, where an ordinary conversion to an integer would send 1.
  device->SetLightState(platform::LS_FOGSTART, std::bit_cast<uint32_t>(start));
  device->SetLightState(platform::LS_FOGEND, std::bit_cast<uint32_t>(end));
}
