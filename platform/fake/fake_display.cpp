// The fake display: drivers whose surfaces live in memory, presentation
// counted, lost surfaces and failing calls on request.
#include "platform/fake/fake_display.h"

#include "platform/fake/fake_display_state.h"
#include "platform/fake/fake_input.h"
#include "platform/scripted_clock.h"
#include "platform/memory_palette.h"
#include "platform/memory_surface.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace platform::fake {

// Runs the display side of the fake backend in memory. FakeDisplaySystem hands out drivers, a
// driver creates surfaces and lends its Direct3D object, and that object makes the device for a
// target surface. They share the DisplayState behind D(), where the controls at the end script
// results and the calls leave their log. A logged call that can be made to fail writes its line
// before it asks Failure, so refused calls appear too. D() never deletes its state, so surfaces
// destroyed late in the program can still unregister.
DisplayState& D() {
  static DisplayState* d = new DisplayState();
  return *d;
}

std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%X", v);
  return b;
}

// callFrames holds indexes into this list, so removing lines from its front means shifting those
// indexes, as TrimFrames does.
void Log(std::string s) { D().calls.push_back(std::move(s)); }

namespace {

// Drops the records before the frame `keep` frames back from the newest,
// once `starts` (the frames' first positions) holds kHeldFramesMost.
template <typename Record>
void TrimFrames(std::vector<Record>& records, std::vector<size_t>& starts) {
  if (starts.size() < kHeldFramesMost) return;
  // With kHeldFrames 2 and starts {10, 25, 40}, first is 25: records 0 to 24 go, starts becomes
  // {25, 40} and, shifted to fit the shortened list, {0, 15}.
  const size_t first = starts[starts.size() - kHeldFrames];
  records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(first));
  starts.erase(starts.begin(), starts.end() - static_cast<std::ptrdiff_t>(kHeldFrames));
  for (size_t& start : starts) start -= first;
}

// A picture was presented: the next calls and draws belong to a new frame.
void StartRecordedFrame() {
  DisplayState& d = D();
  // The "Flip" or "Blit" line is already in the list when this runs, so it closes the old frame,
  // and the current size is where the new one begins.
  d.callFrames.push_back(d.calls.size());
  d.drawFrames.push_back(d.draws.size());
  TrimFrames(d.calls, d.callFrames);
  TrimFrames(d.draws, d.drawFrames);
}

}  // namespace

// Uses up one scripted failure if any is left: with a count of 2 the first two calls get the code
// and the third gets DD_OK. A negative count is never used up. Callers stop on a nonzero result,
// so a scripted DD_OK lets the call go on.
Result Failure(const std::string& call) {
  auto it = D().failures.find(call);
  if (it == D().failures.end() || it->second.second == 0) return DD_OK;
  if (it->second.second > 0) --it->second.second;
  return it->second.first;
}

namespace {

// The largest surface side the fake device holds; a larger surface is
// refused, never allocated.
constexpr uint32_t kLargestSurfaceSide = 16384;

// A real display offers a finite list of modes: the fake one sets no mode
// wider or taller than the largest it lists or its desktop.
bool DisplayCanShow(int adapter, uint32_t w, uint32_t h) {
  if (w == 0 || h == 0) return false;
  DisplayMode largest = Get().displays->DesktopMode(adapter);
  for (const DisplayMode& m : Get().displays->Modes(adapter)) {
    // Width and height are maximised separately, so modes of 1920x1080 and 1600x1200 together let
    // 1920x1200 through.
    largest.width = std::max(largest.width, m.width);
    largest.height = std::max(largest.height, m.height);
  }
  // max with 0 comes before the cast, since a negative size would turn into a huge unsigned limit.
  return w <= static_cast<uint32_t>(std::max(largest.width, 0)) && h <= static_cast<uint32_t>(std::max(largest.height, 0));
}

DeviceInfo DefaultDevice() {
  DeviceInfo d;
  // EnumZBufferFormats matches devices on these 16 bytes, so callers must pass back the guid they
  // got from EnumDevices.
  const uint8_t guid[16] = {0xE0, 0x3D, 0xE6, 0x84, 0xAA, 0x46, 0xCF, 0x11,
                            0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E};
  std::memcpy(d.guid, guid, 16);
  d.description = "Fake hardware rasterizer";
  d.name = "Direct3D HAL";
  d.hardware.flags = 0x7FF;
  d.hardware.devCaps = D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_HWRASTERIZATION;
  d.hardware.alphaCmpCaps = d.hardware.zCmpCaps = D3DPCMPCAPS_ALL;
  d.hardware.maxSimultaneousTextures = 2;
  d.hardware.maxTextureBlendStages = 2;
  return d;
}

}  // namespace

