// Direct3D names for the states and values the game sets, and the log lines
// built from them. A value without a name is written as a number.
#include "platform/fake/fake_device_log.h"

#include "platform/device3d.h"

#include <bit>
#include <charconv>
#include <cstdio>

namespace platform::fake {
namespace {

// Turns state numbers and their values into log text. Constant tables pair the known numbers with
// names, Find searches one table, and Named falls back to the decimal number. What a value means
// depends on its state, so RenderStateValue and StageStateValue first pick the table or number
// format, and the Line functions then join call, state and value. Nothing is kept between calls.
struct Name {
  uint32_t id;
  const char* text;
};

// The array's length is deduced, so a table can grow without a count to update. Null means no
// entry; a hit returns a string literal, which nobody has to free.
template <size_t N>
const char* Find(const Name (&table)[N], uint32_t id) {
  for (const Name& n : table)
    if (n.id == id) return n.text;
  return nullptr;
}

// The order of entries doesn't matter to Find. A state added here also needs a case in
// RenderStateValue, or its value prints as hexadecimal.
constexpr Name kRenderStates[] = {
    {RS_TEXTUREPERSPECTIVE, "TEXTUREPERSPECTIVE"}, {RS_ZENABLE, "ZENABLE"},
    {RS_SHADEMODE, "SHADEMODE"},                   {RS_ZWRITEENABLE, "ZWRITEENABLE"},
    {RS_ALPHATESTENABLE, "ALPHATESTENABLE"},       {RS_SRCBLEND, "SRCBLEND"},
    {RS_DESTBLEND, "DESTBLEND"},                   {RS_CULLMODE, "CULLMODE"},
    {RS_ZFUNC, "ZFUNC"},                           {RS_ALPHAREF, "ALPHAREF"},
    {RS_ALPHAFUNC, "ALPHAFUNC"},                   {RS_DITHERENABLE, "DITHERENABLE"},
    {RS_ALPHABLENDENABLE, "ALPHABLENDENABLE"},     {RS_FOGENABLE, "FOGENABLE"},
    {RS_SPECULARENABLE, "SPECULARENABLE"},         {RS_FOGCOLOR, "FOGCOLOR"},
    {RS_FOGTABLEMODE, "FOGTABLEMODE"},             {RS_FOGSTART, "FOGSTART"},
    {RS_FOGEND, "FOGEND"},                         {RS_FOGDENSITY, "FOGDENSITY"},
    {RS_COLORKEYENABLE, "COLORKEYENABLE"},         {RS_ZBIAS, "ZBIAS"},
    {RS_STENCILENABLE, "STENCILENABLE"},
};
constexpr Name kStageStates[] = {
    {TSS_COLOROP, "COLOROP"},       {TSS_COLORARG1, "COLORARG1"},         {TSS_COLORARG2, "COLORARG2"},
    {TSS_ALPHAOP, "ALPHAOP"},       {TSS_ALPHAARG1, "ALPHAARG1"},         {TSS_ALPHAARG2, "ALPHAARG2"},
    {TSS_TEXCOORDINDEX, "TEXCOORDINDEX"}, {TSS_ADDRESS, "ADDRESS"},       {TSS_ADDRESSU, "ADDRESSU"},
    {TSS_ADDRESSV, "ADDRESSV"},     {TSS_MAGFILTER, "MAGFILTER"},         {TSS_MINFILTER, "MINFILTER"},
    {TSS_MIPFILTER, "MIPFILTER"},
};
constexpr Name kLightStates[] = {
    {LS_FOGMODE, "FOGMODE"}, {LS_FOGSTART, "FOGSTART"}, {LS_FOGEND, "FOGEND"}, {LS_FOGDENSITY, "FOGDENSITY"}};
constexpr Name kTransformStates[] = {{TS_WORLD, "WORLD"}, {TS_VIEW, "VIEW"}, {TS_PROJECTION, "PROJECTION"}};

constexpr Name kBooleans[] = {{0, "FALSE"}, {1, "TRUE"}};
// RS_ZENABLE takes a third value, so it can't share kBooleans.
constexpr Name kZBuffer[] = {{0, "FALSE"}, {1, "TRUE"}, {2, "USEW"}};
constexpr Name kShade[] = {{1, "FLAT"}, {2, "GOURAUD"}, {3, "PHONG"}};
constexpr Name kBlends[] = {
    {BLEND_ZERO, "ZERO"},           {BLEND_ONE, "ONE"},
    {BLEND_SRCCOLOR, "SRCCOLOR"},   {BLEND_INVSRCCOLOR, "INVSRCCOLOR"},
    {BLEND_SRCALPHA, "SRCALPHA"},   {BLEND_INVSRCALPHA, "INVSRCALPHA"},
    {BLEND_DESTALPHA, "DESTALPHA"}, {BLEND_INVDESTALPHA, "INVDESTALPHA"},
    {BLEND_DESTCOLOR, "DESTCOLOR"}, {BLEND_INVDESTCOLOR, "INVDESTCOLOR"},
};
constexpr Name kCompares[] = {
    {CMP_NEVER, "NEVER"},     {CMP_LESS, "LESS"},         {CMP_EQUAL, "EQUAL"},
    {CMP_LESSEQUAL, "LESSEQUAL"}, {CMP_GREATER, "GREATER"}, {CMP_NOTEQUAL, "NOTEQUAL"},
    {CMP_GREATEREQUAL, "GREATEREQUAL"}, {CMP_ALWAYS, "ALWAYS"},
};
constexpr Name kCulls[] = {{CULL_NONE, "NONE"}, {CULL_CW, "CW"}, {CULL_CCW, "CCW"}};
constexpr Name kFogModes[] = {{FOG_NONE, "NONE"}, {FOG_EXP, "EXP"}, {FOG_EXP2, "EXP2"}, {FOG_LINEAR, "LINEAR"}};
constexpr Name kStageOps[] = {
    {TOP_DISABLE, "DISABLE"},   {TOP_SELECTARG1, "SELECTARG1"}, {TOP_SELECTARG2, "SELECTARG2"},
    {TOP_MODULATE, "MODULATE"}, {TOP_MODULATE2X, "MODULATE2X"}, {TOP_MODULATE4X, "MODULATE4X"},
    {TOP_ADD, "ADD"},
};
constexpr Name kStageArgs[] = {{TA_DIFFUSE, "DIFFUSE"}, {TA_CURRENT, "CURRENT"}, {TA_TEXTURE, "TEXTURE"}};
constexpr Name kAddresses[] = {{TADDRESS_WRAP, "WRAP"}, {TADDRESS_MIRROR, "MIRROR"}, {TADDRESS_CLAMP, "CLAMP"}};
constexpr Name kMagMin[] = {{TFG_POINT, "POINT"}, {TFG_LINEAR, "LINEAR"}};
constexpr Name kMip[] = {{TFP_NONE, "NONE"}, {TFP_POINT, "POINT"}, {TFP_LINEAR, "LINEAR"}};

std::string Number(uint32_t v) { return std::to_string(v); }

// Pads to eight digits, so 0xFF becomes "0x000000FF"; Hex in fake_display.cpp writes the same
// value as "0xFF".
std::string HexText(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

// Keeps an unlisted value visible in the log: in kShade, 2 gives "GOURAUD" and 9 gives "9".
template <size_t N>
std::string Named(const Name (&table)[N], uint32_t value) {
  const char* text = Find(table, value);
  return text ? std::string(text) : Number(value);
}

std::string RenderStateValue(uint32_t state, uint32_t v) {
  switch (state) {
    case RS_ZENABLE: return Named(kZBuffer, v);
    case RS_SHADEMODE: return Named(kShade, v);
    case RS_SRCBLEND:
    case RS_DESTBLEND: return Named(kBlends, v);
    case RS_CULLMODE: return Named(kCulls, v);
    case RS_ZFUNC:
    case RS_ALPHAFUNC: return Named(kCompares, v);
    case RS_FOGTABLEMODE: return Named(kFogModes, v);
    case RS_FOGCOLOR: return HexText(v);
    // These states carry a float in their 32 bits, so the bits are reinterpreted, not converted:
    // 0x3F000000 prints as "0.5".
    case RS_FOGSTART:
    case RS_FOGEND:
    case RS_FOGDENSITY: return FloatText(std::bit_cast<float>(v));
    case RS_ALPHAREF:
    case RS_ZBIAS: return Number(v);
    case RS_TEXTUREPERSPECTIVE:
    case RS_ZWRITEENABLE:
    case RS_ALPHATESTENABLE:
    case RS_DITHERENABLE:
    case RS_ALPHABLENDENABLE:
    case RS_FOGENABLE:
    case RS_SPECULARENABLE:
    case RS_COLORKEYENABLE:
    case RS_STENCILENABLE: return Named(kBooleans, v);
    // A state with no case shows its raw bits: state 9999 with value 1 logs as "SetRenderState
    // 9999 0x00000001".
    default: return HexText(v);
  }
}

std::string StageStateValue(uint32_t state, uint32_t v) {
  switch (state) {
    case TSS_COLOROP:
    case TSS_ALPHAOP: return Named(kStageOps, v);
    case TSS_COLORARG1:
    case TSS_COLORARG2:
    case TSS_ALPHAARG1:
    case TSS_ALPHAARG2: return Named(kStageArgs, v);
    case TSS_ADDRESS:
    case TSS_ADDRESSU:
    case TSS_ADDRESSV: return Named(kAddresses, v);
    // Magnification and minification share one table; the mip filter has its own because it can
    // also be NONE.
    case TSS_MAGFILTER:
    case TSS_MINFILTER: return Named(kMagMin, v);
    case TSS_MIPFILTER: return Named(kMip, v);
    case TSS_TEXCOORDINDEX: return Number(v);
    default: return HexText(v);
  }
}

}  // namespace

// Without a format or precision, to_chars writes the shortest text that reads back as the same
// float, whatever the locale. It adds no terminator, so the string is built up to result.ptr. 32
// characters are ample: -1.1754944e-38 takes 14.
std::string FloatText(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string RenderStateName(uint32_t state) { return Named(kRenderStates, state); }
std::string StageStateName(uint32_t state) { return Named(kStageStates, state); }

std::string RenderStateLine(const char* call, uint32_t state, uint32_t value) {
  return std::string(call) + " " + RenderStateName(state) + " " + RenderStateValue(state, value);
}

// Anything but the fog mode is taken as float bits, an unlisted state included: LS_FOGEND with
// 0x42C80000 gives "SetLightState FOGEND 100".
std::string LightStateLine(uint32_t state, uint32_t value) {
  std::string text = (state == LS_FOGMODE) ? Named(kFogModes, value) : FloatText(std::bit_cast<float>(value));
  return "SetLightState " + Named(kLightStates, state) + " " + text;
}

// The stage is written as a plain number and isn't checked here, so an out-of-range stage still
// gets its line.
std::string StageStateLine(const char* call, uint32_t stage, uint32_t state, uint32_t value) {
  return std::string(call) + " " + Number(stage) + " " + StageStateName(state) + " " + StageStateValue(state, value);
}

std::string TransformLine(uint32_t state, const float matrix[16]) {
  std::string line = "SetTransform " + Named(kTransformStates, state);
  // Sixteen floats in memory order; the identity matrix begins "1 0 0 0 0 1".
  for (int i = 0; i < 16; ++i) line += " " + FloatText(matrix[i]);
  return line;
}

// Fixed decimals keep tiny differences out of a comparison: an x of 10.00004 prints as "10.000".
// The casts match each argument to its format. snprintf cuts the line at 159 characters, so
// extreme coordinates can't overrun the buffer.
std::string VertexLine(const TLVertex& v) {
  char line[160];
  std::snprintf(line, sizeof line, "Vertex %.3f %.3f %.6f %.6f 0x%08X 0x%08X %.4f %.4f %.4f %.4f", double(v.x),
                double(v.y), double(v.z), double(v.rhw), unsigned(v.diffuse), unsigned(v.specular), double(v.u0),
                double(v.v0), double(v.u1), double(v.v1));
  return line;
}

}  // namespace platform::fake
