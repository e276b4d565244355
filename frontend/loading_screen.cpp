/*
 * Draws the screen shown during a load and runs its own frame loop, since the loading code holds
 * the thread. Opening builds the screen and starts the shared clock, and each progress report
 * stores its value and runs frames until the current fade timer is used up. The first report after
 * opening therefore plays the whole opening, while later ones draw a single frame. Closing plays
 * the fade backwards through the same loop and then deletes the screen. A null titleQuad is what
 * tells the methods that they serve the corner look.
 */
#include "frontend/loading_screen.h"

#include "frontend/menu_quad.h"
#include "frontend/menu_screen_quad.h"
#include "frontend/screen_frame.h"
#include "image/texture/texture_manager.h"
#include "media/game/sound_manager.h"
#include "platform/device3d.h"
#include "render/material.h"
#include "resources/archive_manager.h"
#include "shell/directx/directx_lists.h"
#include "shell/frame_state.h"
#include "shell/debug_stream.h"
#include "shell/framework.h"
#include "shell/screen_size.h"

#include <cmath>
#include <cstring>
#include <iterator>

// Owned here: OpenLoadingScreen replaces it, CloseLoadingScreen deletes it and sets it back to
// null.
LoadingScreen* CurrentLoadingScreen = nullptr;
int LoadingProgress = 0;
void (*LoadingProgressObserver)(int) = nullptr;

namespace {

constexpr float kOpenSeconds = 1.0f;
constexpr int kTelevisionVolume = 30;
constexpr const char* kTelevisionSound = "Com/RIFF_TV2";
// The sound-channel kind the loading screen silences before its sound.
constexpr int kSoundKindEffects = 0;

// The bar: a fraction of the screen from the left, its full width, its half
// height and its centre line in each look.
constexpr float kBarLeft = 0.3f, kBarWidth = 0.4f, kBarHalfHeight = 0.005f;
constexpr float kBarLineTitle = 0.7f, kBarLineCorners = 0.9f;
constexpr float kFillHeight = 0.9f;  // of the frame's half height
// The corner pictures: a 256-pixel picture covers a quarter of the screen.
constexpr float kQuarterScaleX = 1.5625f, kQuarterScaleY = 1.171875f;

// The position is the picture's centre as a fraction of the screen, and the name is the key
// DrawCorners hands to FindElement.
struct Corner {
  const char* name;
  const char* file;
  float x, y;
};
constexpr Corner kCorners[] = {
    {"HautGauche", "load01a.tga", 0.25f, 0.25f},
    {"HautDroit", "load01b.tga", 0.75f, 0.25f},
    {"BasGauche", "load01c.tga", 0.25f, 0.75f},
    {"BasDroit", "load01d.tga", 0.75f, 0.75f},
};
static_assert(std::size(kCorners) == 4);

// The frame's colours (red, green, blue) at its four corners, then the
// fill's.
constexpr uint8_t kFrameColours[4][3] = {{0x80, 0x32, 0x9b}, {0x80, 0x32, 0x80}, {0x80, 0x32, 0x9b}, {0x80, 0x32, 0x9b}};
// In BarQuad's corner order, top left, top right, bottom right, bottom left, so the fill runs from
// dark at its left end to bright at its right end.
constexpr uint8_t kFillColours[4][3] = {{0x80, 0x32, 0x37}, {0xff, 0xc8, 0xcd}, {0xff, 0xc8, 0xd7}, {0x80, 0x32, 0x37}};

ScreenFrameClock LoadingClock;

// The bar's blending: source alpha onto the screen, alpha from the vertex.
MenuQuadStates BarStates(bool textured) {
  MenuQuadStates s;
  s.sourceBlend = platform::BLEND_SRCALPHA;
  // The bar is added to the picture behind it, so at alpha 0 it changes nothing and the fade needs
  // only the vertex alpha.
  s.destinationBlend = platform::BLEND_ONE;
  s.alpha = MenuAlpha::Vertex;
  s.textured = textured;
  s.z = 1.0f - kMenuQuadDepth;
  s.rhw = kMenuQuadDepth;
  return s;
}

// Takes pixel edges and builds the corners clockwise from the top left; the colour rows must
// follow that order.
void BarQuad(const Material* m, bool textured, float left, float right, float top, float bottom, int alpha,
             const uint8_t (&colours)[4][3]) {
  const float xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
  const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
  MenuCorner c[4];
  for (int i = 0; i < 4; ++i)
    c[i] = {xs[i], ys[i], PackMenuColour(alpha, colours[i][0], colours[i][1], colours[i][2]), us[i], vs[i]};
  DrawMenuScreenQuad(m, BarStates(textured), c);
}

}  // namespace