// A memory surface that is registered while it lives and asks for scripted failures before doing
// the work. A back buffer is a FakeSurface too, so it counts in LiveSurfaceCount and is lost and
// restored separately.
class FakeSurface final : public MemorySurface {
 public:
  FakeSurface(const SurfaceDesc& desc) : MemorySurface(desc) {
    D().surfaces.insert(this);
    // Serials only go up, so unlike addresses they tell a new surface from a freed one.
    D().surfaceSerials[this] = ++D().lastSurfaceSerial;
  }
  ~FakeSurface() override {
    D().surfaces.erase(this);
    D().surfaceSerials.erase(this);
  }
  Result Lock(uint32_t level, LockAccess access, LockedRect* out) override {
    if (Result r = Failure("Lock")) return r;
    if (D().systemCopyTextures && (desc().caps & DDSCAPS_TEXTURE) && !(desc().caps & DDSCAPS_SYSTEMMEMORY))
      return DDERR_UNSUPPORTED;
    return MemorySurface::Lock(level, access, out);
  }
  Result Unlock(uint32_t level) override {
    if (Result r = Failure("Unlock")) return r;
    return MemorySurface::Unlock(level);
  }
  Result Restore() override {
    Log("Restore");
    if (Result r = Failure("Restore")) return r;
    return MemorySurface::Restore();
  }
  Result Fill(const Rect* rect, uint32_t value) override {
    Log("Fill " + Hex(value));
    if (Result r = Failure("Fill")) return r;
    return MemorySurface::Fill(rect, value);
  }
  Surface* GetAttachedSurface(uint32_t caps) override {
    if ((caps & DDSCAPS_BACKBUFFER) && backBuffer_) return backBuffer_.get();
    return MemorySurface::GetAttachedSurface(caps);
  }
  Result Blit(const Rect* destRect, Surface* source) override {
    Log("Blit");
    if (Result r = Failure("Blit")) return r;
    // Checked before the primary test, so a lost source never counts as a present. A blit onto the
    // primary copies no pixels; it is just counted as a presented picture.
    if (IsLost() || (source && source->IsLost())) return DDERR_SURFACELOST;
    if (desc().caps & DDSCAPS_PRIMARYSURFACE) return Present();
    return MemorySurface::Blit(destRect, source);
  }
  Result Flip() override {
    Log("Flip");
    if (Result r = Failure("Flip")) return r;
    // Only a surface given a chain can flip. The buffers are not swapped, so the back buffer keeps
    // its pointer and contents.
    if (!backBuffer_) return DDERR_NOTFLIPPABLE;
    if (IsLost() || backBuffer_->IsLost()) return DDERR_SURFACELOST;
    return Present();
  }
  void MakeFlipChain() {
    SurfaceDesc bd = desc();
    // Without the primary flag, a blit to the back buffer copies pixels instead of presenting.
    // Caps 0x2218 become 0x200C: primary (0x200) and flip (0x10) go, back buffer (0x4) is added.
    bd.caps = (bd.caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP)) | DDSCAPS_BACKBUFFER;
    bd.backBufferCount = 0;
    backBuffer_ = std::make_unique<FakeSurface>(bd);
  }

 private:
  Result Present() {
    ++D().presents;
    // The frame is closed before the notifications, so whatever they cause to be recorded belongs
    // to the next one.
    StartRecordedFrame();
    NotifyFramePresented();
    NotifyScriptedFramePresented();
    return DD_OK;
  }
  std::unique_ptr<FakeSurface> backBuffer_;
};

