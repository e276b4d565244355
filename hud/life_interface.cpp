// The life display; see life_interface.h.
#include "hud/life_interface.h"

#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "characters/perso_lights.h"
#include "hud/interface_registry.h"
#include "media/game/sound_manager.h"
#include "shell/frame_state.h"
#include "shell/input/game_actions.h"
#include "weapons/inventory.h"

#include <cmath>

namespace {

// Shows the hero's life and runs the panel for using a medikit or the lamp. On each Update the
// hero's life goes through SetLife to the gauge, the counter and the warning. Show builds the
// panel and the lamp switch when they are missing, Hide slides them out, and Update destroys them
// once the state is hidden. The subSelection field decides which of the two UseSelection acts on.
constexpr const char* kBloodDirectory = "Datas/Menus/Interface/PersoBlood/";
constexpr const char* kMedikitDirectory = "Datas/Menus/Interface/medikit/";
constexpr uint32_t kPictureFlags = 0xA010;
constexpr uint32_t kHighlightFlags = 0x2012;
constexpr uint32_t kGaugeFlags = 0x8000;
constexpr uint32_t kCounterFlags = 0x8000;
constexpr uint32_t kSpectreFlags = 0x200A;
constexpr float kHighlightSeconds = 0.2f;
// A character's life word holds 1 while it lies dead (0 in a free row).
constexpr int32_t kDeadBodyLife = 1;

// The overlay starts transparent, and its name "Select" is the one FadeSelect searches for.
Bitmap2D* Highlighter(const char* directory, const char* file) {
  auto* b = new Bitmap2D("Select", directory, file, kHighlightFlags);
  b->SetSize(1.0f, 1.0f);
  b->SetAlpha(0.0f);
  return b;
}

void FadeSelect(Element2D* part, int on) {
  if (Element2D* select = part ? part->FindChild2("Select") : nullptr)
    select->MoveTo(kMoveAlpha, on ? 1.0f : 0.0f, kHighlightSeconds);
}

}  // namespace

int HeroLampOn() {
  // The cast gives null for a missing style as well as for one of another type, and both count as
  // off.
  auto* style = HeroPerso ? dynamic_cast<HeroDraw*>(HeroPerso->drawStyle) : nullptr;
  return style && style->volumeLight ? 1 : 0;
}

PersoBlood::PersoBlood(std::string elementName, float max, float min)
    : Bitmap2D(std::move(elementName), kBloodDirectory, "Shape.tga", kPictureFlags),
      spectre(std::make_unique<Bitmap2D>("pectre", kBloodDirectory, "spectre.tga", kSpectreFlags)),
      heart(std::make_unique<Bitmap2D>("Heart", kBloodDirectory, "coeur01.tga", kPictureFlags)),
      current(min),
      maximum(max),
      minimum(min) {
  spectre->tile = 0;
  // Both parts stay owned by this object and are not added with AddChild2; Draw draws them itself,
  // after the background, with a scale that holds for that one draw.
  SetParent(spectre.get(), this, 1);
  SetParent(heart.get(), this, 1);
  spectre->SetSizeX(1.0f);
  spectre->SetPos(0.5f, spectre->GetLocalHeight() / 2);
  heart->SetPos(1.0f - heart->GetLocalWidth() * 0.55f, 0.65f);
}

// Equal bounds would divide by zero and count as full instead. The result is not clamped: in the
// range 0 to 100 a value of 25 gives 0.25, and 120 would give 1.2.
float PersoBlood::Fraction() const { return maximum == minimum ? 1.0f : (current - minimum) / (maximum - minimum); }

void PersoBlood::Update(float dt) {
  Element2D::Update(dt);
  const float f = Fraction();
  // Half a unit per second, so the wrap to 0 comes after about 200 seconds.
  scroll += dt * 0.5f;
  if (scroll > 100.0f) scroll = 0.0f;
  // The heart beats faster as the blood falls: 5 radians per second at a fraction of 1, 10 at a
  // fraction of 0.
  heartAngle += (2.0f - f) * 5.0f * dt;
}