LoadingScreen::LoadingScreen(int corners) {
  // The archive and the texture directory are chosen before the first AddElement, because the
  // elements name their pictures by bare file name.
  TheArchiveManager().SelectArchive("Menus");
  if (TextureManager* tm = GlobalTextureManager) {
    if (tm->CurrentPath() != kMenuTextureDirectory) tm->SetDirectory(kMenuTextureDirectory);
    tm->UseCurrentArchive();
  }
  AddElement("FProgress", "fondprogres.tga");
  if (!corners) {
    titleQuad = new MenuQuad();
    titleQuad->BindElement(AddElement("Hobran", "Title.tga"));
    titleQuad->x = titleQuad->y = 0.5f;
    // The start-up look ends here, without the corner pictures and the television sound.
    return;
  }
  GameSoundManager.StopChannelsByKind(kSoundKindEffects);
  for (const Corner& c : kCorners) AddElement(c.name, c.file);
  GameSoundManager.PlaySound2D(kTelevisionSound, kTelevisionVolume, 1);
}

LoadingScreen::~LoadingScreen() {
  // The next pointer is saved in the head before the element is deleted, so the walk never reads
  // freed memory.
  while (MenuElement* e = elements) {
    elements = e->next;
    delete e;
  }
  delete titleQuad;
}

// The new element goes to the head and belongs to the list. Of two elements with one name,
// FindElement returns the one added later.
MenuElement* LoadingScreen::AddElement(const char* name, const char* fileName) {
  auto* e = new MenuElement(name, fileName);
  e->next = elements;
  elements = e;
  return e;
}

MenuElement* LoadingScreen::FindElement(const char* name) const {
  for (MenuElement* e = elements; e; e = e->next)
    if (e->material.name == name) return e;
  return nullptr;
}

// The title starts slightly low, at nine tenths of its size and invisible, and reaches its resting
// place as the timer ends. Close sends it back to the same values.
void LoadingScreen::Open(float d) {
  if (titleQuad) {
    titleQuad->x = 0.5f, titleQuad->y = 0.55f;
    titleQuad->scaleX = titleQuad->scaleY = 0.9f;
    titleQuad->fade = 0.0f;
    titleQuad->MoveTo(0.5f, 0.5f, d);
    titleQuad->ScaleTo(1.0f, 1.0f, d);
    titleQuad->FadeTo(1.0f, d);
  }
  closing = 0;
  timeLeft = duration = d;
}

void LoadingScreen::Close(float d) {
  if (titleQuad) {
    titleQuad->MoveTo(0.5f, 0.55f, d);
    titleQuad->ScaleTo(0.9f, 0.9f, d);
    titleQuad->FadeTo(0.0f, d);
  }
  closing = 1;
  timeLeft = duration = d;
}

// With 0.25 of 1 second left, 63.75 is cut to 63, giving 192 while opening and 63 while closing.
// The early return also keeps a zero duration out of the division.
int LoadingScreen::FadeAlpha() const {
  if (timeLeft <= 0.0f) return 255;
  const int a = 255 - int(std::trunc(timeLeft * 255.0f / duration));
  return closing ? 255 - a : a;
}

void LoadingScreen::DrawCorners(MenuQuad& quad) {
  if (platform::Device3D* device = Zentrik::D3DDeviceObject) device->SetRenderState(platform::RS_ZWRITEENABLE, 0);
  for (const Corner& c : kCorners) {
    quad.BindElement(FindElement(c.name));
    quad.x = c.x, quad.y = c.y;
    // 256 * 1.5625 is 400 and 256 * 1.171875 is 300, half of 800 by 600 in each direction.
    quad.scaleX = kQuarterScaleX, quad.scaleY = kQuarterScaleY;
    quad.Draw(DrawBlend, 1.0f, 1.0f, 1.0f);
  }
}