namespace {

class FakeDirect3D final : public Direct3D {
 public:
  std::vector<DeviceInfo> EnumDevices() override { return D().devices; }
  std::vector<DevicePixelFormat> EnumZBufferFormats(const uint8_t guid[16]) override {
    for (const DeviceInfo& d : D().devices)
      if (std::memcmp(d.guid, guid, 16) == 0) return D().zformats;
    return {};
  }
  Result CreateDevice(const uint8_t guid[16], Surface* target, std::unique_ptr<Device3D>* out) override {
    Log("CreateDevice");
    if (Result r = Failure("CreateDevice")) return r;
    (void)guid;
    if (!target) return DDERR_INVALIDPARAMS;
    *out = MakeFakeDevice(target);
    return DD_OK;
  }
};

// One adapter's driver. The cooperative level and mode kept here decide the size and default
// format CreateSurface gives the primary, so set both before creating it.
class FakeDriver final : public DisplayDriver {
 public:
  explicit FakeDriver(int adapter) : adapter_(adapter) {}
  DriverCaps HardwareCaps() override { return D().hardwareCaps; }
  DriverCaps EmulationCaps() override { return DriverCaps{}; }
  DriverIdentifier Identifier() override { return D().identifier; }
  std::vector<DisplayModeDesc> EnumDisplayModes() override {
    return ExpandDisplayModes(Get().displays->Modes(adapter_));
  }
  Result SetCooperativeLevel(Window*, uint32_t flags) override {
    Log("SetCooperativeLevel " + Hex(flags));
    if (Result r = Failure("SetCooperativeLevel")) return r;
    fullScreen_ = (flags & DDSCL_FULLSCREEN) != 0;
    return DD_OK;
  }
  Result SetDisplayMode(uint32_t w, uint32_t h, uint32_t bits) override {
    Log("SetDisplayMode " + std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(bits));
    if (Result r = Failure("SetDisplayMode")) return r;
    if (!DisplayCanShow(adapter_, w, h)) return DDERR_INVALIDMODE;
    width_ = w;
    height_ = h;
    // Any depth but 16 becomes 32, so a 24-bit request gives 32-bit surfaces. A refused mode
    // returns above and leaves the earlier one in place.
    bits_ = bits == 16 ? 16 : 32;
    return DD_OK;
  }
  Result RestoreDisplayMode() override { return DD_OK; }
  Result CreateSurface(const SurfaceDesc& requested, std::unique_ptr<Surface>* out) override {
    Log("CreateSurface caps=" + Hex(requested.caps) + " back=" + std::to_string(requested.backBufferCount) +
        " " + std::to_string(requested.width) + "x" + std::to_string(requested.height));
    if (Result r = Failure("CreateSurface")) return r;
    SurfaceDesc d = requested;
    // A surface without a format takes the display mode's depth. Z-buffers are left out here and
    // get 16 bits further down.
    if (d.format.bitCount == 0 && !(d.format.flags & DDPF_FOURCC) && !(d.caps & DDSCAPS_ZBUFFER))
      d.format = RgbFormat(bits_);
    if (d.caps & DDSCAPS_PRIMARYSURFACE) {
      DisplayMode desk = Get().displays->DesktopMode(adapter_);
      // The requested size is ignored for the primary: after SetDisplayMode 640x480 it is 640x480
      // in full screen, but the desktop's size in a window. max with 1 keeps it from being empty.
      d.width = fullScreen_ && width_ ? width_ : static_cast<uint32_t>(std::max(desk.width, 1));
      d.height = fullScreen_ && height_ ? height_ : static_cast<uint32_t>(std::max(desk.height, 1));
      auto primary = std::make_unique<FakeSurface>(d);
      if (d.backBufferCount) primary->MakeFlipChain();
      *out = std::move(primary);
      return DD_OK;
    }
    if (d.width == 0 || d.height == 0) return DDERR_INVALIDPARAMS;
    if (d.width > kLargestSurfaceSide || d.height > kLargestSurfaceSide) return DDERR_TOOBIGSIZE;
    if ((d.caps & DDSCAPS_ZBUFFER) && d.format.bitCount == 0) d.format = ZBufferFormat(16, 0xFFFF);
    *out = std::make_unique<FakeSurface>(d);
    return DD_OK;
  }
  Result CreatePalette(uint32_t n, std::unique_ptr<Palette>* out) override {
    if (Result r = Failure("CreatePalette")) return r;
    if (n != 2 && n != 4 && n != 16 && n != 256) return DDERR_INVALIDPARAMS;
    *out = std::make_unique<MemoryPalette>(n);
    return DD_OK;
  }
  Result SetClipper(Surface*, Window*) override {
    Log("SetClipper");
    return DD_OK;
  }
  Result TestCooperativeLevel() override {
    if (Result r = Failure("TestCooperativeLevel")) return r;
    return DD_OK;
  }
  Result RestoreAllSurfaces() override {
    Log("RestoreAllSurfaces");
    if (Result r = Failure("RestoreAllSurfaces")) return r;
    // Walks a copy, so a change to the set can't break the loop. The base Restore is called
    // directly: no "Restore" line is logged and no scripted "Restore" failure is used up.
    for (FakeSurface* s : std::vector<FakeSurface*>(D().surfaces.begin(), D().surfaces.end()))
      if (s->IsLost()) s->MemorySurface::Restore();
    return DD_OK;
  }
  // The object lives inside the driver, so the pointer is good only as long as the driver is.
  Result QueryDirect3D(Direct3D** out) override {
    *out = &direct3d_;
    return DD_OK;
  }
  Result GetGammaRamp(GammaRamp* ramp) override {
    *ramp = D().gammaRamp;
    return DD_OK;
  }
  Result SetGammaRamp(const GammaRamp& ramp) override {
    Log("SetGammaRamp");
    D().gammaRamp = ramp;
    return DD_OK;
  }