void PersoBlood::Draw() {
  // The picture's own draw brings its child lists.
  Bitmap2D::Draw();
  const float f = Fraction();
  const float s = spectre->scaleY;
  // The height runs from 0.3 of the normal scale at a fraction of 0 to the whole at 1; a half
  // gives 0.65. The old scale is put back after the draw, as otherwise the factor would pile up
  // frame after frame.
  spectre->SetScaleY((f * 0.7f + 0.3f) * s);
  spectre->uvOffsetU = scroll;
  // With scroll growing by 0.5 a second, the cosine's absolute value pulses about once every 2.7
  // seconds.
  spectre->SetAlpha(std::fabs(std::cos(scroll * 2.3f)));
  spectre->Draw();
  spectre->SetScaleY(s);
  const float sx = heart->scaleX, sy = heart->scaleY;
  // The width swings both ways by up to 0.6 while the height only grows, since its sine is taken
  // without sign. The amounts are added to the scale, not multiplied.
  heart->SetScale(sx + std::cos(heartAngle) * 0.6f, sy + std::fabs(std::sin(heartAngle) * 0.6f));
  heart->Draw();
  heart->SetScale(sx, sy);
}

LightElem::LightElem(std::string elementName)
    : Bitmap2D(std::move(elementName), kMedikitDirectory, "fond.tga", kPictureFlags) {
  highlight = Highlighter(kMedikitDirectory, "bneon.tga");
  AddChild2(highlight);
  onPicture = Highlighter(kMedikitDirectory, "LightON.tga");
  AddChild2(onPicture);
  offPicture = Highlighter(kMedikitDirectory, "LightOFF.tga");
  // The off picture starts visible, so a switch built while the lamp is lit fades over to the on
  // picture.
  offPicture->SetAlpha(1.0f);
  AddChild2(offPicture);
  ShowState(HeroLampOn());
}

void LightElem::Highlight(int on) { highlight->MoveTo(kMoveAlpha, on ? 1.0f : 0.0f, kHighlightSeconds); }

void LightElem::ShowState(int on) {
  onPicture->MoveTo(kMoveAlpha, on ? 1.0f : 0.0f, kHighlightSeconds);
  offPicture->MoveTo(kMoveAlpha, on ? 0.0f : 1.0f, kHighlightSeconds);
}

void LightElem::ToggleHeroLight() {
  const int on = HeroLampOn();
  if (HeroPerso) SwitchHeroLight(HeroPerso->drawStyle, !on);
  // The state is read again instead of assuming the opposite of before, so the picture stays true
  // when there is no hero or the switch changed nothing.
  ShowState(HeroLampOn());
}

LifeInterface::LifeInterface(std::string interfaceName) : HudInterface(std::move(interfaceName), 1) {
  gauge = std::make_unique<VertBarre>("VBarre", kBloodDirectory, "niveau.tga", kGaugeFlags, "sang.tga", kGaugeFlags,
                                      100.0f, 0.0f);
  counter.reset(DigitNumber::Make("Numbers", "LifeNumber", 3, kCounterFlags, DigitNumber::kLeadingZeros));
  // The bottom of the screen; without a counter the warning sits directly on it.
  float counterTop = 1.0f;
  if (counter) {
    counter->SetScale(0.9f, 1.3f);
    counter->SetPos(gauge->GetLocalWidth() + counter->GetLocalWidth() / 2, 1.0f - counter->GetLocalHeight() / 2);
    auto* backdrop = new Bitmap2D("Numbers", kBloodDirectory, "Fond Compteur.tga", kPictureFlags);
    backdrop->SetSize(1.25f, 1.25f);
    counter->AddChild(backdrop);
    counterTop = counter->GetLocalTop();
  }
  warning = std::make_unique<GlowSign>("Warning", kHudInterfaceDirectory, "Warning.tga", 0xA000, "WarningGlow",
                                       "WarningGlow.tga");
  warning->SetAlpha(0.0f);
  warning->state = GlowSign::kHidden;
  warning->SetX(0.0f);
  // Positions are centres, so half the height puts the sign's lower edge on the counter's top.
  warning->SetY(counterTop - warning->GetLocalHeight() / 2);
}

