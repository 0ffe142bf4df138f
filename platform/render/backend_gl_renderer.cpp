// The OpenGL ES 3.0 / WebGL2 renderer.
//
// Passes, in order: opaque meshes (depth written), blob shadows (depth tested, not written,
// pushed towards the camera so they never fight the ground), transparent meshes back to
// front (not writing depth), particles, then the screen-space batch of labels and overlay
// with depth off. Below full world scale the passes up to the particles draw into a texture
// of the smaller size, which is then stretched over the drawable before the labels and the
// overlay are drawn on it at full resolution. The CPU side of every pass is FrameBatches; this file only uploads and
// draws. Front faces are clockwise (the meshes' winding in our left-handed world); a mirrored
// model flips that for its draw.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/backend_gl_internal.h"
#include "platform/render/frame_batches.h"
#include "platform/render/meshes.h"
#include "platform/render/renderer.h"

namespace engine::render {
namespace {

// Sizes meshes_ and bounds the loop in init() that fills it, so the two stay in step.
constexpr int kMeshKinds = kMeshKindCount;

// One mesh at one detail level. An entry left at zeros was not uploaded, and release() may still
// pass it to the glDelete calls, which ignore the name 0.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

// The locations mean nothing until findUniforms() has run on the linked program. A uniform that is
// not active gets -1, which glUniform calls silently ignore.
struct MeshProgram {
  GLuint id = 0;
  GLint viewProj, toLight, lightColor, ambientSky, ambientGround, cameraPos, fogColor, fog;
};

// Where the per-instance values sit in the mesh program (its vertex shader's layout).
constexpr GLuint kModelAttribute = 2;         // four columns
// A matrix attribute takes one location per column: the model matrix fills 2 to 5 and this one 6
// to 8, with colour at 9 and unlit at 10. uploadMesh() loops over the whole range, so it must stay
// without gaps and agree with the shader.
constexpr GLuint kNormalMatrixAttribute = 6;  // three columns
constexpr GLuint kColorAttribute = 9;
constexpr GLuint kUnlitAttribute = 10;

// Shared by blob shadows and particles; fogFades is the switch that differs between the two.
struct SpriteProgram {
  GLuint id = 0;
  GLint viewProj, cameraPos, fogColor, fog, fogFades;
};

// screenSize is in layout pixels, not drawable pixels; pixelScale relates the two.
struct UiProgram {
  GLuint id = 0;
  GLint screenSize, atlas, pixelScale;
};

// uvScale and uvMax are fractions of the world texture, which is as big as the drawable while a
// scaled frame fills just one corner of it.
struct UpscaleProgram {
  GLuint id = 0;
  GLint uvScale, uvMax, world;
};

// A vertex buffer refilled every frame, with its vertex layout in a VAO.
struct StreamBuffer {
  GLuint vao = 0, vbo = 0;
  // Bytes allocated in vbo, which may be more than the last upload used.
  GLsizeiptr capacity = 0;