 private:
  int adapter_;
  bool fullScreen_ = false;
  uint32_t width_ = 0, height_ = 0, bits_ = 32;
  FakeDirect3D direct3d_;
};

class FakeDisplays final : public DisplaySystem {
 public:
  Window* GameWindow() override { return &FakeWindow(); }
  Result CreateDriver(int adapter, std::unique_ptr<DisplayDriver>* out) override {
    if (Result r = Failure("CreateDriver")) return r;
    *out = std::make_unique<FakeDriver>(adapter);
    return DD_OK;
  }
};

}  // namespace

// The pointer serves as a key and is never followed, so a freed surface can be asked about.
uint64_t LiveSurfaceSerial(const Surface* surface) {
  const auto it = D().surfaceSerials.find(surface);
  return it == D().surfaceSerials.end() ? 0 : it->second;
}

const std::vector<DrawRecord>& DrawCalls() { return D().draws; }
const std::vector<std::string>& DisplayCalls() { return D().calls; }
void ClearDisplayCalls() {
  // The frame starts are indexes into calls, so the two are cleared together.
  D().calls.clear();
  D().callFrames.clear();
}
int PresentCount() { return D().presents; }
// Replaces an earlier script for the same call; the counts don't add up.
void FailDisplayCall(const std::string& call, Result code, int times) { D().failures[call] = {code, times}; }
void LoseAllSurfaces() {
  for (FakeSurface* s : D().surfaces) s->SetLost(true);
}
int LiveSurfaceCount() { return static_cast<int>(D().surfaces.size()); }
void SetDriverHardwareCaps(DriverCaps caps) { D().hardwareCaps = caps; }
void SetDirect3DDevices(std::vector<DeviceInfo> devices) { D().devices = std::move(devices); }
void SetDriverIdentifier(DriverIdentifier identifier) { D().identifier = std::move(identifier); }
void SetZBufferFormats(std::vector<DevicePixelFormat> formats) { D().zformats = std::move(formats); }
void SetTexturesNeedSystemCopy(bool on) { D().systemCopyTextures = on; }
const GammaRamp& DisplayGammaRamp() { return D().gammaRamp; }
void SetDisplayGammaRamp(const GammaRamp& ramp) { D().gammaRamp = ramp; }
void SetTextureFormats(std::vector<DevicePixelFormat> formats) { D().textureFormats = std::move(formats); }

// lastSurfaceSerial is not set back, so serials stay unique across a reset.
void ResetDisplay() {
  DisplayState& d = D();
  // Surfaces still alive keep their registration; only the records go.
  d.window = WindowRecord{};
  d.handler = nullptr;
  d.draws.clear();
  d.calls.clear();
  d.callFrames.clear();
  d.drawFrames.clear();
  d.presents = 0;
  d.failures.clear();
  d.hardwareCaps = DriverCaps{};
  d.hardwareCaps.caps2 = DDCAPS2_CANRENDERWINDOWED;
  d.devices = {DefaultDevice()};
  d.identifier = DriverIdentifier{0x0001, 0x0001, "Fake display driver"};
  d.zformats = {ZBufferFormat(16, 0xFFFF), ZBufferFormat(32, 0xFFFFFF)};
  d.systemCopyTextures = false;
  d.textureFormats = StandardTextureFormats();
  // Multiplying by 257 spreads 8 bits evenly over 16: 0 gives 0, 128 gives 32896 and 255 gives
  // 65535.
  for (int i = 0; i < 256; ++i)
    d.gammaRamp.red[i] = d.gammaRamp.green[i] = d.gammaRamp.blue[i] = static_cast<uint16_t>(i * 257);
  d.counting = false;
  d.counts = DeviceCallCounts{};
}

void SetDeviceCounting(bool on) {
  D().counting = on;
  D().counts = DeviceCallCounts{};
}
const DeviceCallCounts& DeviceCounts() { return D().counts; }

DisplaySystem& FakeDisplaySystem() {
  static FakeDisplays system;
  // Runs once, on the first call, to fill in the defaults. Controls set before that call are
  // overwritten, so ask for the display system first.
  static bool initialised = (ResetDisplay(), true);
  (void)initialised;
  return system;
}


}  // namespace platform::fake