void LoadingScreen::DrawBar(int percent, int alpha) {
  const float W = float(ScreenWidth) - 1.0f, H = float(ScreenHeight) - 1.0f;
  const float left = kBarLeft * W, full = kBarWidth * W;
  const float fill = float(percent) * W * 0.01f * kBarWidth;
  const float h = kBarHalfHeight * H;
  const float y = (titleQuad ? kBarLineTitle : kBarLineCorners) * H;
  const MenuElement* frame = FindElement("FProgress");
  BarQuad(frame ? &frame->material : nullptr, true, left, left + full, y - h, y + h, alpha, kFrameColours);
  // The fill has no texture; a white material leaves its colour to the vertices.
  Material white;
  white.flags = kMenuPictureFlags;
  white.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  BarQuad(&white, false, left, left + fill, y - kFillHeight * h, y + kFillHeight * h, alpha, kFillColours);
}

int LoadingScreen::Frame(int percent) {
  if (titleQuad) titleQuad->Draw(DrawAdditive, 1.0f, 1.0f, 1.0f);
  const int alpha = FadeAlpha();
  MenuQuad corners;
  if (!titleQuad) DrawCorners(corners);
  DrawBar(percent, alpha);
  // The corner pictures have no fade of their own, so a black quad over the whole screen supplies
  // it. It comes last to cover the bar too.
  if (!titleQuad && alpha != 255) {
    corners.x = corners.y = 0.5f;
    // The size is measured at scale 1 so that its inverse fills the screen: a picture measuring
    // 0.5 gets scale 2.
    corners.scaleX = corners.scaleY = 1.0f;
    float w, h;
    corners.GetDrawSize(&w, &h);
    corners.scaleX = 1.0f / w, corners.scaleY = 1.0f / h;
    corners.fade = 1.0f - float(alpha) / 255.0f;
    corners.Draw(DrawFlat, 0.0f, 0.0f, 0.0f);
  }
  // Counted down after drawing, so every run shows at least one frame and the first frame of a
  // fade uses the full duration.
  timeLeft -= float(LapTime);
  return timeLeft <= 0.0f ? 1 : 0;
}

void OpenLoadingScreen(int title) {
  delete CurrentLoadingScreen;
  CurrentLoadingScreen = new LoadingScreen(title == 0 ? 1 : 0);
  CurrentLoadingScreen->Open(kOpenSeconds);
  // Started after the constructor, so that the work of building the screen comes before the clock.
  // No frame is drawn until progress is first reported.
  LoadingClock.Start();
  LoadingProgress = 0;
}

void SetLoadingProgress(int value) {
  LoadingProgress = value;
  if (LoadingProgressObserver) LoadingProgressObserver(value);
  RunLoadingScreenFrames();
}

void CloseLoadingScreen() {
  if (!CurrentLoadingScreen) return;
  CurrentLoadingScreen->Close(kOpenSeconds);
  RunLoadingScreenFrames();
  // The report reads the screen's counters, so it has to precede the delete.
  DebugStream << "Loading screen: " << CurrentLoadingScreen->presented << " frames presented, "
              << (CurrentLoadingScreen->titleQuad ? "title" : "corner") << " look, bar at " << LoadingProgress << " %\n";
  delete CurrentLoadingScreen;
  CurrentLoadingScreen = nullptr;
}

void RunLoadingScreenFrames() {
  LoadingScreen* screen = CurrentLoadingScreen;
  // Headless (no device) there is nothing to show and no frame to wait for.
  if (!screen || !ScreenFrameDeviceReady()) return;
  for (;;) {
    if (PumpScreenFrameEvents()) FrameworkExit(0);
    // Set before Frame, which takes its time step from this global.
    LapTime = LoadingClock.Lap();
    BeginScreenFrame();
    const int done = screen->Frame(LoadingProgress);
    EndScreenFrame();
    ++screen->presented;
    // A stalled clock ends the run early; the remaining fade time stays in the screen for the next
    // call.
    if (done || LoadingClock.Stalled()) return;
  }
}