  // Leaves vbo bound to GL_ARRAY_BUFFER. Growing gives the same buffer name new storage, so the
  // attribute pointers already recorded in a VAO stay valid.
  void upload(const void* data, GLsizeiptr size) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (size > capacity) {
      // Twice the need, so a slowly growing batch does not reallocate every frame: 1000 bytes into
      // an empty buffer allocates 2000, and a later 1500 fits as it is.
      capacity = size * 2;
      glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, size, data);
  }
};

// Records into the bound VAO, and takes its data from whatever is bound to GL_ARRAY_BUFFER at this
// moment, so both must be bound before the call. With a buffer bound, the pointer argument is a
// byte offset into it.
void floatAttribute(GLuint index, int components, GLsizei stride, std::size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

// Alpha is dropped. The factor lets a light's intensity scale its colour, and the result is not
// clamped here.
void setColor3(GLint location, const Color& c, float factor = 1.f) {
  glUniform3f(location, c.r * factor, c.g * factor, c.b * factor);
}

// init() builds the GL objects, resize() and setWorldScale() just store numbers, and draw()
// applies them, making the offscreen targets when first needed. Calls that touch GL need the
// context current on the calling thread, the destructor included. After contextLost() nothing is
// drawn until init() succeeds again.
class GlRenderer final : public Renderer {
 public:
  ~GlRenderer() override { release(); }

  RendererStatus init(const RendererConfig& config) override {
    // Makes init() repeatable: objects of an earlier run are freed before new names overwrite
    // theirs.
    release();
    const GLubyte* version = glGetString(GL_VERSION);
    // glGetString returns null without a current context. This is asked before hasObjects_ is set,
    // so fail() makes no GL delete calls here.
    if (!version) return fail("no OpenGL ES context is current on this thread");
    // Set before the first object is created, so that a failure at any later step makes release()
    // free what was built up to then.
    hasObjects_ = true;

    // Without a path the renderer still works: atlas_ stays empty and FrameBatches is given a null
    // atlas.
    if (!config.fontAtlasPath.empty()) {
      FontAtlasResult loaded = loadFontAtlas(config.fontAtlasPath);
      if (!loaded) return fail(loaded.error);
      atlas_ = std::move(*loaded.atlas);
    }

    gl::ProgramBuild mesh = gl::buildProgram("mesh", gl::kMeshVertexShader, gl::kMeshFragmentShader);
    if (!mesh.program) return fail(mesh.error);
    // Each id is stored before the next program is built, so that release() can delete it if a
    // later one fails.
    meshProgram_.id = mesh.program;
    gl::ProgramBuild sprite = gl::buildProgram("sprite", gl::kSpriteVertexShader, gl::kSpriteFragmentShader);
    if (!sprite.program) return fail(sprite.error);
    spriteProgram_.id = sprite.program;
    gl::ProgramBuild ui = gl::buildProgram("overlay", gl::kUiVertexShader, gl::kUiFragmentShader);
    if (!ui.program) return fail(ui.error);
    uiProgram_.id = ui.program;
    gl::ProgramBuild upscale = gl::buildProgram("upscale", gl::kUpscaleVertexShader, gl::kUpscaleFragmentShader);
    if (!upscale.program) return fail(upscale.error);
    upscaleProgram_.id = upscale.program;
    findUniforms();

    // Detail 0 is uploaded for every kind. For a kind without coarser cuts the other levels stay
    // zeroed, so a run must not name them.
    for (int k = 0; k < kMeshKinds; ++k)
      for (int d = 0; d < kMeshDetailLevels; ++d)
        if (d == 0 || meshDetailLevelFor(static_cast<MeshKind>(k), 0.f, 1) > 0)  // the kinds with coarser cuts
          uploadMesh(buildMeshAtDetail(static_cast<MeshKind>(k), d), meshes_[k][d]);
    createStreams();
    if (atlas_) createAtlasTexture();
    if (config.msaaSamples > 1) {
      GLint maxSamples = 0;
      glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
      // The request is a ceiling, not a promise: asking for 8 where the GPU allows 4 gives 4. With
      // a request of 1 or less the GPU is not asked.
      msaaSamples_ = std::min(config.msaaSamples, static_cast<int>(maxSamples));
    }

    if (GLenum err = glGetError(); err != GL_NO_ERROR) return fail("OpenGL error " + std::to_string(err) + " while setting up");
    checkErrors_ = config.checkErrors;
    fitToDrawable_ = config.fitToDrawable;
    // Framebuffer names are never negative, so -1 makes the next draw() ask about its target's
    // multisampling afresh.
    knownTarget_ = -1;
    ready_ = true;
    return {};
  }

  // Stores the size only. The offscreen targets compare it with their own on the next frame that
  // uses them and are remade there.
  void resize(int width, int height) override {
    drawableWidth_ = width;
    drawableHeight_ = height;
  }

  // Takes effect at the next draw(). The upper limit of 1 means the world is never drawn larger
  // than the viewport.
  void setWorldScale(float scale) override { worldScale_ = std::clamp(scale, kMinWorldScale, 1.f); }

  void contextLost() override {
    // The names died with the context: freeing them would free nothing, or another object.
    hasObjects_ = false;
    // Every stored name is forgotten here by hand, because with hasObjects_ false the release() at
    // the end stops after clearing ready_ and the atlas.
    meshProgram_ = {};
    spriteProgram_ = {};
    uiProgram_ = {};
    upscaleProgram_ = {};
    for (auto& detail : meshes_)
      for (GpuMesh& m : detail) m = {};
    sprites_ = ui_ = instances_ = {};
    quadIndices_ = 0;
    // Must go back to zero with the buffer: otherwise ensureQuadIndices() would think the next,
    // empty buffer already holds the indices.
    quadIndexCapacity_ = 0;
    emptyVao_ = 0;
    atlasTexture_ = 0;
    msaa_ = {};
    world_ = {};
    release();
  }

  void draw(const RenderFrame& frame) override {
    // Cleared before the early returns, so a frame that was not drawn reports zeros instead of the
    // previous frame's numbers.
    stats_ = {};
    if (!ready_) return;
    if (checkErrors_)
      while (glGetError() != GL_NO_ERROR) {
      }  // errors of whoever drew before us are not ours
    // The layout's size (the frame's screen) and the viewport's, which differ only when the
    // frame is stretched over a smaller or larger drawable.
    const int layoutWidth = frame.screenWidth > 0 ? frame.screenWidth : drawableWidth_;
    const int layoutHeight = frame.screenHeight > 0 ? frame.screenHeight : drawableHeight_;
    // With fitting on, a 960 by 540 layout on a 1920 by 1080 drawable gets a 1920 by 1080
    // viewport; with it off, or before a size is known, the viewport is the layout's size.
    const bool fit = fitToDrawable_ && drawableWidth_ > 0 && drawableHeight_ > 0;
    const int width = fit ? drawableWidth_ : layoutWidth;
    const int height = fit ? drawableHeight_ : layoutHeight;
    if (width <= 0 || height <= 0 || layoutWidth <= 0 || layoutHeight <= 0) return;
    // Remembered for readPixels(), which reads back an area of this size.
    viewportWidth_ = width;
    viewportHeight_ = height;

    // The caller's framebuffer need not be 0, so it is looked up before our own targets are bound,
    // and the finished image goes back to it.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // A drawable that multisamples already needs no help (and cannot be blitted onto). Asked
    // once per drawable: in a browser the question waits for the GPU.
    if (target != knownTarget_) {
      knownTarget_ = target;
      glGetIntegerv(GL_SAMPLE_BUFFERS, &targetSamples_);
    }
    // Rounded to whole pixels and kept to at least one: a width of 1279 at scale 0.5 is 639.5,
    // which becomes 640. At scale 1 both sizes equal the viewport's and the detour through the
    // texture is skipped.
    const int worldWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * worldScale_)));
    const int worldHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * worldScale_)));
    const bool scaled = (worldWidth < width || worldHeight < height) && bindWorldTarget(width, height);
    // A scaled frame does not use the multisampled target. If the world texture was refused,
    // scaled is false and this is still tried, at full size.
    bool offscreen = !scaled && msaaSamples_ > 1 && targetSamples_ == 0 && bindMultisampleTarget(width, height);

    // glClear obeys the depth mask, so depth would keep its old values if writing were still off.
    glDepthMask(GL_TRUE);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    glClearDepthf(1.f);
    if (scaled) {
      // Only the part of the texture this frame draws into.
      glViewport(0, 0, worldWidth, worldHeight);
      glEnable(GL_SCISSOR_TEST);
      // The viewport does not limit glClear but the scissor does; without it the whole texture
      // would be cleared. It is switched off at once because it would also cut later drawing.
      glScissor(0, 0, worldWidth, worldHeight);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
    } else {
      glViewport(0, 0, width, height);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    const RenderFrame* f = &frame;
    // Built with the layout's size, not the viewport's, so labels and overlay are placed the same
    // whatever the drawable's resolution.
    batches_.build(frame, atlas_ ? &*atlas_ : nullptr, layoutWidth, layoutHeight);
    // Column vectors: the view applies first, then the projection.
    Mat4 viewProj = f->camera.projection * f->camera.view;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    useMeshProgram(*f, viewProj);
    // One upload serves both the opaque and the transparent runs, which are slices of the same
    // instance array.
    uploadInstances();
    for (const MeshRun& run : batches_.opaqueRuns) drawRun(run);

    glEnable(GL_BLEND);
    // Alpha has factors of its own so that the target's alpha stays right. Blending alpha 0.5 over
    // an opaque pixel gives 0.5 + 1 * 0.5 = 1; with the colour factors it would give 0.25 + 0.5 =
    // 0.75 and leave the target partly see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Stays off for the shadows, transparent meshes and particles: they are hidden by opaque
    // meshes but do not hide each other through depth.
    glDepthMask(GL_FALSE);
    if (!batches_.shadows.empty()) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Negative values bring the depth nearer to the viewer, so a shadow lying in the ground's
      // plane passes the depth test.
      glPolygonOffset(-1.f, -4.f);
      drawSprites(*f, viewProj, batches_.shadows, true);
      glDisable(GL_POLYGON_OFFSET_FILL);
    }

    if (!batches_.transparentRuns.empty()) {
      // Needed again because drawSprites() may have switched programs since the opaque pass.
      useMeshProgram(*f, viewProj);
      for (const MeshRun& run : batches_.transparentRuns) drawRun(run);
    }
    if (!batches_.particles.empty()) drawSprites(*f, viewProj, batches_.particles, false);

    glDisable(GL_DEPTH_TEST);
    // Comes before the labels and overlay, since it overwrites every pixel of the drawable and
    // binds it for them.
    if (scaled) drawWorldUpscaled(static_cast<GLuint>(target), width, height, worldWidth, worldHeight);
    // Both sizes are passed on: positions are in layout pixels, while the ratio is drawable pixels
    // per layout pixel, for example 1920 / 960 = 2.
    if (!batches_.ui.empty()) drawUi(layoutWidth, layoutHeight, static_cast<float>(width) / static_cast<float>(layoutWidth));
    // Depth writing and the winding go back to GL's defaults for whoever draws next in this
    // context.
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    if (offscreen) {
      // Resolving needs the same format on both sides, which the drawable may not have; so
      // resolve into our own buffer first and copy that (converting as needed) onto it.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.framebuffer);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, msaa_.resolveFramebuffer);
      glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.resolveFramebuffer);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
      glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      // Binds the caller's framebuffer for reading as well as drawing, so a readPixels() after
      // this reads the finished image, not a multisampled buffer.
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    }

    stats_.meshes = static_cast<int>(batches_.instances.size());
    stats_.transparent = static_cast<int>(batches_.transparentMeshes.size());
    // Sprites come as four vertices each, so a quarter of the vertex count is the number of
    // sprites.
    stats_.shadows = static_cast<int>(batches_.shadows.size() / 4);
    stats_.particles = static_cast<int>(batches_.particles.size() / 4);
    stats_.labels = batches_.labelsDrawn;
    stats_.overlayItems = static_cast<int>(frame.overlay.size());
    stats_.glyphs = batches_.glyphQuads;
    // With checks off GL is not asked at all, so GL_NO_ERROR then means unknown rather than none.
    stats_.backendError = checkErrors_ ? glGetError() : GL_NO_ERROR;
  }

  void finish() override {
    // Blocks until the GPU has carried out all commands given so far.
    if (ready_) glFinish();
  }

  // Reads the bound framebuffer at the size of the last drawn viewport, so it belongs after a
  // draw() with the same target still bound. The image is empty when nothing has been drawn or the
  // read fails.
  Image readPixels() override {
    Image image;
    if (!ready_ || viewportWidth_ <= 0 || viewportHeight_ <= 0) return image;
    image.width = viewportWidth_;
    image.height = viewportHeight_;
    std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(image.height));
    while (glGetError() != GL_NO_ERROR) {
    }  // only this read's own failure counts below
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return {};
    image.rgba.resize(bottomUp.size());
    // GL's first row is the bottom one and the image's is the top one, so rows are copied in
    // reverse: for a height of 3, row 0 comes from row 2.
    for (int y = 0; y < image.height; ++y)
      std::copy_n(&bottomUp[static_cast<std::size_t>(image.height - 1 - y) * rowBytes], rowBytes,
                  &image.rgba[static_cast<std::size_t>(y) * rowBytes]);
    return image;
  }

  RenderStats lastStats() const override { return stats_; }

  std::string deviceName() const override {
    const GLubyte* name = ready_ ? glGetString(GL_RENDERER) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
  }

 private:
  // Every failure in init() ends here, so a failed renderer holds no objects and ready_ is false.
  RendererStatus fail(std::string why) {
    release();
    return {false, "renderer: " + why};
  }

  // Runs once all four programs are linked; locations belong to one linked program and must be
  // looked up again after a rebuild.
  void findUniforms() {
    MeshProgram& m = meshProgram_;
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    m.viewProj = u(m.id, "u_viewProj");
    m.toLight = u(m.id, "u_toLight");
    m.lightColor = u(m.id, "u_lightColor");
    m.ambientSky = u(m.id, "u_ambientSky");
    m.ambientGround = u(m.id, "u_ambientGround");
    m.cameraPos = u(m.id, "u_cameraPos");
    m.fogColor = u(m.id, "u_fogColor");
    m.fog = u(m.id, "u_fog");
    SpriteProgram& s = spriteProgram_;
    s.viewProj = u(s.id, "u_viewProj");
    s.cameraPos = u(s.id, "u_cameraPos");
    s.fogColor = u(s.id, "u_fogColor");
    s.fog = u(s.id, "u_fog");
    s.fogFades = u(s.id, "u_fogFades");
    uiProgram_.screenSize = u(uiProgram_.id, "u_screenSize");
    uiProgram_.atlas = u(uiProgram_.id, "u_atlas");
    uiProgram_.pixelScale = u(uiProgram_.id, "u_pixelScale");
    upscaleProgram_.uvScale = u(upscaleProgram_.id, "u_uvScale");
    upscaleProgram_.uvMax = u(upscaleProgram_.id, "u_uvMax");
    upscaleProgram_.world = u(upscaleProgram_.id, "u_world");
  }

  // The VAO records the vertex layout and index buffer once. The per-instance attributes are
  // merely enabled here: their pointers depend on the run, so drawRun() must set them before each
  // draw.
  void uploadMesh(const MeshData& data, GpuMesh& gpu) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    // Indices are 16 bits wide, which matches GL_UNSIGNED_SHORT in drawRun() and limits a mesh to
    // vertex numbers up to 65535.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    floatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
    floatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
    for (GLuint a = kModelAttribute; a <= kUnlitAttribute; ++a) {
      glEnableVertexAttribArray(a);
      // Divisor 1 moves the attribute on once per instance instead of once per vertex.
      glVertexAttribDivisor(a, 1);
    }
    // Unbound because a later index buffer binding would otherwise replace the one recorded in
    // this VAO.
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(data.indices.size());
  }

  // Needs no data yet: the VAOs record which buffers to use, and upload() and ensureQuadIndices()
  // give those buffers storage when the first quads are drawn.
  void createStreams() {
    for (StreamBuffer* s : {&sprites_, &ui_}) {
      glGenVertexArrays(1, &s->vao);
      glGenBuffers(1, &s->vbo);
    }
    glGenBuffers(1, &instances_.vbo);
    glGenBuffers(1, &quadIndices_);
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(sprites_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, sprites_.vbo);
    // Both quad VAOs record this same index buffer. ensureQuadIndices() refills it under the same
    // name, so neither has to be set up again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
    constexpr GLsizei ss = sizeof(SpriteVertex);
    floatAttribute(0, 3, ss, offsetof(SpriteVertex, position));
    floatAttribute(1, 2, ss, offsetof(SpriteVertex, localX));
    floatAttribute(2, 4, ss, offsetof(SpriteVertex, color));
    floatAttribute(3, 1, ss, offsetof(SpriteVertex, softness));
    glBindVertexArray(ui_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, ui_.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
    constexpr GLsizei us = sizeof(UiVertex);
    floatAttribute(0, 2, us, offsetof(UiVertex, x));
    floatAttribute(1, 2, us, offsetof(UiVertex, u));
    floatAttribute(2, 4, us, offsetof(UiVertex, color));
    floatAttribute(3, 4, us, offsetof(UiVertex, params));
    floatAttribute(4, 4, us, offsetof(UiVertex, extra));
    floatAttribute(5, 4, us, offsetof(UiVertex, outlineColor));
    glBindVertexArray(0);
  }

  // The shared index buffer of quads (0 1 2, 2 1 3 per four vertices), grown on demand.
  void ensureQuadIndices(std::size_t quads) {
    if (quads <= quadIndexCapacity_) return;
    // At least doubles: with room for 100 quads, a request for 101 builds 200.
    std::size_t capacity = std::max<std::size_t>(quads, quadIndexCapacity_ * 2);
    std::vector<std::uint32_t> indices;
    indices.reserve(capacity * 6);
    for (std::uint32_t q = 0; q < capacity; ++q) {
      // Quad 1 starts at vertex 4 and gets 4 5 6, 6 5 7, so the two triangles share the edge
      // between its second and third vertex.
      std::uint32_t b = q * 4;
      indices.insert(indices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }
    // The index buffer binding is part of the bound VAO. With none bound, this one cannot replace
    // the 16-bit indices of the mesh drawn last.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    quadIndexCapacity_ = capacity;
  }

  void createAtlasTexture() {
    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Rows hold one byte per pixel with no padding. At the default alignment of 4, an atlas 510
    // wide would be read as rows of 512 bytes and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_->width, atlas_->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas_->pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // (Re)creates the multisampled colour and depth buffers at this size and binds them.
  // False, and drawing goes straight to the drawable, when the GPU refuses them.
  bool bindMultisampleTarget(int width, int height) {
    // Kept between frames and remade when the size changes.
    if (msaa_.framebuffer == 0 || msaa_.width != width || msaa_.height != height) {
      releaseMultisampleTarget();
      glGenFramebuffers(1, &msaa_.framebuffer);
      glGenRenderbuffers(1, &msaa_.color);
      glGenRenderbuffers(1, &msaa_.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, msaa_.color);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaaSamples_, GL_RGBA8, width, height);
      glBindRenderbuffer(GL_RENDERBUFFER, msaa_.depth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaaSamples_, GL_DEPTH_COMPONENT24, width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, msaa_.framebuffer);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_.color);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_.depth);
      bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      glGenFramebuffers(1, &msaa_.resolveFramebuffer);
      glGenRenderbuffers(1, &msaa_.resolveColor);
      glBindRenderbuffer(GL_RENDERBUFFER, msaa_.resolveColor);
      // One sample, and the same RGBA8 format as the multisampled colour, as the resolving copy in
      // draw() needs.
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, msaa_.resolveFramebuffer);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_.resolveColor);
      complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      msaa_.width = width;
      msaa_.height = height;
      if (!complete) {
        releaseMultisampleTarget();
        msaaSamples_ = 0;  // not offered at all: stop trying every frame
        return false;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_.framebuffer);
    return true;
  }

  // The texture the world is drawn into below full scale, as big as the drawable so that a
  // change of scale needs no new one; made again when the drawable changes size. Bound on
  // success; false (and the world is drawn at full scale) when the GPU refuses it.
  bool bindWorldTarget(int width, int height) {
    if (world_.framebuffer == 0 || world_.width != width || world_.height != height) {
      // After a refusal the framebuffer is 0, so every scaled frame gets this far; the remembered
      // size stops it from trying again until the drawable changes.
      if (world_.failed && world_.width == width && world_.height == height) return false;
      releaseWorldTarget();
      glGenFramebuffers(1, &world_.framebuffer);
      glGenTextures(1, &world_.color);
      glGenRenderbuffers(1, &world_.depth);
      glBindTexture(GL_TEXTURE_2D, world_.color);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glBindRenderbuffer(GL_RENDERBUFFER, world_.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, world_.framebuffer);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, world_.color, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, world_.depth);
      const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      world_.width = width;
      world_.height = height;
      if (!complete) {
        releaseWorldTarget();
        // releaseWorldTarget() has just cleared these, and the check for an earlier refusal
        // compares them.
        world_.width = width;
        world_.height = height;
        world_.failed = true;  // not at this size: stop trying every frame
        // The attempt left another framebuffer bound. draw() has just stored its target in
        // knownTarget_, so binding that lets the frame go on at full scale.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(std::max(knownTarget_, 0)));
        return false;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, world_.framebuffer);
    return true;
  }

  // Also clears the record of a refusal, so a new size gets a new try. Works on a target that was
  // never made, as GL ignores deletes of the name 0.
  void releaseWorldTarget() {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (bound != 0 && static_cast<GLuint>(bound) == world_.framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &world_.framebuffer);
    glDeleteTextures(1, &world_.color);
    glDeleteRenderbuffers(1, &world_.depth);
    world_ = {};
  }

  // Stretches the world's part of its texture over the whole drawable (no blending, every
  // pixel written, so the drawable needs no clearing of its own).
  void drawWorldUpscaled(GLuint target, int width, int height, int worldWidth, int worldHeight) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(upscaleProgram_.id);
    const float tw = static_cast<float>(world_.width), th = static_cast<float>(world_.height);
    glUniform2f(upscaleProgram_.uvScale, static_cast<float>(worldWidth) / tw, static_cast<float>(worldHeight) / th);
    // Stops half a pixel short of the drawn part so that linear filtering does not mix in texels
    // beyond it. For 640 of 1280 pixels, uvScale is 0.5 and uvMax is 639.5 / 1280, about 0.4996.
    glUniform2f(upscaleProgram_.uvMax, (static_cast<float>(worldWidth) - 0.5f) / tw, (static_cast<float>(worldHeight) - 0.5f) / th);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, world_.color);
    glUniform1i(upscaleProgram_.world, 0);
    glBindVertexArray(emptyVao_);  // the triangle reads no attributes
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // The labels and overlay come next and rely on the blending that draw() set up.
    glEnable(GL_BLEND);
  }

  void releaseMultisampleTarget() {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The test for 0 matters because a target that was never made has names of 0, which would
    // match the default framebuffer.
    if (bound != 0 && (static_cast<GLuint>(bound) == msaa_.framebuffer || static_cast<GLuint>(bound) == msaa_.resolveFramebuffer))
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &msaa_.framebuffer);
    glDeleteRenderbuffers(1, &msaa_.color);
    glDeleteRenderbuffers(1, &msaa_.depth);
    glDeleteFramebuffers(1, &msaa_.resolveFramebuffer);
    glDeleteRenderbuffers(1, &msaa_.resolveColor);
    msaa_ = {};
  }

  // With start 10 and end 60 the second value is 1 / 50 = 0.02. An end at or before the start is
  // held to a range of 0.0001, which avoids dividing by zero.
  void setFog(GLint color, GLint range, const Fog& fog) {
    setColor3(color, fog.color);
    // Start, then the inverse of the range, so the shaders multiply rather than divide.
    glUniform3f(range, fog.start, 1.f / std::max(fog.end - fog.start, 1e-4f), fog.enabled ? 1.f : 0.f);
  }

  void useMeshProgram(const RenderFrame& f, const Mat4& viewProj) {
    const MeshProgram& p = meshProgram_;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.data());
    const Lighting& l = f.lighting;
    // The light's direction says where it shines; the shader gets the opposite, unit-length
    // vector.
    Vec3 toLight = (-l.direction).normalized();
    glUniform3f(p.toLight, toLight.x, toLight.y, toLight.z);
    setColor3(p.lightColor, l.color, l.intensity);
    setColor3(p.ambientSky, l.ambientSky);
    setColor3(p.ambientGround, l.ambientGround);
    glUniform3f(p.cameraPos, f.camera.position.x, f.camera.position.y, f.camera.position.z);
    setFog(p.fogColor, p.fog, f.fog);
  }

  void uploadInstances() {
    // With no meshes there are no bytes to send, and the buffer keeps its old contents unread.
    if (batches_.instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instances_.vbo);
    instances_.upload(batches_.instances.data(), static_cast<GLsizeiptr>(batches_.instances.size() * sizeof(MeshInstance)));
  }

  // One instanced draw of a run: the mesh's own vertices, the run's slice of the instances.
  void drawRun(const MeshRun& run) {
    const GpuMesh& gpu = meshes_[static_cast<int>(run.mesh)][run.detail];
    glFrontFace(run.mirrored ? GL_CCW : GL_CW);
    if (run.doubleSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances_.vbo);
    constexpr GLsizei stride = sizeof(MeshInstance);
    // GL ES 3.0 has no first-instance argument for draws, so a run is chosen by moving the
    // pointers: a run whose first is 5 starts 5 strides into the buffer.
    const std::size_t base = static_cast<std::size_t>(run.first) * sizeof(MeshInstance);
    // Column c of the model matrix lies c * 16 bytes into it, being four floats per column; the
    // normal matrix below has columns of three floats, 12 bytes apart.
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(kModelAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(base + offsetof(MeshInstance, model) + c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
      glVertexAttribPointer(kNormalMatrixAttribute + c, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(base + offsetof(MeshInstance, normal) + c * 3 * sizeof(float)));
    glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
    glVertexAttribPointer(kUnlitAttribute, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, unlit)));
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(run.count));
    ++stats_.drawCalls;
    // Counts what is submitted: 36 indices drawn for 10 instances add 12 * 10 = 120 triangles.
    stats_.meshTriangles += gpu.indexCount / 3 * static_cast<int>(run.count);
  }

  // Draws the whole batch in one call, in the order of its vertices, which must come in fours.
  // Depth and blend state are the caller's; culling is switched off here and drawRun() sets it
  // again for meshes.
  void drawSprites(const RenderFrame& f, const Mat4& viewProj, const std::vector<SpriteVertex>& vertices, bool fogFades) {
    const SpriteProgram& p = spriteProgram_;
    std::size_t quads = vertices.size() / 4;
    // Must come before the VAO is bound, because growing the indices leaves no VAO bound.
    ensureQuadIndices(quads);
    glDisable(GL_CULL_FACE);
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.data());
    glUniform3f(p.cameraPos, f.camera.position.x, f.camera.position.y, f.camera.position.z);
    setFog(p.fogColor, p.fog, f.fog);
    glUniform1f(p.fogFades, fogFades ? 1.f : 0.f);
    glBindVertexArray(sprites_.vao);
    sprites_.upload(vertices.data(), static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }

  // The batch is in layout pixels; pixelScale is drawable pixels per layout pixel, which keeps
  // the edges' smoothing one drawable pixel wide.
  void drawUi(int width, int height, float pixelScale) {
    std::size_t quads = batches_.ui.size() / 4;
    ensureQuadIndices(quads);
    glDisable(GL_CULL_FACE);
    glUseProgram(uiProgram_.id);
    glUniform2f(uiProgram_.screenSize, static_cast<float>(width), static_cast<float>(height));
    glUniform1f(uiProgram_.pixelScale, pixelScale);
    glActiveTexture(GL_TEXTURE0);
    // The name is 0 when no atlas was loaded.
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glUniform1i(uiProgram_.atlas, 0);
    glBindVertexArray(ui_.vao);
    ui_.upload(batches_.ui.data(), static_cast<GLsizeiptr>(batches_.ui.size() * sizeof(UiVertex)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }

  // Safe to call twice or after a half-finished init(): hasObjects_ guards the GL calls, and names
  // never created are 0, which GL ignores. Stored sizes and the world scale survive, so a later
  // init() carries on with them.
  void release() {
    ready_ = false;
    atlas_.reset();
    if (!hasObjects_) return;
    hasObjects_ = false;
    for (auto& detail : meshes_)
      for (GpuMesh& m : detail) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        m = {};
      }
    for (StreamBuffer* s : {&sprites_, &ui_}) {
      glDeleteVertexArrays(1, &s->vao);
      glDeleteBuffers(1, &s->vbo);
      *s = {};
    }
    glDeleteBuffers(1, &instances_.vbo);
    instances_ = {};
    glDeleteBuffers(1, &quadIndices_);
    quadIndices_ = 0;
    quadIndexCapacity_ = 0;
    glDeleteVertexArrays(1, &emptyVao_);
    emptyVao_ = 0;
    glDeleteTextures(1, &atlasTexture_);
    atlasTexture_ = 0;
    releaseMultisampleTarget();
    releaseWorldTarget();
    // init() raises it again if multisampling is asked for.
    msaaSamples_ = 0;
    for (GLuint* program : {&meshProgram_.id, &spriteProgram_.id, &uiProgram_.id, &upscaleProgram_.id}) {
      glDeleteProgram(*program);
      *program = 0;
    }
  }

  bool ready_ = false;
  bool hasObjects_ = false;  // GL objects may exist, so the context is needed to free them
  std::optional<FontAtlas> atlas_;
  MeshProgram meshProgram_{};
  SpriteProgram spriteProgram_{};
  UiProgram uiProgram_{};
  UpscaleProgram upscaleProgram_{};
  // By kind, then detail level, as a MeshRun names them.
  GpuMesh meshes_[kMeshKinds][kMeshDetailLevels];
  StreamBuffer sprites_, ui_;
  StreamBuffer instances_;  // its vbo only: the mesh VAOs point into it
  GLuint quadIndices_ = 0;
  GLuint emptyVao_ = 0;
  std::size_t quadIndexCapacity_ = 0;
  GLuint atlasTexture_ = 0;
  struct MultisampleTarget {
    GLuint framebuffer = 0, color = 0, depth = 0;
    GLuint resolveFramebuffer = 0, resolveColor = 0;
    int width = 0, height = 0;
  } msaa_;
  // Above 1 turns multisampling on; 0 after the GPU has refused the buffers.
  int msaaSamples_ = 0;
  struct WorldTarget {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    // The GPU refused a target of this width and height.
    bool failed = false;
  } world_;
  float worldScale_ = 1.f;
  bool checkErrors_ = true;
  bool fitToDrawable_ = false;
  GLint knownTarget_ = -1;  // the drawable whose multisampling targetSamples_ holds
  GLint targetSamples_ = 0;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  int viewportWidth_ = 0, viewportHeight_ = 0;
  // Kept between frames and rebuilt by each draw(); the passes and the statistics read from it.
  FrameBatches batches_;
  RenderStats stats_;
};

}  // namespace

std::unique_ptr<Renderer> createGlRenderer() { return std::make_unique<GlRenderer>(); }

}  // namespace engine::render
