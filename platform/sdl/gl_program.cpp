/*
 * Compiles and links GLSL pairs and holds the source text of both programs. BuildProgram runs
 * Compile on each source and returns a program that the caller owns, or 0. In the device pair,
 * stage 1 runs only when stage 0 is not disabled (op 1), and takes stage 0's result as its current
 * colour. Specular is added next, then comes the alpha test, then fog, so fog has no say in which
 * pixels are discarded. The presentation pair needs no vertex buffer and sends each colour channel
 * through its own gamma lookup.
 */
#include "platform/sdl/gl_program.h"

#include <cstdio>

namespace platform::sdl {
namespace {

// Returns a shader name that the caller must delete, or 0 after printing the log. A GL context
// must be current.
GLuint Compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    // GL ends the text with a zero and cuts a longer log to 2047 characters, so the print below
    // stays within the buffer.
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader compile error: %s\n", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// Both sources are compiled before either result is tested, so one run prints the errors of both.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (!vs || !fs) {
    // One of the two may have compiled, and nothing else holds its name, so it would stay
    // allocated without this.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion: the program keeps working, and the shaders go
  // when it is deleted, including on the link failure below.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  // Shaders that each compile can still fail to link, for instance when an input of the fragment
  // shader has another type than the vertex shader's output.
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    std::fprintf(stderr, "program link error: %s\n", log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Direct3D samples pre-transformed vertices at integer pixel centres, OpenGL
// at +0.5: the vertex is shifted by half a pixel (less 1/512, so that an
// edge on a pixel centre falls the Direct3D way whatever tie rule the GL
// rasterizer has). Rows are stored top-down: framebuffer row 0 is the top
// of the screen, as the CPU sees the back buffer. Depth is
// written as given (0 near .. 1 far); with depth clamping, values outside
// 0..1 are clamped instead of clipping the triangle away.
const char* const kDeviceVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPosition;   // x, y, z, rhw
layout(location = 1) in vec4 aDiffuse;    // bytes B, G, R, A
layout(location = 2) in vec4 aSpecular;   // bytes B, G, R, A (A = fog factor)
layout(location = 3) in vec4 aTexCoords;  // u0, v0, u1, v1
uniform vec2 uTargetSize;
invariant gl_Position;
out vec4 vDiffuse;
out vec4 vSpecular;
out vec4 vTexCoords;
void main() {
  float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;
  vec2 ndc = (aPosition.xy + vec2(0.5 - 1.0 / 512.0)) / uTargetSize * 2.0 - 1.0;
  gl_Position = vec4(ndc * w, (aPosition.z * 2.0 - 1.0) * w, w);
  vDiffuse = aDiffuse.zyxw;
  vSpecular = aSpecular.zyxw;
  vTexCoords = aTexCoords;
}
)";

// Stage operations and arguments use the Direct3D numbers. A stage whose
// argument is the texture while no texture is bound reads opaque white.
const char* const kDeviceFragmentShader = R"(#version 330 core
in vec4 vDiffuse;
in vec4 vSpecular;
in vec4 vTexCoords;
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform ivec2 uHasTexture;
uniform ivec4 uStage0;      // colour op, colour arg1, colour arg2, alpha op
uniform ivec4 uStage1;
uniform ivec4 uStageAlpha;  // stage 0 alpha arg1, arg2, stage 1 alpha arg1, arg2
uniform ivec2 uTexCoordIndex;
uniform int uAlphaTest;     // 0 off, else the compare function
uniform int uAlphaRef;
uniform int uFog;
uniform vec3 uFogColor;
uniform int uSpecular;
out vec4 fragColor;

vec4 Arg(int a, vec4 texel, vec4 current) {
  vec4 v;
  int which = a & 15;
  if (which == 2) v = texel;
  else if (which == 1) v = current;
  else if (which == 4) v = vSpecular;
  else if (which == 3) v = vec4(1.0);
  else v = vDiffuse;
  if ((a & 16) != 0) v = vec4(1.0) - v;
  if ((a & 32) != 0) v = vec4(v.a);
  return v;
}

vec4 Op(int op, vec4 a1, vec4 a2) {
  if (op == 2) return a1;
  if (op == 3) return a2;
  if (op == 4) return a1 * a2;
  if (op == 5) return clamp(a1 * a2 * 2.0, 0.0, 1.0);
  if (op == 6) return clamp(a1 * a2 * 4.0, 0.0, 1.0);
  if (op == 7) return clamp(a1 + a2, 0.0, 1.0);
  if (op == 8) return clamp(a1 + a2 - 0.5, 0.0, 1.0);
  if (op == 10) return clamp(a1 - a2, 0.0, 1.0);
  return a1;
}

vec4 Stage(ivec4 ops, int alphaArg1, int alphaArg2, vec4 texel, vec4 current) {
  vec3 rgb = Op(ops.x, Arg(ops.y, texel, current), Arg(ops.z, texel, current)).rgb;
  float a = ops.w == 1 ? current.a
                       : Op(ops.w, Arg(alphaArg1, texel, current), Arg(alphaArg2, texel, current)).a;
  return vec4(rgb, a);
}

bool Compare(int func, int value, int ref) {
  if (func == 1) return false;
  if (func == 2) return value < ref;
  if (func == 3) return value == ref;
  if (func == 4) return value <= ref;
  if (func == 5) return value > ref;
  if (func == 6) return value != ref;
  if (func == 7) return value >= ref;
  return true;
}

void main() {
  vec2 uv0 = uTexCoordIndex.x == 1 ? vTexCoords.zw : vTexCoords.xy;
  vec2 uv1 = uTexCoordIndex.y == 0 ? vTexCoords.xy : vTexCoords.zw;
  vec4 texel0 = uHasTexture.x != 0 ? texture(uTexture0, uv0) : vec4(1.0);
  vec4 texel1 = uHasTexture.y != 0 ? texture(uTexture1, uv1) : vec4(1.0);
  vec4 current = vDiffuse;
  if (uStage0.x != 1) {
    current = Stage(uStage0, uStageAlpha.x, uStageAlpha.y, texel0, current);
    if (uStage1.x != 1) current = Stage(uStage1, uStageAlpha.z, uStageAlpha.w, texel1, current);
  }
  if (uSpecular != 0) current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);
  if (uAlphaTest != 0) {
    int a = int(floor(current.a * 255.0 + 0.5));
    if (!Compare(uAlphaTest, a, uAlphaRef)) discard;
  }
  if (uFog != 0) current.rgb = mix(uFogColor, current.rgb, vSpecular.a);
  fragColor = current;
}
)";

