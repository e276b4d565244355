// Compiling and linking the backend's two GLSL programs.
#pragma once

#include <epoxy/gl.h>

namespace platform::sdl {

// 0 on failure (the log goes to standard error).
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource);

// The device's one program: pre-transformed vertices, two texture stages,
// alpha test and vertex fog.
extern const char* const kDeviceVertexShader;
extern const char* const kDeviceFragmentShader;
// The presentation pass: back buffer through the gamma ramp.
extern const char* const kPresentVertexShader;
extern const char* const kPresentFragmentShader;

}  // namespace platform::sdl
