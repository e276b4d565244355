// The screen quads the menu widgets write straight into the vertex batch
// (bars, glows, bands, text rectangles, the pointer): a material bind with
// the widget's blend, four corners in pixels at the very front of the
// depth range, one flush and the unbind. MenuQuad::Draw uses the same
// bind and corners for its own quads.
#pragma once

#include <cstdint>

struct Material;

// Menu quads lie at the very front: written as z = 1 - depth, rhw = depth.
inline constexpr float kMenuQuadDepth = 0.99999f;
// The depth of the overlays drawn without a MenuQuad (page fade, pointer,
// title band): z and rhw as the screen quads of the HUD write them.
inline constexpr float kMenuOverlayZ = 0.0000100136f;
inline constexpr float kMenuOverlayRhw = 0.99999f;

// Stage-0 alpha: the vertex alpha alone, or texture alpha x vertex alpha.
enum class MenuAlpha { Vertex, TextureTimesVertex };

struct MenuCorner {
  float x = 0, y = 0;          // pixels
  uint32_t colour = 0xFFFFFFFF;  // 0xAARRGGBB
  float u = 0, v = 0;
};

struct MenuQuadStates {
  bool setBlend = true;  // false: the blend and alpha stage the bind chose
  uint32_t sourceBlend = 0, destinationBlend = 0;
  MenuAlpha alpha = MenuAlpha::Vertex;
  bool textured = true;  // false: no texture coordinates written
  float z = kMenuOverlayZ, rhw = kMenuOverlayRhw;
};

// The corners of the rectangle (cx, cy) +- (hw, hh) in drawing order
// (top-left, top-right, bottom-right, bottom-left) with one colour and the
// texture rectangle (uLeft, vTop) to (uRight, vBottom).
void RectCorners(float cx, float cy, float hw, float hh, uint32_t colour, float uLeft, float vTop, float uRight,
                 float vBottom, MenuCorner out[4]);

// Binds `material` (may be null only for the callers that bind a
// temporary one), sets the states, adds the corners as one polygon in the
// given order, flushes (one draw) and unbinds.
void DrawMenuScreenQuad(const Material* material, const MenuQuadStates& states, const MenuCorner corners[4]);
// The same in steps, for many quads in one draw: bind and set the states,
// add quads, then flush (one draw) and unbind.
void BindMenuQuads(const Material* material, const MenuQuadStates& states);
void AddMenuQuad(const MenuQuadStates& states, const MenuCorner corners[4]);
void FlushMenuQuads(const Material* material);

// A colour component as the menus pack it: the integer value taken as
// unsigned, anything above 255 (negative values too) becoming 255.
uint32_t PackMenuComponent(int value);
uint32_t PackMenuColour(int a, int r, int g, int b);
