/*
 * Sets up the game window's DirectDraw and Direct3D objects, presents frames and clears the back
 * buffer. Open picks one of three arrangements: a full-screen flip chain, a full-screen copy from
 * an off-screen buffer, or a windowed copy through a clipper. The results live in globals shared
 * with the rest of the renderer, and Flip and Clear choose their path from modeFlags and from
 * which of those globals are set. ReleaseSurfaces undoes the surface part, borrowed views before
 * owners.
 */
#include "shell/directx/directdraw_window.h"

#include "platform/platform.h"
#include "shell/directx/device_pixel_format.h"
#include "shell/directx/directx_errors.h"
#include "shell/directx/directx_lists.h"

namespace Zentrik {

using namespace platform;

CDirectDrawWindow* GameWindow = nullptr;
// Allocated and never deleted, so no static destructor touches device surfaces at program exit;
// ReleaseSurfaces frees them explicitly.
std::unique_ptr<Surface>& PrimarySurface = *new std::unique_ptr<Surface>();
// Not an owner: it points into the primary's flip chain or at g_ownedBackBuffer.
Surface* BackBufferSurface = nullptr;
std::unique_ptr<Surface>& ZBufferSurface = *new std::unique_ptr<Surface>();
CDirectDrawSurface& BackBufferImage = *new CDirectDrawSurface();
CDirectDrawSurface& ZBufferImage = *new CDirectDrawSurface();
D3DViewportDesc ViewportDesc;
FunctorHolder<CDirectDrawWindow*> ActivationCallback;
WindowProcedure WindowProcHook = nullptr;
WindowInputHooks WindowInput;

namespace {

// The back buffer when the window owns it (windowed, or presenting by copy);
// a flipping back buffer belongs to the primary surface.
std::unique_ptr<Surface>& g_ownedBackBuffer = *new std::unique_ptr<Surface>();

uint32_t DeviceMemory() {
  const Direct3DDeviceRecord* d = GetSelectedD3DDevice();
  // No selected device counts as software and gets system memory.
  return d && d->IsHardware() ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
}

Surface* CreateOrThrow(const SurfaceDesc& desc, std::unique_ptr<Surface>* out, const char* context) {
  Result r = DDrawObject ? DDrawObject->CreateSurface(desc, out) : DDERR_INVALIDOBJECT;
  // Success without a surface is still an error, reported as DDERR_GENERIC because r would be
  // DD_OK.
  if (r != DD_OK || !*out) ThrowDirectDrawError(context, r ? r : DDERR_GENERIC);
  return out->get();
}

void Check(Result r, const char* context) {
  if (r != DD_OK) ThrowDirectDrawError(context, r);
}

}  // namespace

void UpdateInputReady(CDirectDrawWindow* w) {
  if (WindowInput.setInputReady) WindowInput.setInputReady(w->opened && w->active && !w->busy);
}

CDirectDrawWindow::CDirectDrawWindow() { GameWindow = this; }

CDirectDrawWindow::~CDirectDrawWindow() {
  extraDirectDraw = nullptr;
  // Device objects go before Close, since they were set up with this window's handle.
  ReleaseDirectXObjects();
  GameWindow = nullptr;
  Close();
}

void CDirectDrawWindow::Open(int width, int height, const PixelFormat& format, uint32_t options,
                             const PixelFormat& zFormat, const char* windowName) {
  // Holds input off while devices are built. If anything below throws, busy stays set and input
  // stays off.
  busy = 1;
  UpdateInputReady(this);
  // A driver that cannot render in a window forces full screen, whatever the caller asked for.
  if (CurrentDriverRecord && !(CurrentDriverRecord->hardwareCaps.caps2 & DDCAPS2_CANRENDERWINDOWED))
    options |= kWindowFullScreen;
  if (!GetSelectedD3DDevice()) options &= ~kWindow3D;
  CMSWindowBase::Open(width, height, format, options, &DirectDrawWindowProc, WindowInput.tick, windowName);
  extraDirectDraw = this;
  // DDrawObject has to exist once this hook has run; the check below throws otherwise.
  if (WindowInput.createDevices) WindowInput.createDevices(options);
  if (WindowInput.setMouseClamp) WindowInput.setMouseClamp(ScreenRect{0, height - 1, width - 1, 0});
  if (!DDrawObject) ThrowDirectDrawError("CDirectDrawWindow::Open", DDERR_INVALIDOBJECT);
  const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
  if (modeFlags & kWindowFullScreen) {
    // DirectDraw wants the exclusive level before the display mode can be changed.
    Check(DDrawObject->SetCooperativeLevel(handle, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE),
          "CDirectDrawWindow::Open");
    Check(DDrawObject->SetDisplayMode(w, h, format.bitCount), "CDirectDrawWindow::Open");
    if (modeFlags & kWindow3D) {
      SurfaceDesc d;
      d.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE | DeviceMemory();
      d.backBufferCount = 1;
      CreateOrThrow(d, &PrimarySurface, "CDirectDrawWindow::Open");
      BackBufferSurface = PrimarySurface->GetAttachedSurface(DDSCAPS_BACKBUFFER);
      if (!BackBufferSurface) ThrowDirectDrawError("CDirectDrawWindow::Open", DDERR_NOTFOUND);
      BackBufferImage.InitializeFromSurface(BackBufferSurface);
      if (GetSelectedD3DDevice()) {
        // The order matters: Direct3D expects the z-buffer to be attached to the render target
        // before the device is created, and the viewport needs the device.
        CreateZBuffer(width, height, zFormat);
        CreateD3DDevice();
        CreateViewport(width, height);
      }
    } else {
      SurfaceDesc d;
      d.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
      // Tries two back buffers, then one, and then gives up flipping.
      d.backBufferCount = 2;
      Result r = DDrawObject->CreateSurface(d, &PrimarySurface);
      if (r != DD_OK) {
        d.backBufferCount = 1;
        r = DDrawObject->CreateSurface(d, &PrimarySurface);
      }
      if (r != DD_OK) {
        // No flip chain: present by copying an off-screen back buffer.
        modeFlags |= kWindowBlitPresent;
        SurfaceDesc p;
        p.caps = DDSCAPS_PRIMARYSURFACE;
        CreateOrThrow(p, &PrimarySurface, "CDirectDrawWindow::Open");
      }
      if (modeFlags & kWindowBlitPresent) {
        SurfaceDesc b;
        b.caps = DDSCAPS_OFFSCREENPLAIN;
        b.width = w;
        b.height = h;
        BackBufferSurface = CreateOrThrow(b, &g_ownedBackBuffer, "CDirectDrawWindow::Open");
      } else {
        BackBufferSurface = PrimarySurface->GetAttachedSurface(DDSCAPS_BACKBUFFER);
        if (!BackBufferSurface) ThrowDirectDrawError("CDirectDrawWindow::Open", DDERR_NOTFOUND);
      }
      BackBufferImage.InitializeFromSurface(BackBufferSurface);
    }
  } else {
    Check(DDrawObject->SetCooperativeLevel(handle, DDSCL_NORMAL), "CDirectDrawWindow::Open");
    SurfaceDesc p, b;
    // Only the back buffer is given a size; the primary surface is the visible screen.
    b.width = w;
    b.height = h;
    if (modeFlags & kWindow3D) {
      p.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE | DeviceMemory();
      b.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DeviceMemory();
    } else {
      p.caps = DDSCAPS_PRIMARYSURFACE;
      b.caps = DDSCAPS_OFFSCREENPLAIN;
    }
    CreateOrThrow(p, &PrimarySurface, "CDirectDrawWindow::Open");
    BackBufferSurface = CreateOrThrow(b, &g_ownedBackBuffer, "CDirectDrawWindow::Open");
    BackBufferImage.InitializeFromSurface(BackBufferSurface);
    if ((modeFlags & kWindow3D) && GetSelectedD3DDevice()) {
      CreateZBuffer(width, height, zFormat);
      CreateD3DDevice();
      CreateViewport(width, height);
    }
    // Comes after the primary surface exists; the clipper keeps copies to the screen within the
    // visible part of the window.
    CreateClipper();
  }
  busy = 0;
  UpdateInputReady(this);
  Clear(0xFF000000u, false);
}

// Returns quietly when there is no device, no depth or stencil format, or hardware that removes
// hidden surfaces without a z-buffer. ZBufferSurface then stays null, which Clear checks for.
void CDirectDrawWindow::CreateZBuffer(int width, int height, const PixelFormat& zFormat) {
  const Direct3DDeviceRecord* device = GetSelectedD3DDevice();
  if (!device) return;
  if (!(zFormat.flags & (kPixelDepth | kPixelStencil))) return;
  if (device->Caps().rasterCaps & D3DPRASTERCAPS_ZBUFFERLESSHSR) return;
  SurfaceDesc d;
  d.width = static_cast<uint32_t>(width);
  d.height = static_cast<uint32_t>(height);
  d.format = PixelFormatToDevice(zFormat);
  // The same choice as DeviceMemory makes for the back buffer, so both end up in one kind of
  // memory.
  d.caps = DDSCAPS_ZBUFFER | (device->IsHardware() ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
  CreateOrThrow(d, &ZBufferSurface, "CDirectDrawWindow::CreateZBuffer");
  Check(BackBufferSurface->AddAttachedSurface(ZBufferSurface.get()), "CDirectDrawWindow::CreateZBuffer");
  ZBufferImage.InitializeFromSurface(ZBufferSurface.get());
}

void CDirectDrawWindow::CreateD3DDevice() {
  const Direct3DDeviceRecord* device = GetSelectedD3DDevice();
  std::unique_ptr<Device3D> created;
  Result r = D3DObject && device ? D3DObject->CreateDevice(device->guid.data(), BackBufferSurface, &created)
                                 : DDERR_INVALIDOBJECT;
  if (r != DD_OK || !created) ThrowDirectDrawError("CDirectDrawWindow::CreateD3DDevice", r ? r : DDERR_GENERIC);
  // Ownership passes to the raw global; ReleaseSurfaces does not free it.
  D3DDeviceObject = created.release();
  // Emptied first so that a second Open does not append to the previous device's formats.
  TextureFormatList->clear();
  for (int i = 0; i < D3DDeviceObject->TextureFormatCount(); ++i)
    TextureFormatList->push_back(PixelFormatFromDevice(D3DDeviceObject->TextureFormat(i)));
}

void CDirectDrawWindow::CreateViewport(int width, int height) {
  // Resets the depth range too, which CDirect3DViewport::Viewport later carries over into each
  // viewport it sets.
  ViewportDesc = D3DViewportDesc{};
  ViewportDesc.width = static_cast<uint32_t>(width);
  ViewportDesc.height = static_cast<uint32_t>(height);
  if (!D3DDeviceObject) ThrowDirectDrawError("CDirectDrawWindow::CreateViewport", DDERR_INVALIDOBJECT);
  // The viewport object is the device under a second name, so it must not be freed separately.
  D3DViewportObject = D3DDeviceObject;
  ViewportRect v;
  v.width = ViewportDesc.width;
  v.height = ViewportDesc.height;
  Check(D3DViewportObject->SetViewport(v), "CDirectDrawWindow::CreateViewport");
}

void CDirectDrawWindow::CreateClipper() {
  Check(DDrawObject->SetClipper(PrimarySurface.get(), handle), "CDirectDrawWindow::Open");
}

void CDirectDrawWindow::ReleaseSurfaces() {
  // The images borrow these surfaces, and Uninitialize may still have to unlock them, so they go
  // before the owners are reset.
  BackBufferImage.Uninitialize();
  ZBufferImage.Uninitialize();
  g_ownedBackBuffer.reset();
  ZBufferSurface.reset();
  PrimarySurface.reset();
  // Its target is gone by now; null makes Flip return early.
  BackBufferSurface = nullptr;
}

void CDirectDrawWindow::Flip() {
  // A frame ends here, whether or not the window can show it.
  if (WindowInput.frameEnded) WindowInput.frameEnded();
  if (minimized || !PrimarySurface || !BackBufferSurface) return;
  for (int attempt = 0;; ++attempt) {
    Result r;
    if (modeFlags & kWindowFullScreen) {
      r = (modeFlags & kWindowBlitPresent) ? PrimarySurface->Blit(nullptr, BackBufferSurface)
                                            : PrimarySurface->Flip();
    } else {
      // The target is the window's client area on the primary surface, which covers the whole
      // screen.
      Rect client{clientRect.left, clientRect.top, clientRect.right, clientRect.bottom};
      r = PrimarySurface->Blit(&client, BackBufferSurface);
    }
    if (r == DD_OK) return;
    // A lost surface is restored and the frame presented again; one that
    // stays lost ends the program with the error.
    if (r != DDERR_SURFACELOST || attempt >= kFlipRestoreAttempts) ThrowDirectDrawError("CDirectDrawWindow::Flip", r);
    Result restored = RestoreAllSurfaces();
    // Reports the original presentation error, not the one from the failed restore.
    if (restored != DD_OK) ThrowDirectDrawError("CDirectDrawWindow::Flip", r);
  }
}

void CDirectDrawWindow::Clear(uint32_t argb, bool zOnly) {
  if (!D3DViewportObject) {
    // The 2D path. The fill takes 0x00RRGGBB, so the alpha byte is removed.
    if (BackBufferImage.surface()) Zentrik::Clear(BackBufferImage, argb & 0x00FFFFFFu);
    return;
  }
  // Covers the current viewport, not the whole buffer. Right and bottom are exclusive, unlike
  // ScreenRect: x = 0 and width = 640 give 640.
  Rect rect{static_cast<int32_t>(ViewportDesc.x), static_cast<int32_t>(ViewportDesc.y),
            static_cast<int32_t>(ViewportDesc.x + ViewportDesc.width),
            static_cast<int32_t>(ViewportDesc.y + ViewportDesc.height)};
  Result r;
  if (zOnly) {
    if (!ZBufferSurface) return;
    // Depth 1.0 is the far end of the range, so whatever is drawn next can pass a less-than test.
    r = D3DViewportObject->Clear(&rect, 1, D3DCLEAR_ZBUFFER, 0, 1.0f);
  } else {
    // Direct3D rejects a depth clear when no z-buffer is attached, so the flag is added only if
    // there is one.
    uint32_t what = D3DCLEAR_TARGET | (ZBufferSurface ? D3DCLEAR_ZBUFFER : 0u);
    r = D3DViewportObject->Clear(&rect, 1, what, argb, 1.0f);
  }
  Check(r, "CDirectDrawWindow::Clear");
}

Result CDirectDrawWindow::RestoreAllSurfaces() {
  return DDrawObject ? DDrawObject->RestoreAllSurfaces() : DDERR_INVALIDOBJECT;
}

int CDirectDrawWindow::TestCooperativeLevel() {
  // An inactive window gives 0 without asking DirectDraw.
  return active && DDrawObject && DDrawObject->TestCooperativeLevel() == DD_OK ? 1 : 0;
}

}  // namespace Zentrik
