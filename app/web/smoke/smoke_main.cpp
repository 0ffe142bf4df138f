// Toolchain smoke test of the browser build: a tiny program that uses every part of the
// page the game relies on, so that the browser tests can prove the chain (compiler,
// page, loader, server, browser) without the game.
//
// It draws with WebGL 2 (an ES 3.00 shader: an amber triangle on teal, and a white
// square under each finger), opens OpenAL and plays a beep on each press, keeps a press
// counter in the data folder, vibrates, reads the network state, and traces what it is
// told: touches, mouse, back key, visibility. Trace lines have the shape of the game's:
// {"f":frame,"t":seconds,"ev":...}.

#include <AL/al.h>
#include <AL/alc.h>
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/web/browser_input.h"
#include "app/web/web_bridge.h"

namespace {

constexpr const char* kCanvas = "#canvas";
const std::string kCounterFile = std::string(kPlumvaneWebDataDir) + "/smoke-counter.txt";

struct Smoke {
  app::web::BrowserInput input;
  long frame = 0;
  double start_ms = 0.0;
  bool paused = false;
  bool first_frame_reported = false;
  int presses = 0;
  std::map<int, std::pair<float, float>> fingers;  // finger id -> last position
  GLuint program = 0;
  GLuint vao = 0;
  GLint color_uniform = -1;
  GLint offset_uniform = -1;
  GLint scale_uniform = -1;
  ALCdevice* al_device = nullptr;
  ALCcontext* al_context = nullptr;
  ALuint beep_source = 0;
  ALuint beep_buffer = 0;
};

Smoke smoke;

double seconds() { return (emscripten_get_now() - smoke.start_ms) / 1000.0; }

void trace(const std::string& fields) {
  char head[64];
  std::snprintf(head, sizeof head, "{\"f\":%ld,\"t\":%.3f,", smoke.frame, seconds());
  const std::string line = head + fields + "}";
  plumvane_web_trace(line.c_str());
}

// The first line of the packed content file, to show that the content package arrived.
std::string read_content_line() {
  std::FILE* f = std::fopen("/content/smoke-content.txt", "r");
  if (!f) return "";
  char line[128] = {};
  if (!std::fgets(line, sizeof line, f)) line[0] = 0;
  std::fclose(f);
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

int read_counter() {
  std::FILE* f = std::fopen(kCounterFile.c_str(), "r");
  if (!f) return 0;
  int value = 0;
  if (std::fscanf(f, "%d", &value) != 1) value = 0;
  std::fclose(f);
  return value;
}

// Written beside and renamed over, so that a reload during the write finds the old
// value or the new one, never half a file.
bool write_counter(int value) {
  const std::string temp = kCounterFile + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "w");
  if (!f) return false;
  const bool written = std::fprintf(f, "%d\n", value) > 0;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temp.c_str(), kCounterFile.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  plumvane_web_sync_data();
  return true;
}

GLuint compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "smoke: shader did not compile: %s\n", log);
  }
  return shader;
}

bool make_program() {
  // Written in GLSL ES 3.00, which only a WebGL 2 context accepts.
  const char* vs = R"(#version 300 es
    layout(location = 0) in vec2 position;
    uniform vec2 offset;
    uniform vec2 scale;
    void main() { gl_Position = vec4(position * scale + offset, 0.0, 1.0); })";
  const char* fs = R"(#version 300 es
    precision mediump float;
    uniform vec4 color;
    out vec4 fragment;
    void main() { fragment = color; })";
  smoke.program = glCreateProgram();
  glAttachShader(smoke.program, compile(GL_VERTEX_SHADER, vs));
  glAttachShader(smoke.program, compile(GL_FRAGMENT_SHADER, fs));
  glLinkProgram(smoke.program);
  GLint ok = 0;
  glGetProgramiv(smoke.program, GL_LINK_STATUS, &ok);
  if (!ok) return false;
  smoke.color_uniform = glGetUniformLocation(smoke.program, "color");
  smoke.offset_uniform = glGetUniformLocation(smoke.program, "offset");
  smoke.scale_uniform = glGetUniformLocation(smoke.program, "scale");

  // One triangle, then a square as two triangles.
  const float vertices[] = {-0.6f, -0.35f, 0.6f, -0.35f, 0.f,  0.45f,  //
                            -1.f,  -1.f,   1.f,  -1.f,   1.f,  1.f,    //
                            -1.f,  -1.f,   1.f,  1.f,    -1.f, 1.f};
  glGenVertexArrays(1, &smoke.vao);
  glBindVertexArray(smoke.vao);
  GLuint vbo = 0;
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  return true;
}

void open_audio() {
  smoke.al_device = alcOpenDevice(nullptr);
  if (!smoke.al_device) return;
  smoke.al_context = alcCreateContext(smoke.al_device, nullptr);
  if (!smoke.al_context || !alcMakeContextCurrent(smoke.al_context)) return;
  constexpr int kRate = 22050;
  std::vector<short> samples(kRate / 10);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<short>(8000.0 * std::sin(2.0 * M_PI * 660.0 * static_cast<double>(i) / kRate));
  alGenBuffers(1, &smoke.beep_buffer);
  alBufferData(smoke.beep_buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(short)),
               kRate);
  alGenSources(1, &smoke.beep_source);
  alSourcei(smoke.beep_source, AL_BUFFER, static_cast<ALint>(smoke.beep_buffer));
}