Element2DPairVert* LifeInterface::CreateMedikit(int entryIndex) {
  auto* count = new Bitmap2D("Numbers", kMedikitDirectory, "compteur.tga", kPictureFlags);
  if (DigitNumberAuto* digits =
          DigitNumberAuto::Make("Numbers", "LifeNumber", 2, kCounterFlags, DigitNumber::kLeadingZeros)) {
    digits->SetSize(0.45f, 0.5f);
    // The digits point straight at the quantity in the inventory row. The index is -1 until a
    // medikit slot is set, and then they follow nothing.
    if (entryIndex >= 0 && entryIndex < kInventoryCapacity) digits->followed = &InventoryTable[entryIndex].quantity;
    count->AddChild2(digits);
  }
  count->AddChild2(Highlighter(kMedikitDirectory, "neon.tga"));
  auto* image = new Bitmap2D("Image", kMedikitDirectory, "fond.tga", kPictureFlags);
  auto* icon = new Bitmap2D("Icon", kMedikitDirectory, "Med.tga", kPictureFlags);
  icon->SetSize(1.0f, 1.0f);
  image->AddChild2(icon);
  image->AddChild2(Highlighter(kMedikitDirectory, "bneon.tga"));
  return new Element2DPairVert("Medikit", count, image);
}

PersoBlood* LifeInterface::CreatePersoBlood() { return new PersoBlood("PBlood", 100.0f, 0.0f); }

void LifeInterface::Show(float duration) {
  HudInterface::Show(duration);
  // A panel still sliding out is kept and turned round from where it is; a new one starts wholly
  // beyond the left edge, its centre at minus half its width.
  if (!panel) {
    panel = std::make_unique<Element2DPairVert>("MedAndSkel", CreateMedikit(lifeItemSlot), CreatePersoBlood());
    panel->SetY(1.0f - panel->GetLocalHeight() / 2);
    panel->moves[kMoveX].Start(-panel->GetLocalWidth() / 2, panel->GetLocalWidth() / 2, duration);
  } else {
    panel->MoveTo(kMoveX, panel->GetLocalWidth() / 2, duration);
  }
  if (!lampCarried) return;
  if (!lampSwitch) {
    lampSwitch = std::make_unique<LightElem>("Light");
    // The switch stands on the panel's top edge, so the panel has to exist and have its height
    // position by now.
    lampSwitch->SetY(panel->GetLocalTop() - lampSwitch->GetLocalHeight() / 2);
    lampSwitch->moves[kMoveX].Start(-lampSwitch->GetLocalWidth() / 2, lampSwitch->GetLocalWidth() / 2, duration);
  } else {
    lampSwitch->MoveTo(kMoveX, lampSwitch->GetLocalWidth() / 2, duration);
  }
}

void LifeInterface::Hide(float duration) {
  HudInterface::Hide(duration);
  // Only starts the slide. Deleting here would cut it short, so that is left to Update.
  if (panel) panel->MoveTo(kMoveX, -panel->GetLocalWidth() * 0.5f, duration);
  if (lampSwitch) lampSwitch->MoveTo(kMoveX, -lampSwitch->GetLocalWidth() * 0.5f, duration);
}

void LifeInterface::HighlightMedikit(int on) {
  if (!panel) return;
  // Show passes the medikit pair as the panel's first half; its own two halves each carry a
  // "Select" overlay.
  auto* medikit = dynamic_cast<Element2DPairVert*>(panel->first);
  if (!medikit) return;
  FadeSelect(medikit->first, on);
  FadeSelect(medikit->second, on);
}

void LifeInterface::Focus() {
  HighlightMedikit(1);
  if (lampSwitch) lampSwitch->Highlight(0);
  subSelection = 0;
}

void LifeInterface::Unfocus() { HighlightMedikit(0); }