// The two low bits of gl_VertexID pick the corner: 0 to 3 give (0,0), (1,0), (0,1) and (1,1),
// which a triangle strip turns into a rectangle. With uRect at -0.75, -1, 0.75, 1, vertex 1 lands
// on (0.75, -1). The corner is also the texture coordinate, so the whole picture is shown.
const char* const kPresentVertexShader = R"(#version 330 core
uniform vec4 uRect;  // x0, y0, x1, y1 in normalised device coordinates
out vec2 vUv;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vUv = corner;
  gl_Position = vec4(mix(uRect.xy, uRect.zw, corner), 0.0, 1.0);
}
)";

// With uFlipRows set, the bottom edge (vUv.y 0) samples at 1, the last row, which puts a top-down
// picture upright. Each channel is rounded to an index from 0 to 255, so 0.5 gives floor(128.0),
// entry 128. texelFetch takes the texel number itself, so neighbouring ramp entries are not
// blended. The picture's alpha is ignored.
const char* const kPresentFragmentShader = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;
uniform sampler2D uGamma;   // 256 x 1, one channel per colour
uniform int uFlipRows;      // 1: the picture's rows are top-down
out vec4 fragColor;
void main() {
  vec2 uv = uFlipRows != 0 ? vec2(vUv.x, 1.0 - vUv.y) : vUv;
  vec3 c = texture(uPicture, uv).rgb;
  ivec3 i = ivec3(floor(c * 255.0 + 0.5));
  fragColor = vec4(texelFetch(uGamma, ivec2(i.r, 0), 0).r,
                   texelFetch(uGamma, ivec2(i.g, 0), 0).g,
                   texelFetch(uGamma, ivec2(i.b, 0), 0).b, 1.0);
}
)";

}  // namespace platform::sdl
