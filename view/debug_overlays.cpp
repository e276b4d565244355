// The timed message line and the debug overlays; see debug_overlays.h.
#include "view/debug_overlays.h"

#include "characters/cachettes.h"
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "fx/fx_managers.h"
#include "image/drawing.h"
#include "image/wireframe/draw_3d.h"
#include "image/wireframe/wireframe.h"
#include "math/frame.h"
#include "platform/ascii.h"
#include "resources/level/level_tables.h"
#include "resources/level/trajectories.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "shell/config_file.h"
#include "shell/directx/directdraw_window.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"
#include "view/dynamic_lights.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Puts the message line and the debug views into the back buffer. A drawing pass checks that a
// surface exists, locks the image, draws and releases it; PrintDebugLine instead relies on its
// caller's lock. The trajectory and wireframe passes also need CurrentViewProjection and draw
// nothing without it. DrawDebugOverlays picks passes by the bits of DebugViewFlags, which
// ApplyDebugViewSetting fills from the environment, while the zone wireframe has its own bit in
// GameOptionFlags.
int32_t DebugViewFlags = 0;
int32_t DebugLinePosition = 0;

namespace {

constexpr int32_t kTextLeft = 8;
constexpr int32_t kLineHeight = 16;
constexpr float kPointRadius = 5.0f;

// The overlays lock the back buffer for writing; the timed message line
// also marks the lock as its own.
Image& LockOverlay(uint32_t bits = kImageLockWrite) {
  Image& image = Zentrik::BackBufferImage;
  image.flags |= bits;
  image.Lock(0);
  return image;
}
void ReleaseOverlay(Image& image) {
  image.ClearLockBits();
  image.Unlock();
}
bool OverlayReady() { return Zentrik::BackBufferImage.surface() != nullptr; }

// A result of 0 means the kind has no overlay colour, and DrawTrajectoryDebug skips such a row.
uint32_t KindColour(uint16_t kind) {
  switch (kind) {
    case kTrajectHideouts: return kOverlayCyan;
    case kTrajectOpenPath:
    case kTrajectClosedPath: return kOverlayYellow;
    case kTrajectAttackPositions: return kOverlayRed;
    default: return 0;
  }
}

// Points as small spheres joined by segments, the first labelled with the
// row and name, the last in magenta.
void DrawTrajectory(Image& image, ViewProjection& view, int row, uint32_t pointColour, uint32_t segmentColour) {
  const TrajectEntry& t = TrajectTable[row];
  const int count = t.PointCount();
  if (count <= 0) return;
  Frame* world = WorldFrame();
  // The loop stops one short because each pass also draws the segment to the next point. With 3
  // points it draws spheres 0 and 1 and both segments, and sphere 2 follows after it. A single
  // point skips the loop and gets only the magenta sphere, without a label.
  for (int k = 0; k + 1 < count; ++k) {
    const Vec3 p = t.Position(k);
    DrawSpherePoints(image, view, world, p, kPointRadius, pointColour);
    DrawLine3D(image, view, world, p, t.Position(k + 1), segmentColour);
    if (k == 0) {
      char label[96];
      std::snprintf(label, sizeof label, "%d : %s", row, t.Name().c_str());
      DrawText3D(image, view, world, p, label, kOverlayWhite);
    }
  }
  DrawSpherePoints(image, view, world, t.Position(count - 1), kPointRadius, kOverlayMagenta);
}

std::string HeroZoneCode() {
  // At most two characters are read and a null ends them sooner, so the field needs no terminator
  // within those two.
  return HeroPerso ? std::string(HeroPerso->zoneCode, strnlen(HeroPerso->zoneCode, 2)) : std::string();
}

// The range tests come first so that a bad row never indexes the table.
bool UsableRow(int row) { return row >= 0 && row < kTrajectRowCount && TrajectTable[row].HasFile(); }

int TrajectoryRowCount() { return TrajectTotalCount < kTrajectRowCount ? TrajectTotalCount : kTrajectRowCount; }

void DrawNodeWireframe(Image& image, ViewProjection& view, MeshNode* node, bool withAxes) {
  if (!node || !node->mesh) return;
  OrientedBox box;
  // The bounds are copied as raw bytes, so they must hold at least sizeof box bytes laid out as an
  // OrientedBox.
  std::memcpy(&box, node->mesh->bounds.data(), sizeof box);
  DrawBox3D(image, view, &node->frame, box, kOverlayRed);
  DrawMeshWireframe(image, view, &node->frame, *node->mesh, kOverlayWhite);
  if (withAxes) DrawFrameAxes(image, view, &node->frame, node->mesh->name.c_str());
}

}  // namespace

void DrawTimedMessage() {
  // The time runs down before the surface check, so a message also ages while there is no back
  // buffer. The text is drawn even at 0: ReloadAllTextures sets only the text and calls this
  // directly, so a test of the time belongs in the caller.
  TimedMessageTime -= static_cast<float>(LapTime);
  if (TimedMessageTime < 0.0f) TimedMessageTime = 0.0f;
  if (!OverlayReady()) return;
  Image& image = LockOverlay(kImageLockWrite | kImageLockOwn);
  DrawImageText(image, PixelPoint{kTextLeft, ScreenHeight - kLineHeight}, TimedMessageText.c_str(), kOverlayWhite);
  ReleaseOverlay(image);
}

