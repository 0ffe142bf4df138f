// The renderer's shaders and how they are built.
//
// Colours are used as authored, without conversion to or from linear light: what a designer
// picks is what the overlay shows, and the 3D shading stays simple and bright.
#include <vector>

#include "platform/render/backend_gl_internal.h"

namespace engine::render::gl {

// Lit, coloured meshes: diffuse light from one direction, ambient blended between a sky and
// a ground colour by the normal, linear distance fog. The light is worked out per vertex and
// only the fog per pixel: the meshes are simple primitives without highlights, on which
// per-vertex diffuse light looks the same, and a software rasteriser (a phone browser without
// a GPU, Mesa's llvmpipe) spends most of a frame in the fragment stage. Both sides are lit in
// the vertex stage so that double-sided meshes show their back lit as a back.
// The fog's distance is measured per pixel from the interpolated offset to the camera, which
// is exact on a flat triangle: an interpolated distance is not, and on a long floor whose
// corners all lie far away it fogs the ground under the camera as if it were far too.
const char* const kMeshVertexShader = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
// Per instance.
layout(location = 2) in mat4 a_model;
layout(location = 6) in mat3 a_normalMatrix;
layout(location = 9) in vec4 a_color;
layout(location = 10) in float a_unlit;
uniform mat4 u_viewProj;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_cameraPos;
out vec3 v_front;
out vec3 v_back;
out float v_alpha;
out vec3 v_fromCamera;
vec3 lit(vec3 n) {
  float diffuse = max(dot(n, u_toLight), 0.0);
  vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
  return a_color.rgb * (ambient + u_lightColor * diffuse);
}
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  vec3 n = normalize(a_normalMatrix * a_normal);
  if (a_unlit > 0.5) {
    v_front = a_color.rgb;
    v_back = a_color.rgb;
  } else {
    v_front = lit(n);
    v_back = lit(-n);
  }
  v_alpha = a_color.a;
  v_fromCamera = world.xyz - u_cameraPos;
  gl_Position = u_viewProj * world;
}
)";

const char* const kMeshFragmentShader = R"(#version 300 es
precision highp float;
in vec3 v_front;
in vec3 v_back;
in float v_alpha;
in vec3 v_fromCamera;
uniform vec3 u_fogColor;
uniform vec3 u_fog;  // start, 1 / (end - start), 1 when on
out vec4 o_color;
void main() {
  vec3 color = gl_FrontFacing ? v_front : v_back;
  float fog = u_fog.z * clamp((length(v_fromCamera) - u_fog.x) * u_fog.y, 0.0, 1.0);
  o_color = vec4(mix(color, u_fogColor, fog), v_alpha);
}
)";

// Soft discs in world space. Fog either tints them (particles) or fades them out (shadows,
// which would otherwise show as dark patches in the fog).
const char* const kSpriteVertexShader = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_softness;
uniform mat4 u_viewProj;
out vec2 v_local;
out vec4 v_color;
out float v_softness;
out vec3 v_world;
void main() {
  v_local = a_local;
  v_color = a_color;
  v_softness = a_softness;
  v_world = a_position;
  gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

const char* const kSpriteFragmentShader = R"(#version 300 es
precision highp float;
in vec2 v_local;
in vec4 v_color;
in float v_softness;
in vec3 v_world;
uniform vec3 u_cameraPos;
uniform vec3 u_fogColor;
uniform vec3 u_fog;
uniform float u_fogFades;
out vec4 o_color;
void main() {
  float r = length(v_local);
  float edge = max(v_softness, 0.02);
  float a = 1.0 - smoothstep(1.0 - edge, 1.0, r);
  if (a <= 0.0) discard;
  float fog = u_fog.z * clamp((distance(v_world, u_cameraPos) - u_fog.x) * u_fog.y, 0.0, 1.0);
  vec3 color = mix(v_color.rgb, u_fogColor, fog * (1.0 - u_fogFades));
  o_color = vec4(color, v_color.a * a * (1.0 - fog * u_fogFades));
}
)";

// Screen-space shapes and glyphs in one program, so the whole overlay is one draw in order.
const char* const kUiVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_params;
layout(location = 4) in vec4 a_extra;
layout(location = 5) in vec4 a_outlineColor;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_params;
out vec4 v_extra;
out vec4 v_outlineColor;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_params = a_params;
  v_extra = a_extra;
  v_outlineColor = a_outlineColor;
  gl_Position = vec4(a_position / u_screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragmentShader = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_params;
in vec4 v_extra;
in vec4 v_outlineColor;
uniform sampler2D u_atlas;
uniform float u_pixelScale;  // drawable pixels per layout pixel
out vec4 o_color;
void main() {
  if (v_params.x > 0.5) {
    // Glyph: the atlas holds the distance to the glyph's edge; 128/255 lies on the edge.
    float d = (texture(u_atlas, v_uv).r - 128.0 / 255.0) * v_params.y + v_params.z;
    float a = clamp(d * u_pixelScale + 0.5, 0.0, 1.0);
    if (a <= 0.0) discard;
    o_color = vec4(v_color.rgb, v_color.a * a);
    return;
  }
  // Shape: signed distance to a rounded rectangle or an ellipse, negative inside.
  vec2 p = v_uv;
  vec2 h = v_params.yz;
  float d;
  if (v_extra.y > 0.5) {
    d = (length(p / h) - 1.0) * min(h.x, h.y);
  } else {
    float r = v_params.w;
    vec2 q = abs(p) - h + r;
    d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  }
  float coverage = clamp(0.5 - d * u_pixelScale, 0.0, 1.0);
  vec4 c = v_color;
  if (v_extra.x > 0.0) c = mix(v_outlineColor, v_color, clamp(0.5 - (d + v_extra.x) * u_pixelScale, 0.0, 1.0));
  if (coverage * c.a <= 0.0) discard;
  o_color = vec4(c.rgb, c.a * coverage);
}
)";

// The world drawn at a lower resolution, stretched over the whole drawable: one triangle that
// covers the screen, made from the vertex index alone, sampling the world's texture with
// bilinear filtering. u_uvScale maps the screen onto the part of the texture drawn this frame,
// u_uvMax keeps the filter from reaching past that part's last texel.
const char* const kUpscaleVertexShader = R"(#version 300 es
uniform vec2 u_uvScale;
out vec2 v_uv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = corner * u_uvScale;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUpscaleFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_world;
uniform vec2 u_uvMax;
out vec4 o_color;
void main() {
  o_color = vec4(texture(u_world, min(v_uv, u_uvMax)).rgb, 1.0);
}
)";

namespace {

std::string infoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  if (length <= 1) return "(no log)";
  std::vector<char> log(static_cast<std::size_t>(length));
  if (isProgram)
    glGetProgramInfoLog(object, length, nullptr, log.data());
  else
    glGetShaderInfoLog(object, length, nullptr, log.data());
  return std::string(log.data());
}

GLuint compile(GLenum stage, const char* source, const char* name, const char* stageName, std::string& error) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = std::string("shader ") + name + " (" + stageName + ") does not compile: " + infoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

ProgramBuild buildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
  ProgramBuild result;
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name, "vertex", result.error);
  if (!vs) return result;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name, "fragment", result.error);
  if (!fs) {
    glDeleteShader(vs);
    return result;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    result.error = std::string("shader ") + name + " does not link: " + infoLog(program, true);
    glDeleteProgram(program);
    return result;
  }
  result.program = program;
  return result;
}

}  // namespace engine::render::gl
