/*
 * Converts between a ScreenRect, whose edges are inclusive, and the device's origin and size. A
 * new viewport goes to the device first and then into ViewportDesc, the record that
 * CDirectDrawWindow::Clear takes its rectangle from; reading asks the device and leaves that
 * record alone.
 */
#include "shell/directx/d3d_viewport.h"

#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_errors.h"
#include "shell/directx/directx_lists.h"

namespace Zentrik {

void CDirect3DViewport::Viewport(const ScreenRect& rect) {
  platform::ViewportRect v;
  v.x = static_cast<uint32_t>(rect.left);
  v.y = static_cast<uint32_t>(rect.top);
  v.width = static_cast<uint32_t>(rect.right - rect.left + 1);
  v.height = static_cast<uint32_t>(rect.bottom - rect.top + 1);
  v.minZ = ViewportDesc.minZ;
  v.maxZ = ViewportDesc.maxZ;
  // A reversed rectangle may have wrapped the unsigned sizes above, so this must precede the
  // device call.
  if (rect.left < 0 || rect.top < 0 || rect.right < rect.left || rect.bottom < rect.top)
    ThrowDirectDrawError("CDirect3DViewport::Viewport", platform::DDERR_INVALIDPARAMS);
  platform::Result r = D3DViewportObject ? D3DViewportObject->SetViewport(v) : platform::DDERR_INVALIDOBJECT;
  if (r != platform::DD_OK) ThrowDirectDrawError("CDirect3DViewport::Viewport", r);
  // Stored after the device accepts, so a throw leaves the old record.
  ViewportDesc.x = v.x;
  ViewportDesc.y = v.y;
  ViewportDesc.width = v.width;
  ViewportDesc.height = v.height;
}

void CDirect3DViewport::GetViewport(ScreenRect* rect) {
  platform::ViewportRect v;
  platform::Result r = D3DViewportObject ? D3DViewportObject->GetViewport(&v) : platform::DDERR_INVALIDOBJECT;
  if (r != platform::DD_OK) ThrowDirectDrawError("CDirect3DViewport::Viewport", r);
  rect->top = static_cast<int32_t>(v.y);
  // y = 0 and height = 600 give bottom = 599.
  rect->bottom = static_cast<int32_t>(v.y + v.height) - 1;
  rect->left = static_cast<int32_t>(v.x);
  rect->right = static_cast<int32_t>(v.x + v.width) - 1;
}

}  // namespace Zentrik
