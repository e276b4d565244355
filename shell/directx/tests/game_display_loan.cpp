// The rig lent to the game's display globals; see game_display_loan.h.
#include "shell/directx/tests/game_display_loan.h"

#include "shell/directx/directdraw_window.h"
#include "shell/screen_size.h"

#include <utility>

namespace devicetest {

// Points the game's display globals at objects the rig owns, and the destructor undoes the steps
// in reverse order. Most are borrowed pointers that are simply set back to null, but the z-buffer
// changes owner for the length of the loan.
void LendRigDevice(DeviceRig& rig, Zentrik::Direct3DDeviceRecord& record) {
  Zentrik::D3DDeviceObject = &rig.device();
  Zentrik::DDrawObject = &rig.driver();
  platform::Direct3D* d3d = nullptr;
  rig.driver().QueryDirect3D(&d3d);
  record.hardwareDesc = d3d->EnumDevices().at(0).hardware;
  record.name = "Direct3D HAL";
  Zentrik::SetSelectedD3DDevice(&record);
}

void EndRigDeviceLoan() {
  Zentrik::SetSelectedD3DDevice(nullptr);
  Zentrik::D3DDeviceObject = Zentrik::D3DViewportObject = nullptr;
  Zentrik::DDrawObject = nullptr;  // the rig owns it
}

GameDisplayLoan::GameDisplayLoan(DeviceRig& rig) : rig_(rig) {
  LendRigDevice(rig, record_);
  Zentrik::D3DViewportObject = &rig.device();
  Zentrik::BackBufferImage.InitializeFromSurface(&rig.target());
  // Swapping parks the game's own z-buffer in the rig, so the same swap in the destructor returns
  // both to their owners.
  std::swap(Zentrik::ZBufferSurface, rig.zbufferOwner());
  savedWidth_ = ScreenWidth;
  savedHeight_ = ScreenHeight;
  ScreenWidth = static_cast<int>(rig.width());
  ScreenHeight = static_cast<int>(rig.height());
}

GameDisplayLoan::~GameDisplayLoan() {
  ScreenWidth = savedWidth_;
  ScreenHeight = savedHeight_;
  std::swap(Zentrik::ZBufferSurface, rig_.zbufferOwner());
  Zentrik::BackBufferImage.Uninitialize();
  EndRigDeviceLoan();
}

}  // namespace devicetest