bool beep() {
  if (!smoke.al_context) return false;
  alSourcePlay(smoke.beep_source);
  return alGetError() == AL_NO_ERROR;
}

void press() {
  ++smoke.presses;
  const int counter = read_counter() + 1;
  const bool saved = write_counter(counter);
  const int vibrated = plumvane_web_vibrate(30);
  const bool sound = beep();
  char fields[256];
  std::snprintf(fields, sizeof fields,
                "\"ev\":\"smoke_press\",\"counter\":%d,\"saved\":%d,\"vibrated\":%d,\"online\":%d,\"sound\":%d",
                counter, saved ? 1 : 0, vibrated, plumvane_web_is_online(), sound ? 1 : 0);
  trace(fields);
}

void handle_input() {
  using Kind = app::web::PointerEvent::Kind;
  using Source = app::web::PointerEvent::Source;
  for (const app::web::PointerEvent& e : smoke.input.take()) {
    char fields[200];
    std::snprintf(fields, sizeof fields, "\"ev\":\"%s\",\"id\":%d,\"phase\":\"%s\",\"x\":%.1f,\"y\":%.1f",
                  e.source == Source::Touch ? "smoke_touch" : "smoke_mouse", e.id, app::web::to_string(e.kind),
                  static_cast<double>(e.x), static_cast<double>(e.y));
    trace(fields);
    if (e.source == Source::Touch) {
      if (e.kind == Kind::Began || e.kind == Kind::Moved)
        smoke.fingers[e.id] = {e.x, e.y};
      else
        smoke.fingers.erase(e.id);
    }
    if (e.kind == Kind::Began) press();
  }
}

void draw() {
  int w = 0;
  int h = 0;
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  glViewport(0, 0, w, h);
  glClearColor(0.10f, 0.45f, 0.50f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(smoke.program);
  glBindVertexArray(smoke.vao);
  glUniform2f(smoke.offset_uniform, 0.f, 0.f);
  glUniform2f(smoke.scale_uniform, 1.f, 1.f);
  glUniform4f(smoke.color_uniform, 1.f, 0.70f, 0.10f, 1.f);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // A square of 40 device pixels under each finger. Touches come in the device's pixels,
  // which the drawing buffer may hold fewer of (the page caps it).
  double css_w = 0.0, css_h = 0.0;
  emscripten_get_element_css_size(kCanvas, &css_w, &css_h);
  const double ratio = emscripten_get_device_pixel_ratio();
  const float sw = css_w > 0.0 ? static_cast<float>(std::round(css_w * ratio)) : static_cast<float>(w);
  const float sh = css_h > 0.0 ? static_cast<float>(std::round(css_h * ratio)) : static_cast<float>(h);
  glUniform4f(smoke.color_uniform, 1.f, 1.f, 1.f, 1.f);
  for (const auto& [id, pos] : smoke.fingers) {
    glUniform2f(smoke.offset_uniform, pos.first / sw * 2.f - 1.f, pos.second / sh * 2.f - 1.f);
    glUniform2f(smoke.scale_uniform, 20.f / sw * 2.f, 20.f / sh * 2.f);
    glDrawArrays(GL_TRIANGLES, 3, 6);
  }
}

void frame() {
  handle_input();
  if (smoke.paused) return;
  draw();
  if (!smoke.first_frame_reported) {
    smoke.first_frame_reported = true;
    int w = 0;
    int h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    char fields[128];
    std::snprintf(fields, sizeof fields, "\"ev\":\"smoke_first_frame\",\"width\":%d,\"height\":%d", w, h);
    trace(fields);
    plumvane_web_first_frame_drawn();
  }
  ++smoke.frame;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void plumvane_web_on_back(void) { trace("\"ev\":\"smoke_back\""); }

extern "C" EMSCRIPTEN_KEEPALIVE void plumvane_web_on_visibility(int visible) {
  smoke.paused = visible == 0;
  trace(std::string("\"ev\":\"smoke_visibility\",\"visible\":") + (visible ? "1" : "0"));
}

int main() {
  smoke.start_ms = emscripten_get_now();
  smoke.paused = plumvane_web_page_visible() == 0;

  // The content line is our own file, plain text without quotes or backslashes.
  char fields[320];
  std::snprintf(fields, sizeof fields,
                "\"ev\":\"smoke_start\",\"counter\":%d,\"persistent\":%d,\"trace\":%d,\"content\":\"%s\"",
                read_counter(), plumvane_web_data_persistent(), plumvane_web_trace_enabled(),
                read_content_line().c_str());
  trace(fields);

  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.antialias = EM_TRUE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
  if (gl <= 0 || emscripten_webgl_make_context_current(gl) != EMSCRIPTEN_RESULT_SUCCESS) {
    std::fprintf(stderr, "smoke: no WebGL 2 context on %s\n", kCanvas);
    return EXIT_FAILURE;
  }
  if (!make_program()) {
    std::fprintf(stderr, "smoke: the shader program did not link\n");
    return EXIT_FAILURE;
  }
  if (!smoke.input.attach(kCanvas)) return EXIT_FAILURE;
  open_audio();
  emscripten_set_main_loop(frame, 0, false);
  return EXIT_SUCCESS;
}