void PrintDebugLine(const char* text) {
  if (OverlayReady())
    DrawImageText(Zentrik::BackBufferImage, PixelPoint{kTextLeft, DebugLinePosition}, text, kOverlayWhite);
  // The position moves on even when nothing was drawn. On a screen 480 high the last line starts
  // at 464; the next would start at 480, which is past 464, so it goes back to 0.
  DebugLinePosition += kLineHeight;
  if (ScreenHeight - kLineHeight < DebugLinePosition) DebugLinePosition = 0;
}

int32_t IsTrajectoryInUse(int32_t trajectory) {
  // pathTraject counts only while pathBound is set, so a row number left in an unbound character
  // does not match.
  for (const Perso& p : PersoTable)
    if (IsPersoPresent(&p) && p.pathBound && p.pathTraject == trajectory) return 1;
  return 0;
}

void DrawTrajectoryDebug() {
  if (!OverlayReady() || !CurrentViewProjection) return;
  ViewProjection& view = *CurrentViewProjection;
  Image& image = LockOverlay();
  char text[64];
  std::snprintf(text, sizeof text, "Trajects (%d)", TrajectTotalCount);
  DrawImageText(image, PixelPoint{kTextLeft, 0}, text, kOverlayWhite);
  std::snprintf(text, sizeof text, "Hideouts (%d)", HideoutCachetteCount);
  DrawImageText(image, PixelPoint{kTextLeft, kLineHeight}, text, kOverlayWhite);

  // The zone code and the names are both upper-cased, so the match ignores case.
  const std::string zone = UpperCasedAscii(HeroZoneCode());
  for (int row = 0; row < TrajectoryRowCount(); ++row) {
    if (!UsableRow(row)) continue;
    const uint32_t colour = KindColour(TrajectTable[row].kind);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test: zone "AB" accepts "ab_walk" but not "cab".
    if (!colour || UpperCasedAscii(TrajectTable[row].Name()).rfind(zone, 0) != 0) continue;
    DrawTrajectory(image, view, row, colour, static_cast<uint32_t>(TrajectTable[row].Colour()));
  }
  // These rows are drawn whatever their zone or kind, and after the zone's own, so a row in both
  // passes ends up with magenta points and green segments on top.
  for (const TrajectoryPlayer& player : TrajectoryPlayers)
    if (player.active && UsableRow(player.trajectory))
      DrawTrajectory(image, view, player.trajectory, kOverlayMagenta, kOverlayGreen);
  // Only the rows the table holds: the rows past its count keep no file.
  for (int row = 0; row < TrajectoryRowCount(); ++row)
    if (UsableRow(row) && IsTrajectoryInUse(row)) DrawTrajectory(image, view, row, kOverlayMagenta, kOverlayGreen);
  ReleaseOverlay(image);
}

void LockAndReleaseOverlay() {
  if (!OverlayReady()) return;
  ReleaseOverlay(LockOverlay());
}

void DrawZoneNodeNames(const std::string&) { LockAndReleaseOverlay(); }

void DrawZoneWireframe(const std::string& zoneCode) {
  if (!OverlayReady() || !CurrentViewProjection) return;
  ViewProjection& view = *CurrentViewProjection;
  Image& image = LockOverlay();
  // A lookup with find leaves the map unchanged for an unknown zone, where indexing would add an
  // empty entry.
  if (auto parts = ZonePartLists.find(zoneCode); parts != ZonePartLists.end())
    for (const ZoneMember& m : parts->second.members) DrawNodeWireframe(image, view, m.node, false);
  if (auto objects = ZoneObjectLists.find(zoneCode); objects != ZoneObjectLists.end())
    for (const ZoneMember& m : objects->second.members) DrawNodeWireframe(image, view, m.node, true);
  ReleaseOverlay(image);
}

void DrawDebugOverlays() {
  if (DebugViewFlags & kDebugZoneNodeNames) DrawZoneNodeNames(HeroZoneCode());
  if (DebugViewFlags & kDebugTrajectories) DrawTrajectoryDebug();
  // Either manager may be absent, so each is tested before its call.
  if (DebugViewFlags & kDebugZoneEffects) {
    for (const ZoneView& zone : VisibleZoneList) {
      if (FXListRegistryInstance) FXListRegistryInstance->DrawDebugAll(zone.zone.c_str());
      if (DynamicLightGroupsInstance) DynamicLightGroupsInstance->DebugDraw(zone.zone.c_str());
    }
  }
}

void ApplyDebugViewSetting() {
  const char* setting = std::getenv("KVX_DEBUG_VIEW");
  if (!setting || !*setting) return;
  char* end = nullptr;
  // Parsing stops at the first character that is not a hex digit. "48,wire" gives 0x48, which is
  // kDebugZoneEffects with kDebugTrajectories, and leaves end at ",wire". With no digits the flags
  // become 0 and end stays at the start, so ",wire" alone still selects the wireframe.
  const unsigned long flags = std::strtoul(setting, &end, 16);
  DebugViewFlags = static_cast<int32_t>(flags);
  // The rest must match exactly, and the option bit is only ever set here, not cleared.
  if (end && std::strcmp(end, ",wire") == 0) GameOptionFlags |= kOptionZoneWireframe;
}
