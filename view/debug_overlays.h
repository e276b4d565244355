// Text and lines drawn by the processor straight into the back buffer after
// the scene: the timed message line at the bottom of the screen, and the
// developer's overlays (zone wireframes, the level's trajectories, the
// characters' debug lines). No operation of the game turns the overlays
// on; a developer sets KVX_DEBUG_VIEW (see README).
#pragma once

#include <cstdint>
#include <string>

// DebugViewFlags bits.
constexpr int32_t kDebugCollisionProbes = 0x1;
constexpr int32_t kDebugTrajectories = 0x8;
constexpr int32_t kDebugZoneNodeNames = 0x10;
constexpr int32_t kDebugZoneEffects = 0x40;

// The developer's overlay switches; 0 at start.
extern int32_t DebugViewFlags;
// The row the next PrintDebugLine writes at.
extern int32_t DebugLinePosition;

// Overlay colours (packed ARGB).
constexpr uint32_t kOverlayWhite = 0xFFFFFFFFu;
constexpr uint32_t kOverlayRed = 0xFFFF0000u;
constexpr uint32_t kOverlayYellow = 0xFFFFFF00u;
constexpr uint32_t kOverlayCyan = 0xFF00FFFFu;
constexpr uint32_t kOverlayMagenta = 0xFFFF00FFu;
constexpr uint32_t kOverlayGreen = 0xFF00FF00u;

// Counts TimedMessageTime down by LapTime (not below 0) and draws
// TimedMessageText in white at the bottom left of the screen.
void DrawTimedMessage();
// Writes one line at the left of the screen into the back buffer, which the
// caller has locked; the lines run down the screen and start again at the
// top when the next would not fit.
void PrintDebugLine(const char* text);
// The trajectories of the hero's zone coloured by kind, those that trajectory
// players and characters follow, and the counts of trajectories and hideouts.
void DrawTrajectoryDebug();
// 1 when a present character follows that trajectory row, else 0.
int32_t IsTrajectoryInUse(int32_t trajectory);
// Locks the overlay image and releases it again, drawing nothing (nothing
// when there is no back buffer): what is left of views that once drew.
void LockAndReleaseOverlay();
// The node names it once showed are gone: LockAndReleaseOverlay.
void DrawZoneNodeNames(const std::string& zoneCode);
// The zone wireframe view of one walked zone, drawn instead of its static
// nodes: every part and object of the zone as its box (red) and mesh
// (white), the objects also with their frame's axes and mesh name.
void DrawZoneWireframe(const std::string& zoneCode);
// The overlays of one drawn view that DebugViewFlags switches on, drawn
// after its world: the zone node names with the hero's zone code, the
// trajectories, and per walked zone the effects' and dynamic lights' own
// debug drawing.
void DrawDebugOverlays();
// Reads KVX_DEBUG_VIEW ("FLAGS[,wire]", FLAGS in hex) into DebugViewFlags
// and, with ",wire", the zone wireframe option; nothing when unset.
void ApplyDebugViewSetting();
