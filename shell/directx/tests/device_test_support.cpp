/*
 * Builds an offscreen 3D device for tests and carries pixels to and from it. Open must succeed
 * first, since it creates the driver, render target, z-buffer and device that the other methods
 * use. After drawing, ReadBack copies the target into memory and Pixel decodes from that copy, so
 * a test sees the picture as it was at the last ReadBack. MakeTexture and AddRect supply the
 * textures and vertices to draw with.
 */
#include "shell/directx/tests/device_test_support.h"

#include "platform/pixel_convert.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/window.h"

namespace devicetest {

using namespace platform;

// Each step needs the objects of the steps before it. The first failure returns false and puts its
// reason in why, which may be null; objects made so far stay in the members.
bool DeviceRig::Open(uint32_t width, uint32_t height, uint32_t bitCount, bool alpha, std::string* why,
                     Backend* backend) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  Backend& b = backend ? *backend : sdl::Instance();
  Install(&b);
  width_ = width;
  height_ = height;
  if (b.graphics->CreateDriver(0, &driver_) != DD_OK) return fail("no driver");
  if (!b.window->Create("device test", static_cast<int>(width), static_cast<int>(height)))
    return fail("no window");
  driver_->SetCooperativeLevel(b.window, DDSCL_NORMAL);
  SurfaceDesc rt;
  rt.width = width;
  rt.height = height;
  rt.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
  rt.format = RgbFormat(bitCount);
  // Alpha is added only at 32 bits; a 16-bit request with alpha set gets a target without it.
  if (alpha && bitCount == 32) {
    rt.format.flags |= DDPF_ALPHAPIXELS;
    rt.format.mask[3] = 0xFF000000u;
  }
  format_ = rt.format;
  if (driver_->CreateSurface(rt, &target_) != DD_OK) return fail("no render target (OpenGL 3.3 core?)");
  // Depth takes 24 of the 32 bits: DirectDraw keeps the z mask in the second mask field.
  SurfaceDesc z;
  z.width = width;
  z.height = height;
  z.caps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
  z.format.flags = DDPF_ZBUFFER;
  z.format.bitCount = 32;
  z.format.mask[1] = 0xFFFFFF;
  if (driver_->CreateSurface(z, &zbuffer_) != DD_OK) return fail("no z-buffer");
  // Must come before CreateDevice, because a Direct3D 7 device picks up the z-buffer attached to
  // its target when it is created.
  if (target_->AddAttachedSurface(zbuffer_.get()) != DD_OK) return fail("z-buffer not attached");
  Direct3D* d3d = nullptr;
  driver_->QueryDirect3D(&d3d);
  auto devices = d3d->EnumDevices();
  if (devices.empty()) return fail("no device");
  if (d3d->CreateDevice(devices[0].guid, target_.get(), &device_) != DD_OK) return fail("device creation failed");
  // With culling off, a rectangle is drawn even if its corners are given in an order that reverses
  // the winding.
  device_->SetRenderState(RS_CULLMODE, CULL_NONE);
  return true;
}

void DeviceRig::ClearAll(uint32_t argb, float z) {
  Rect r{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
  device_->Clear(&r, 1, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, argb, z);
}

// Copies whole rows including any padding, which is why the pitch is kept for Pixel. If the lock
// fails, the previous copy remains and Pixel goes on returning its values.
void DeviceRig::ReadBack() {
  LockedRect lr;
  if (target_->Lock(0, LockAccess::ReadOnly, &lr) != DD_OK) return;
  pitch_ = lr.pitch;
  const uint8_t* p = static_cast<const uint8_t*>(lr.pixels);
  pixels_.assign(p, p + static_cast<size_t>(lr.pitch) * lr.height);
  target_->Unlock(0);
}

// Needs an earlier ReadBack and a position inside the target, as nothing is checked. With a pitch
// of 256 and 4 bytes per pixel, pixel (3, 2) starts at byte 2 * 256 + 3 * 4 = 524.
Rgba DeviceRig::Pixel(uint32_t x, uint32_t y) const {
  uint32_t bpp = BytesPerPixel(format_);
  uint32_t v = ReadPixelValue(pixels_.data() + static_cast<size_t>(y) * pitch_ + x * bpp, bpp);
  Rgba8 c = PixelToRgba(format_, v);
  return {c.r, c.g, c.b, c.a};
}

// Calls texel(level, x, y) for each texel and expects 0xAARRGGBB, which is converted to the
// texture's format. Without a format it uses 32 bits with alpha. Returns null when creation or a
// lock fails.
std::unique_ptr<Surface> DeviceRig::MakeTexture(uint32_t w, uint32_t h, uint32_t levels,
                                                uint32_t (*texel)(uint32_t, uint32_t, uint32_t),
                                                const DevicePixelFormat* format) {
  SurfaceDesc d;
  d.width = w;
  d.height = h;
  d.caps = DDSCAPS_TEXTURE | (levels > 1 ? DDSCAPS_MIPMAP | DDSCAPS_COMPLEX : 0u);
  d.mipCount = levels;
  if (format) {
    d.format = *format;
  } else {
    d.format = RgbFormat(32);
    d.format.flags |= DDPF_ALPHAPIXELS;
    d.format.mask[3] = 0xFF000000u;
  }
  std::unique_ptr<Surface> s;
  if (driver_->CreateSurface(d, &s) != DD_OK) return nullptr;
  for (uint32_t l = 0; l < levels; ++l) {
    LockedRect lr;
    if (s->Lock(l, LockAccess::WriteOnly, &lr) != DD_OK) return nullptr;
    uint32_t bpp = BytesPerPixel(d.format);
    // The bounds come from the locked level, so smaller mip levels are filled at their own size.
    for (uint32_t y = 0; y < lr.height; ++y)
      for (uint32_t x = 0; x < lr.width; ++x) {
        uint32_t argb = texel(l, x, y);
        // 0x80FF4000 splits into red 0xFF, green 0x40, blue 0 and alpha 0x80.
        Rgba8 c{static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
                static_cast<uint8_t>(argb >> 24)};
        WritePixelValue(static_cast<uint8_t*>(lr.pixels) + static_cast<size_t>(y) * lr.pitch + x * bpp, bpp,
                        RgbaToPixel(d.format, c));
      }
    s->Unlock(l);
  }
  return s;
}

// Appends two triangles, a-b-c and a-c-d, that share the diagonal from (x0, y0) to (x1, y1). Six
// vertices are added per call, so several rectangles can go into one draw. Both texture coordinate
// sets get the same values.
void AddRect(std::vector<TLVertex>* out, float x0, float y0, float x1, float y1, float z, uint32_t diffuse,
             uint32_t specular, float u0, float v0, float u1, float v1) {
  TLVertex a{x0, y0, z, 1.0f, diffuse, specular, u0, v0, u0, v0};
  TLVertex b{x1, y0, z, 1.0f, diffuse, specular, u1, v0, u1, v0};
  TLVertex c{x1, y1, z, 1.0f, diffuse, specular, u1, v1, u1, v1};
  TLVertex d{x0, y1, z, 1.0f, diffuse, specular, u0, v1, u0, v1};
  for (const TLVertex& v : {a, b, c, a, c, d}) out->push_back(v);
}

}  // namespace devicetest
