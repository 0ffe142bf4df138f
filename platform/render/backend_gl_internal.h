// Internals of the OpenGL ES 3 / WebGL2 renderer, shared by the backend_gl_*.cpp files only.
// Nothing outside platform/render/backend_gl_* may include this header (it pulls in GL).
#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace engine::render::gl {

// A linked program; zero when building failed, with the reason in error.
struct ProgramBuild {
  GLuint program = 0;
  std::string error;
};

// Compiles both stages and links them; name only labels error messages.
ProgramBuild buildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

// The GLSL ES 3.00 sources of the renderer's programs.
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
extern const char* const kSpriteVertexShader;
extern const char* const kSpriteFragmentShader;
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;
extern const char* const kUpscaleVertexShader;
extern const char* const kUpscaleFragmentShader;

}  // namespace engine::render::gl