void LifeInterface::RefreshSelection() {
  HighlightMedikit(subSelection == 0);
  if (lampSwitch) lampSwitch->Highlight(subSelection);
}

void LifeInterface::UseSelection() {
  if (subSelection == 1) {
    if (lampSwitch) lampSwitch->ToggleHeroLight();
    return;
  }
  // Nothing is consumed here: the row and the pending flag are left as a request.
  SelectedInventoryIndex = lifeItemSlot;
  InventoryUsePending = 1;
}

// A return of 1 makes the registry close all interfaces, 0 keeps them open. Using the selection
// therefore closes them too.
int LifeInterface::HandleKey(int key) {
  if (key == kHudKeyEscape || key == kHudKeyF4) return 1;
  if (key == kHudKeyUp && registry) registry->FocusPrevious();
  if (key == kHudKeyDown && registry) registry->FocusNext();
  if (key == kHudKeyRight || key == kHudKeyLeft) {
    // With two choices left and right do the same: 1 - 0 is 1 and 1 - 1 is 0. Without the lamp it
    // stays on the medikit.
    subSelection = lampCarried ? 1 - subSelection : 0;
    RefreshSelection();
  }
  if (key == kHudKeyEnter || IsActionPressed(kHudUseAction)) {
    UseSelection();
    return 1;
  }
  return 0;
}

void LifeInterface::SetLife(int32_t life) {
  gauge->SetValue(float(life));
  if (counter) counter->SetValue(life);
  // The sign's state makes this act on the crossing alone, although Update calls it each frame.
  // Going from 21 to 20 starts the heartbeat once, a further fall to 15 starts nothing, and a
  // return to 21 stops it.
  if (life <= kLifeWarning && warning->state == GlowSign::kHidden) {
    warning->moves[kMoveX].Start(0.0f, warning->GetLocalWidth() / 2, 0.4f);
    warning->moves[kMoveAlpha].Start(0.0f, 1.0f, 0.4f);
    warning->state = GlowSign::kShown;
    GameSoundManager.PlaySound2D("Gene/HeartBeat", 100, 0);
    GameSoundManager.PlaySoundAtAngle("Gene/BIP_SIMPLE_1", 70, 3, 1, 1);
  } else if (life > kLifeWarning && warning->state == GlowSign::kShown) {
    warning->MoveTo(kMoveX, 0.0f, 0.6f);
    warning->MoveTo(kMoveAlpha, 0.0f, 0.6f);
    // Set as soon as the fade-out begins, so a new drop during those 0.6 seconds brings the sign
    // back at once.
    warning->state = GlowSign::kHidden;
    GameSoundManager.StopSoundByName("Gene/HeartBeat");
  }
}

void LifeInterface::Update(float dt) {
  // Stepped first, so that the state tested below is this frame's.
  StepTimers(dt);
  // A dead hero has no life left: his life word's 1 marks the body, it is
  // no point of life to count.
  if (HeroPerso) SetLife(HeroPerso->life > kDeadBodyLife ? HeroPerso->life : 0);
  float d = 0.0f;
  if (state == kHudHidden) {
    panel.reset();
    lampSwitch.reset();
  } else {
    if (panel) {
      panel->Update(dt);
      if (enabled) panel->Draw();
      // The panel's right edge, which pushes the gauge along: for a panel 0.2 wide it goes from 0
      // to 0.2 as the panel slides in, and without a panel it stays 0.
      d = panel->GetLocalLeft() + panel->GetLocalWidth();
    }
    if (lampSwitch) {
      lampSwitch->Update(dt);
      if (enabled) lampSwitch->Draw();
    }
  }
  gauge->SetPos(gauge->GetLocalWidth() / 2 + d, 1.0f - gauge->GetLocalHeight() / 2);
  gauge->Update(dt);
  if (enabled) gauge->Draw();
  if (counter) {
    counter->Update(dt);
    if (enabled) counter->Draw();
  }
  warning->Update(dt);
  if (enabled) warning->Draw();
}
