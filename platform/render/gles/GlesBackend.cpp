/*
 * Draws pictures with OpenGL ES and copies the finished pixels back into the target's memory.
 * BeginPicture stacks the target and binds its framebuffer; GPU draws pass through Drawing, which
 * first sends old pixels or depth still needed; EndPicture flushes, reads back and pops. Small
 * geometry is placed on the calling thread and gathered in batch_ until the state changes or other
 * work must follow it; larger meshes keep their own buffers. Live compares the context's
 * generation with the objects' own and remakes them after a loss. Pictures the GPU cannot take go
 * to software.
 */
#include "platform/render/gles/GlesBackend.h"

#define XXH_INLINE_ALL  // no libxxhash to bundle with the module
#include <xxhash.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/core/Log.h"
#include "platform/media/Resize.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraClear.h"
#include "platform/render/Mesh.h"
#include "platform/render/TextureSampler.h"
#include "platform/render/WorldMatrix.h"

namespace lotus {

namespace {

// Batches are plain triangle lists: llvmpipe, which runs a draw's vertex stage on the calling thread,
// takes longer over a quad's four corners with six indices than over six corners without.
constexpr std::size_t kBatchVertices = 3 * 20000;
// The stream buffer holds two whole batches; batches are written one after another and the buffer is
// orphaned only when the next one does not fit, so a frame's batches do not each allocate.
constexpr std::size_t kStreamVertices = 2 * kBatchVertices;
// Pictures (outermost ones) a texture or framebuffer may go unused before it is let go.
constexpr std::uint64_t kKeepPictures = 240;
// Steps of the sky table from −1 to 1. The table has one entry more than this, so both ends and
// the horizon (entry 512, value 0) are hit exactly.
constexpr int kSkySteps = 1024;
// Stands for "no clip height": close to the top of a float's range (about 3.4e38) but still
// finite.
constexpr float kNoClip = 3.0e38f;

bool Finite(const Vector4& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w); }
// NaN fails these comparisons, so a corner with a NaN coordinate counts as outside and its picture
// is not looked up in the atlas.
bool InUnit(const Vector2& uv) { return uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1; }

// The length goes in before the elements, so an item that moves from the end of one array to the
// start of the next still changes the hash. Elements are hashed as raw bytes: T must hold its
// values directly, with no pointers and no padding.
template <typename T>
void HashArray(XXH3_state_t* state, const std::vector<T>& v) {
  const std::uint64_t n = v.size();
  XXH3_64bits_update(state, &n, sizeof n);
  if (!v.empty()) XXH3_64bits_update(state, v.data(), v.size() * sizeof(T));
}

// Covers the whole contents, so DrawMesh notices a mesh edited in place without being told. The
// cost grows with the mesh and is paid at each buffered draw.
std::uint64_t HashMesh(const Mesh& m) {
  XXH3_state_t* state = XXH3_createState();
  XXH3_64bits_reset(state);
  HashArray(state, m.vertices);
  HashArray(state, m.triangles);
  HashArray(state, m.uv);
  HashArray(state, m.colors);
  const std::uint64_t h = XXH3_64bits_digest(state);
  XXH3_freeState(state);
  return h;
}

// Local position → clip space (Projection.h's z from 0 to w): the view's rows applied to the world
// placement, column-major for GL.
std::array<float, 16> MeshMatrix(const WorldMatrix& w, const Projection& p) {
  // Each view entry is the dot product of a world axis with a camera axis. The fourth column is
  // the mesh's origin seen from the camera, since Dot takes the difference of the two positions.
  const Vector3 rows[3] = {p.right, p.up, p.forward};
  float view[3][4];
  for (int i = 0; i < 3; ++i) {
    view[i][0] = Dot(w.axisX, rows[i]);
    view[i][1] = Dot(w.axisY, rows[i]);
    view[i][2] = Dot(w.axisZ, rows[i]);
    view[i][3] = Dot(w.origin - p.position, rows[i]);
  }
  // In perspective z = a · (depth − near) and w = depth. With near 1 and far 101, a is 1.01: depth
  // 1 gives z = 0, and depth 101 gives z = 101 = w. Orthographic z runs from 0 to 1 over the same
  // range with w fixed at 1.
  const float a = p.orthographic ? 1.0f / (p.farPlane - p.nearPlane) : p.farPlane / (p.farPlane - p.nearPlane);
  float clip[4][4];
  for (int j = 0; j < 4; ++j) {
    // The shift is multiplied by depth because the later division by w (the depth) takes it out
    // again, leaving the same offset on screen at all distances.
    clip[0][j] = view[0][j] / p.halfWidth + (p.orthographic ? 0.0f : p.shiftX * view[2][j]);
    clip[1][j] = view[1][j] / p.halfHeight + (p.orthographic ? 0.0f : p.shiftY * view[2][j]);
    clip[2][j] = a * view[2][j] - (j == 3 ? a * p.nearPlane : 0.0f);
    clip[3][j] = p.orthographic ? (j == 3 ? 1.0f : 0.0f) : view[2][j];
  }
  std::array<float, 16> m{};
  // The translation column of clip lands in m[12] to m[15].
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) m[static_cast<std::size_t>(col * 4 + row)] = clip[row][col];
  return m;
}

// Processor time of this thread alone. Time spent asleep waiting for the GPU is not in it, so
// ReadBack can report both the elapsed time and the work done.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The matrix for streamed vertices, which Append stores in clip space already.
constexpr std::array<float, 16> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

// Returns null with the reason in *error, so `error` must point to a string. The context has to be
// current before MakeObjects, which makes GL calls from its first step.
std::unique_ptr<GlesBackend> GlesBackend::Create(std::shared_ptr<GlesContext> context, std::string* error,
                                                 const Options& options) {
  if (context == nullptr || !context->MakeCurrent()) {
    *error = "there is no current OpenGL ES context";
    return nullptr;
  }
  std::unique_ptr<GlesBackend> backend(new GlesBackend(std::move(context), options));
  if (!backend->MakeObjects(error)) return nullptr;
  return backend;
}

GlesBackend::GlesBackend(std::shared_ptr<GlesContext> context, Options options)
    : context_(std::move(context)), options_(std::move(options)) {}

// Names are deleted only in the context that made them. In a newer one the same numbers may stand
// for other objects, so there the records are just dropped.
GlesBackend::~GlesBackend() {
  if (!context_->lost() && context_->generation() == generation_ && context_->MakeCurrent()) DeleteObjects();
  else ForgetObjects();
}

// Called by Create, and by Live once the old records are forgotten. The programs are built first,
// so a failed build returns before any array, buffer, sampler or texture of this function is made.
bool GlesBackend::MakeObjects(std::string* error) {
  generation_ = context_->generation();  // what is made from here on belongs to this context
  const std::string fragment = options_.drawFragmentSource.empty() ? kGlesDrawFragment : options_.drawFragmentSource;
  if (!draw_.Build(kGlesDrawVertex, fragment, error) || !sky_.Build(kGlesFullViewVertex, kGlesSkyFragment, error) ||
      !cameraImage_.Build(kGlesFullViewVertex, kGlesCameraImageFragment, error))
    return false;
  // Uniform locations belong to the program just linked, so they are looked up again whenever the
  // programs are rebuilt.
  uniforms_ = {draw_.Uniform("uMatrix"),     draw_.Uniform("uWorldY"),    draw_.Uniform("uTint"),
               draw_.Uniform("uUvTransform"), draw_.Uniform("uClipAbove"), draw_.Uniform("uTexture"),
               draw_.Uniform("uOpaque")};
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &stream_);
  MakeStream();
  glGenBuffers(1, &pack_);
  glGenSamplers(4, samplers_);
  // Bit 0 of the index selects nearest filtering and bit 1 repeat, the same coding Sampler() uses.
  // OwnTexture sets no filter on its one-level textures; GL's default one expects mipmaps, so they
  // can be sampled only through these objects.
  for (int i = 0; i < 4; ++i) {
    const GLint filter = (i & 1) != 0 ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = (i & 2) != 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, wrap);
  }
  std::vector<Color32> sky(kSkySteps + 1);
  // Entry i holds the colour at i / 1024 · 2 − 1, worked out by SkyColor here so the shader can
  // look it up instead of computing it.
  for (int i = 0; i <= kSkySteps; ++i) sky[static_cast<std::size_t>(i)] = SkyColor(static_cast<float>(i) / kSkySteps * 2.0f - 1.0f);
  glGenTextures(1, &skyTable_);
  glBindTexture(GL_TEXTURE_2D, skyTable_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSkySteps + 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, sky.data());
  // Set on the texture itself because the sky is drawn with no sampler object bound.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  ++stats_.contexts;
  return true;
}

// The names died with their context: only our records of them go.
void GlesBackend::ForgetObjects() {
  draw_.Forget();
  sky_.Forget();
  cameraImage_.Forget();
  vertexArray_ = streamArray_ = stream_ = pack_ = skyTable_ = 0;
  std::fill(std::begin(samplers_), std::end(samplers_), 0u);
  packSize_ = 0;
  atlas_.Forget();
  targets_.clear();
  textures_.clear();
  meshes_.clear();
  // The waiting vertices go with a key that names a texture of the old context, so they cannot be
  // drawn in a new one.
  batch_.clear();
  streamUsed_ = 0;
  // A new context starts in GL's default state. With no record of applied state SetState sends all
  // of it again, and the cleared flag below makes Flush resend its uniforms.
  applied_.reset();
  streamUniforms_ = false;
}

// The context that made the objects must be current. Ends in ForgetObjects, so no deleted name
// stays in a table or member.
void GlesBackend::DeleteObjects() {
  for (auto& [target, b] : targets_) {
    glDeleteFramebuffers(1, &b.framebuffer);
    glDeleteTextures(1, &b.color);
    glDeleteTextures(1, &b.depth);
  }
  for (auto& [picture, t] : textures_) glDeleteTextures(1, &t.name);
  for (auto& [mesh, m] : meshes_) {
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  }
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteVertexArrays(1, &streamArray_);
  glDeleteBuffers(1, &stream_);
  glDeleteBuffers(1, &pack_);
  glDeleteSamplers(4, samplers_);
  glDeleteTextures(1, &skyTable_);
  atlas_.Delete();
  draw_.Delete();
  sky_.Delete();
  cameraImage_.Delete();
  ForgetObjects();
}

// Whether GL calls reach a context that holds our objects; a new context has none of them yet.
bool GlesBackend::Live() {
  if (context_->lost()) {
    // Zero marks the records as already forgotten, so repeated calls during a loss do the work
    // once.
    if (generation_ != 0) ForgetObjects();
    generation_ = 0;
    return false;
  }
  if (!context_->MakeCurrent()) return false;
  if (context_->generation() == generation_) return true;
  // Same backend, other context: the old names mean nothing here, so they are dropped without
  // glDelete calls before new ones are made.
  ForgetObjects();
  std::string error;
  if (!MakeObjects(&error)) {
    warn_("remake", Cat("GL context back, but its programs cannot be made (", error, "); drawing in software"));
    return false;
  }
  Log::Info("GL context back: buffers, textures and atlas are made again as they are drawn");
  return true;
}

// Times the outermost of the backend's calls under way, for Stats::submitSeconds. The steady clock
// (not the thread's processor clock, a system call each time) keeps the timing out of what it times.
class GlesBackend::Entered {
 public:
  // DrawQuad calls DrawPolygon, and both make one of these: the first finds entered_ at 0 and
  // starts the clock, the second finds 1 and adds nothing, so the time is counted once.
  explicit Entered(GlesBackend& backend) : backend_(backend), outer_(backend.entered_++ == 0) {
    if (outer_) start_ = std::chrono::steady_clock::now();
  }
  ~Entered() {
    --backend_.entered_;
    if (outer_)
      backend_.stats_.submitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  // A copy would lower entered_ a second time when destroyed.
  Entered(const Entered&) = delete;
  Entered& operator=(const Entered&) = delete;

 private:
  GlesBackend& backend_;
  bool outer_;
  std::chrono::steady_clock::time_point start_{};
};

void GlesBackend::LeaveThread() {
  // An open picture keeps the context: its turn is not over.
  if (open_.empty()) context_->Release();
}

// The textures, meshes and targets reported are the entries held at this moment; the rest are
// running totals.
GlesBackend::Stats GlesBackend::stats() const {
  Stats s = stats_;
  s.atlasUploads = atlas_.uploads();
  s.textures = textures_.size();
  s.meshes = meshes_.size();
  s.targets = targets_.size();
  return s;
}

// Looks at the innermost open picture only. A target further down the stack gives null, so draws
// into it are refused until the pictures above it have ended.
GlesBackend::OpenPicture* GlesBackend::Top(const RenderTarget& target) {
  return !open_.empty() && open_.back().target == &target ? &open_.back() : nullptr;
}

// Beginning the target that is already innermost just deepens its nesting, and the matching
// EndPicture undoes that. Any other target starts a new entry on the stack.
void GlesBackend::BeginPicture(RenderTarget& target) {
  const Entered entered(*this);
  if (OpenPicture* top = Top(target)) {
    ++top->nesting;
    return;
  }
  // The batch was meant for the framebuffer bound now, so it has to be drawn before Bind switches
  // to another.
  Flush();
  // Serves as the clock for lastUse: only outermost pictures advance it, so pictures drawn inside
  // others do not age the caches.
  if (open_.empty()) ++pictures_;
  OpenPicture open{&target};
  // Decided once for the picture: if it begins without a context it stays in software to its end,
  // even if a context comes back meanwhile. Bind may still turn a GPU picture into a software one.
  open.software = !Live();
  open_.push_back(open);
  if (!open.software && target.width() > 0 && target.consistent()) Bind(open_.back());
}

// Does nothing for a target that is not innermost, and just counts down for a nested one. The last
// call flushes, brings the pixels home and notes what the GPU copy is still good for.
void GlesBackend::EndPicture(RenderTarget& target) {
  const Entered entered(*this);
  OpenPicture* top = Top(target);
  if (top == nullptr || --top->nesting > 0) return;
  if (!top->software && !top->abandoned && Live()) {
    Flush();
    // Saved first, because ReadBack clears the flag.
    const bool drawn = top->dirty;
    // Skipped after ReadLater or ShowOnly, which leave the target's own pixels as they were.
    if (!top->later) ReadBack(*top);
    if (auto it = targets_.find(&target); it != targets_.end()) {
      // Depth is not read back, so once it has been cleared or sent the GPU holds the newest copy.
      // The next picture of this target then starts from it instead of sending the older memory
      // over it.
      it->second.depthOnGpu = !top->needDepth;
      // Remembers which state of the memory a shown-only picture was drawn over. While the stamp
      // stays the same, Bind lets the next picture carry on from the GPU's colours; if the memory
      // has changed since, it is sent. Zero means there is nothing to carry on from.
      if (top->shownOnly && drawn) it->second.shownOverStamp = target.color.stamp();
      else if (drawn) it->second.shownOverStamp = 0;
    }
  } else if (top->abandoned) {
    batch_.clear();
    warn_("lost mid-picture", "GL context lost in the middle of a picture: that picture is dropped whole and "
                              "the target keeps its last finished one");
  }
  // `top` points into this stack and must not be used past here.
  open_.pop_back();
  if (open_.empty()) {
    // Runs only once no picture is open, so it cannot delete the buffers of one still being drawn.
    if (Live()) Sweep();
  } else if (!open_.back().software && Live()) {
    // The inner picture left its own framebuffer and viewport set; the outer one needs its own
    // back before its next draw.
    Bind(open_.back());
  }
}

// Brings the target's memory up to date in the middle of a picture, which stays open. If nothing
// was drawn since the last read, ReadBack returns at once.
void GlesBackend::Sync(RenderTarget& target) {
  const Entered entered(*this);
  OpenPicture* top = Top(target);
  if (top == nullptr || top->software || top->abandoned || !Live()) return;
  Flush();
  ReadBack(*top);
}

// Stretches the target's GPU colours over the host's surface, so the target must have been drawn
// on the GPU. It leaves the surface's framebuffer bound for drawing, so it belongs between
// pictures and not inside one.
void GlesBackend::Present(const RenderTarget& target) {
  const Entered entered(*this);
  if (!context_->hasSurface() || !Live()) return;
  auto it = targets_.find(&target);
  if (it == targets_.end()) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, it->second.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A blit obeys the scissor test, which could otherwise cut the picture.
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, it->second.width, it->second.height, 0, 0, context_->surfaceWidth(),
                    context_->surfaceHeight(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
  if (!context_->SwapSurface()) warn_("swap", "the host's surface did not take the picture (eglSwapBuffers failed)");
}

// The pixels of one picture in a pixel buffer of their own, with a fence that tells when the GPU has
// written them. Everything it holds belongs to the context it was made in: once that is gone, the
// names are only forgotten and the picture is reported lost.
class GlesBackend::PendingRead final : public PendingPicture {
 public:
  // Reads from the framebuffer bound for reading, which the caller sets. With a pixel pack buffer
  // bound, the null passed to glReadPixels is an offset into that buffer, and the call need not
  // wait for the GPU.
  PendingRead(std::shared_ptr<GlesContext> context, int width, int height)
      : context_(std::move(context)), generation_(context_->generation()), width_(width), height_(height) {
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes()), nullptr, GL_STREAM_READ);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Sends the fence on its way. ready() polls without flushing, so an unsent fence might keep it
    // false for good.
    glFlush();
  }
  ~PendingRead() override {
    if (!Alive()) return;
    glDeleteSync(fence_);
    glDeleteBuffers(1, &buffer_);
  }
  // Polls with a zero timeout and so does not block. A lost context also counts as ready: the
  // caller stops waiting and learns of the loss from Take.
  bool ready() override {
    if (!Alive()) return true;
    return glClientWaitSync(fence_, 0, 0) != GL_TIMEOUT_EXPIRED;
  }
  // Blocks until the GPU is done when called before ready() is true. Gives nullopt if the context
  // is gone or the buffer cannot be mapped. The buffer itself lives until the destructor.
  std::optional<Picture> Take() override {
    if (!Alive()) {
      Log::Warning("a picture on its way back from the GPU was lost with the GL context");
      return std::nullopt;
    }
    glClientWaitSync(fence_, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    Picture picture(width_, height_);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes()), GL_MAP_READ_BIT);
    if (mapped != nullptr) std::memcpy(picture.pixels.data(), mapped, bytes());
    if (mapped != nullptr) glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (mapped == nullptr) {
      Log::Warning("a picture could not be read back from the GPU");
      return std::nullopt;
    }
    return picture;
  }

 private:
  // Also makes the context current, which the GL calls after it depend on; a check of the flags
  // alone would not do.
  bool Alive() const { return !context_->lost() && context_->generation() == generation_ && context_->MakeCurrent(); }
  // Four bytes a pixel, with no padding between rows: 1920 × 1080 needs 8,294,400.
  std::size_t bytes() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4; }

  // Declared before generation_, whose initialiser reads it.
  std::shared_ptr<GlesContext> context_;
  std::uint64_t generation_;
  int width_, height_;
  GLuint buffer_ = 0;
  GLsync fence_ = nullptr;
};

// Starts an asynchronous read of the picture as it stands and returns null where the GPU is not
// drawing it. The call to Drawing matters even when nothing was drawn yet: it sends the target's
// memory where needed, so the read does not find undefined pixels.
std::shared_ptr<PendingPicture> GlesBackend::ReadLater(RenderTarget& target) {
  const Entered entered(*this);
  OpenPicture* top = Top(target);
  if (top == nullptr || top->software || top->abandoned || !Live() || !Drawing(target)) return nullptr;
  Flush();
  const auto it = targets_.find(&target);
  if (it == targets_.end()) return nullptr;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, it->second.framebuffer);
  auto pending = std::make_shared<PendingRead>(context_, target.width(), target.height());
  glBindFramebuffer(GL_FRAMEBUFFER, it->second.framebuffer);
  // EndPicture will not copy the pixels home as well; the target's memory stays as it was.
  top->later = true;
  ++stats_.readBacks;
  return pending;
}

// For a picture wanted on the surface and not in memory: EndPicture then skips the read-back and
// records the stamp it was drawn over. A software picture is left alone, since its memory is the
// picture.
void GlesBackend::ShowOnly(RenderTarget& target) {
  const Entered entered(*this);
  OpenPicture* top = Top(target);
  if (top == nullptr || top->software || top->abandoned || !Live()) return;
  top->later = top->shownOnly = true;
}

// Finds or makes the framebuffer and textures for a target, keyed by its address. Size and pixel
// pointer are compared too, because another target may come to stand at the same address or this
// one may get new storage.
GlesBackend::TargetBuffers& GlesBackend::BuffersFor(const RenderTarget& target) {
  TargetBuffers& b = targets_[&target];
  b.lastUse = pictures_;
  if (b.framebuffer != 0 && b.width == target.width() && b.height == target.height() &&
      b.pixels == target.color.pixels.data())
    return b;
  if (b.framebuffer == 0) {
    glGenFramebuffers(1, &b.framebuffer);
  } else {
    // Storage made by glTexStorage2D cannot be resized, so the textures are replaced while the
    // framebuffer's name is kept.
    glDeleteTextures(1, &b.color);
    glDeleteTextures(1, &b.depth);
  }
  b.width = target.width();
  b.height = target.height();
  b.pixels = target.color.pixels.data();
  // The new textures hold no picture yet. Clearing these two records makes Bind keep the upload
  // from memory.
  b.depthOnGpu = false;
  b.shownOverStamp = 0;
  glGenTextures(1, &b.color);
  glBindTexture(GL_TEXTURE_2D, b.color);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, b.width, b.height);
  glGenTextures(1, &b.depth);
  glBindTexture(GL_TEXTURE_2D, b.depth);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT32F, b.width, b.height);
  glBindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.color, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, b.depth, 0);
  return b;
}

// Binds the target's framebuffer and notes which of its contents the GPU already has. A target too
// large, or one the driver will not draw into, becomes a software picture here, before its first
// draw.
void GlesBackend::Bind(OpenPicture& open) {
  const RenderTarget& t = *open.target;
  if (t.width() > context_->maxTextureSize() || t.height() > context_->maxTextureSize()) {
    warn_(Cat("target ", t.width(), "x", t.height()),
          Cat("a ", t.width(), " x ", t.height(), " picture is larger than the GPU draws (", context_->maxTextureSize(),
              "); it is drawn in software"));
    open.software = true;
    return;
  }
  const TargetBuffers& b = BuffersFor(t);
  glBindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    warn_("framebuffer", Cat("the GPU cannot draw into a ", t.width(), " x ", t.height(), " picture; it is drawn in software"));
    open.software = true;
    return;
  }
  // What the GPU still holds from an earlier picture need not be sent again; Prepare then skips
  // that upload.
  if (b.depthOnGpu) open.needDepth = false;
  if (b.shownOverStamp != 0 && b.shownOverStamp == t.color.stamp()) open.needColor = false;
  glViewport(0, 0, t.width(), t.height());
}

// The target's memory, sent the first time the picture needs what its clear did not replace.
void GlesBackend::Prepare(OpenPicture& open) {
  const RenderTarget& t = *open.target;
  if (open.needColor || open.needDepth) {
    const TargetBuffers& b = BuffersFor(t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (open.needColor) {
      glBindTexture(GL_TEXTURE_2D, b.color);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE, t.color.pixels.data());
    }
    if (open.needDepth) {
      glBindTexture(GL_TEXTURE_2D, b.depth);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), GL_DEPTH_COMPONENT, GL_FLOAT, t.depth.data());
    }
    // From here on the GPU copy leads: sending the memory a second time would wipe out what has
    // been drawn since.
    open.needColor = open.needDepth = false;
  }
  open.dirty = true;
}

// Copies the drawn colours into the target's memory, waiting for the GPU. If the mapping fails,
// the memory and the dirty flag stay as they were. Callers flush first, or the waiting batch would
// be missing.
void GlesBackend::ReadBack(OpenPicture& open) {
  if (!open.dirty) return;
  const auto start = std::chrono::steady_clock::now();
  const double cpu = ThreadCpuSeconds();
  RenderTarget& t = *open.target;
  const std::size_t bytes = t.color.pixels.size() * sizeof(Color32);
  const auto it = targets_.find(&t);
  if (it == targets_.end()) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, it->second.framebuffer);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, pack_);
  // The buffer grows and does not shrink here, so reading targets of different sizes in turn does
  // not allocate each time.
  if (packSize_ < bytes) {
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
    packSize_ = bytes;
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Mapping for reading waits until the GPU has drawn and copied the picture. That wait shows in
  // readBackSeconds, but in readBackCpuSeconds only as far as the thread stays busy.
  const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
  if (mapped != nullptr) {
    std::memcpy(t.color.pixels.data(), mapped, bytes);
    t.color.Changed();
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    open.dirty = false;
    ++stats_.readBacks;
    stats_.readBackSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stats_.readBackCpuSeconds += ThreadCpuSeconds() - cpu;
  } else {
    warn_("map", "the picture could not be read back from the GPU; the target keeps its last finished one");
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  // Binds the framebuffer for both reading and drawing again, as draws may still follow after
  // Sync.
  glBindFramebuffer(GL_FRAMEBUFFER, it->second.framebuffer);
}

// Whether a draw into `target` goes to the GPU now (false: dropped, or drawn by the fallback).
bool GlesBackend::Drawing(RenderTarget& target) {
  if (target.width() <= 0 || target.height() <= 0 || !target.consistent()) return false;
  OpenPicture* top = Top(target);
  if (top == nullptr) {
    warn_("unopened", "a draw came outside any picture of its target; it is not drawn");
    return false;
  }
  if (top->software || top->abandoned) return false;
  // Compared directly and not through Live, which would remake the objects halfway through. What
  // was drawn so far is gone, so the picture is given up even if a new context is there already.
  if (context_->lost() || context_->generation() != generation_) {
    top->abandoned = true;
    return false;
  }
  Prepare(*top);
  return true;
}

// Only what differs from the last state set is sent: each change costs the driver a validation.
void GlesBackend::SetState(const BatchKey& key) {
  // An empty applied_ means the GL state is unknown, after a new context, a clear or a full-view
  // draw, so each setting is sent whatever its value.
  const bool all = !applied_.has_value();
  const BatchKey was = all ? BatchKey{} : *applied_;
  if (all) {
    draw_.Use();
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(uniforms_.texture, 0);
  }
  if (all || was.blend != key.blend) {
    if (key.blend) {
      glEnable(GL_BLEND);
      // Alpha has factors of its own so that coverage builds up: a source of 0.5 over 0.5 gives
      // 0.5 + 0.5 · (1 − 0.5) = 0.75. With the colour's factors it would drop to 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
    glUniform1i(uniforms_.opaque, key.blend ? 0 : 1);
  }
  // A draw that writes depth without testing it still needs the test on in GL.
  if (all || was.depthTest != key.depthTest || was.depthWrite != key.depthWrite) {
    if (key.depthTest || key.depthWrite) {
      glEnable(GL_DEPTH_TEST);
      // With the test on, a fragment at the same depth as the one before it is rejected, so the
      // earlier draw stays.
      glDepthFunc(key.depthTest ? GL_LESS : GL_ALWAYS);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(key.depthWrite ? GL_TRUE : GL_FALSE);
  }
  // Textures are bound elsewhere too (uploads), so the binding is always set; the same name again
  // costs the driver nothing.
  glBindTexture(GL_TEXTURE_2D, key.texture);
  if (all || was.filter != key.filter || was.wrap != key.wrap) glBindSampler(0, Sampler(key.filter, key.wrap));
  applied_ = key;
}

// The stream's vertex array reads one buffer through the same three attributes from its start; a
// batch is drawn from where it was written in it.
void GlesBackend::MakeStream() {
  glGenVertexArrays(1, &streamArray_);
  glBindVertexArray(streamArray_);
  // glVertexAttribPointer records the buffer bound at the time of the call, so the stream must be
  // bound before the pointers below are set.
  glBindBuffer(GL_ARRAY_BUFFER, stream_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kStreamVertices * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  streamUsed_ = 0;
}

// Draws what has been gathered, in the order it was added. An empty batch returns at once, so
// callers can flush freely before anything that has to come after it.
void GlesBackend::Flush() {
  if (batch_.empty()) return;
  SetState(batchKey_);
  // The vertices carry their placement, tint and texture rectangle already, so the uniforms are
  // set to change nothing. They are sent again only after DrawMesh has put its own values there.
  // SetState comes first because glUniform acts on the program in use.
  if (!streamUniforms_) {
    glUniformMatrix4fv(uniforms_.matrix, 1, GL_FALSE, kIdentity.data());
    glUniform4f(uniforms_.worldY, 0, 0, 0, 0);
    glUniform4f(uniforms_.tint, 1, 1, 1, 1);
    glUniform4f(uniforms_.uvTransform, 0, 0, 1, 1);
    glUniform1f(uniforms_.clipAbove, kNoClip);
    streamUniforms_ = true;
  }
  glBindVertexArray(streamArray_);
  glBindBuffer(GL_ARRAY_BUFFER, stream_);
  // The stream holds 120,000 vertices: with 90,000 used, a batch of 40,000 does not fit and starts
  // at 0 in new storage.
  if (streamUsed_ + batch_.size() > kStreamVertices) {
    // New storage; the draws already made keep reading the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kStreamVertices * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    streamUsed_ = 0;
  }
  // Batches only ever go after the ones before them in the same storage, so no draw still to run
  // reads the range written: the driver need not wait for the GPU nor copy the range aside.
  const auto offset = static_cast<GLintptr>(streamUsed_ * sizeof(Vertex));
  const auto bytes = static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex));
  void* to = glMapBufferRange(GL_ARRAY_BUFFER, offset, bytes,
                              GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
  if (to != nullptr) {
    std::memcpy(to, batch_.data(), static_cast<std::size_t>(bytes));
    glUnmapBuffer(GL_ARRAY_BUFFER);
  } else {
    // If mapping fails the same bytes go by the ordinary route, which may be slower but fills the
    // same range.
    glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, batch_.data());
  }
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(streamUsed_), static_cast<GLsizei>(batch_.size()));
  streamUsed_ += batch_.size();
  ++stats_.drawCalls;
  batch_.clear();
}

GLuint GlesBackend::Sampler(TextureFilter filter, TextureWrap wrap) const {
  // Nearest with Repeat gives 1 | 2 = 3, the last of the four made in MakeObjects.
  return samplers_[(filter == TextureFilter::Nearest ? 1 : 0) | (wrap == TextureWrap::Repeat ? 2 : 0)];
}

// One texture per picture, found by the picture's address; stamp and size tell whether the
// contents are still those uploaded. It leaves the texture bound whenever it uploads.
GLuint GlesBackend::OwnTexture(const Picture& picture) {
  Texture& t = textures_[&picture];
  t.lastUse = pictures_;
  if (t.name != 0 && t.stamp == picture.stamp() && t.width == picture.width && t.height == picture.height) return t.name;
  const int limit = context_->maxTextureSize();
  const Picture* source = &picture;
  Picture scaled;
  if (picture.width > limit || picture.height > limit) {
    // One factor for both sides keeps the proportions: with a limit of 4096, an 8192 × 1024
    // picture becomes 4096 × 512. The floor of 1 keeps a very thin picture from losing a side
    // altogether.
    const float f = static_cast<float>(limit) / static_cast<float>(std::max(picture.width, picture.height));
    scaled = ResizeBilinear(picture, std::max(1, static_cast<int>(static_cast<float>(picture.width) * f)),
                            std::max(1, static_cast<int>(static_cast<float>(picture.height) * f)));
    warn_(Cat("large ", picture.width, "x", picture.height),
          Cat("a ", picture.width, " x ", picture.height, " picture is larger than the GPU's largest texture (", limit,
              "); it is drawn scaled down to ", scaled.width, " x ", scaled.height));
    source = &scaled;
  }
  const auto start = std::chrono::steady_clock::now();
  if (t.name == 0) glGenTextures(1, &t.name);
  glBindTexture(GL_TEXTURE_2D, t.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Existing storage is rewritten in place when the size matches. A new or resized texture needs
  // glTexImage2D to allocate it, and a scaled-down picture takes that way too.
  if (t.width == picture.width && t.height == picture.height && source == &picture)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, source->width, source->height, GL_RGBA, GL_UNSIGNED_BYTE, source->pixels.data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source->width, source->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 source->pixels.data());
  t.stamp = picture.stamp();
  // The picture's own size and not the scaled one, so the check at the top recognises a scaled
  // picture next time.
  t.width = picture.width;
  t.height = picture.height;
  ++stats_.textureUploads;
  stats_.textureUploadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return t.name;
}

// Chooses the texture for a draw and the rectangle its coordinates are mapped into. It may flush
// the batch, so it has to be called before the batch's key is changed.
std::optional<GlesBackend::Sampled> GlesBackend::Sample(const Picture* picture, const DrawState& state, bool uvInUnit) {
  // An unset or broken picture samples as white, as in software: the atlas's white corner.
  if (picture == nullptr || !detail::Sampleable(*picture)) {
    const Vector2 w = atlas_.WhiteUv();
    // A rectangle of no width or height sends all coordinates to the one white point.
    return Sampled{atlas_.firstPage(), true, {w.x, w.y, 0, 0}};
  }
  // An atlas entry has other pictures around it, so coordinates that repeat or leave 0..1 would
  // read a neighbour. Such draws get a texture of their own.
  if (uvInUnit && state.wrap == TextureWrap::Clamp && TextureAtlas::Fits(*picture)) {
    auto place = atlas_.Find(*picture);
    if (!place) {
      // The atlas is full. The waiting vertices point at places that Reset gives away, so they are
      // drawn before it; then the picture is looked for once more in the emptied atlas.
      Flush();
      atlas_.Reset();
      place = atlas_.Find(*picture);
    }
    if (place) return Sampled{place->texture, true, place->uv};
  }
  return Sampled{OwnTexture(*picture), false, Rect::Unit()};
}

// Adds a polygon to the batch as plain triangles. Callers must have had true from Drawing, so that
// the target's old contents are in place before the batch is drawn.
void GlesBackend::Append(const ClipVertex* corners, int count, const DrawState& state) {
  // Most of a guided view's labels lie behind or beside the visitor: dropped here, they cost neither
  // a texture look-up nor the driver's vertex work, which runs on this thread.
  if (count < 3 || OutsideView(corners, count)) return;
  bool unit = true;
  for (int i = 0; i < count; ++i) {
    // One corner that is not finite drops the whole polygon.
    if (!Finite(corners[i].position)) return;
    unit = unit && InUnit(corners[i].uv);
  }
  const auto sampled = Sample(state.texture, state, unit);
  if (!sampled) return;
  // Atlas entries are bordered for bilinear reads; a white corner reads the same either way.
  const BatchKey key{sampled->texture, state.filter, sampled->atlas ? TextureWrap::Clamp : state.wrap,
                     state.blend, state.depthTest, state.depthWrite};
  // A polygon of n corners adds 3 · (n − 2) vertices. With 59,997 waiting, a quad's 6 would pass
  // 60,000, so the batch goes out first. The key is replaced after that, because Flush draws with
  // the old one.
  if (!(key == batchKey_) || batch_.size() + 3u * static_cast<std::size_t>(count - 2) > kBatchVertices) Flush();
  batchKey_ = key;
  const Rect& r = sampled->uv;
  // Tint and texture rectangle are worked into each vertex, so draws with different tints, or
  // different pictures on one atlas page, can share a batch.
  auto vertex = [&](const ClipVertex& c) {
    const Color k{c.color.r * state.tint.r, c.color.g * state.tint.g, c.color.b * state.tint.b, c.color.a * state.tint.a};
    return Vertex{c.position.x, c.position.y, c.position.z, c.position.w, r.x + c.uv.x * r.width, r.y + c.uv.y * r.height,
                  k.r, k.g, k.b, k.a};
  };
  const Vertex first = vertex(corners[0]);
  Vertex previous = vertex(corners[1]);
  // A fan around the first corner: a quad 0 1 2 3 becomes 0 1 2 and 0 2 3. This covers the polygon
  // properly when it is convex and its corners run around the edge.
  for (int i = 2; i < count; ++i) {
    const Vertex next = vertex(corners[i]);
    batch_.push_back(first);
    batch_.push_back(previous);
    batch_.push_back(next);
    previous = next;
  }
}

// The software check comes before Drawing, which answers false for a software picture too and
// would make the triangle vanish.
void GlesBackend::DrawTriangle(RenderTarget& target, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                               const DrawState& state) {
  const Entered entered(*this);
  OpenPicture* top = Top(target);
  if (top != nullptr && top->software) return fallback_.DrawTriangle(target, a, b, c, state);
  if (!Drawing(target)) return;
  const ClipVertex corners[3] = {a, b, c};
  Append(corners, 3, state);
}

void GlesBackend::DrawPolygon(RenderTarget& target, const ClipPolygon& polygon, const DrawState& state) {
  const Entered entered(*this);
  OpenPicture* top = Top(target);
  if (top != nullptr && top->software) return fallback_.DrawPolygon(target, polygon, state);
  if (!Drawing(target)) return;
  // The count is held to the array's capacity; fewer than three corners are dropped by Append.
  Append(polygon.vertices.data(), std::min(polygon.count, ClipPolygon::kCapacity), state);
}

void GlesBackend::DrawQuad(const Projection& projection, RenderTarget& target, const Vector3 worldCorners[4],
                           Color color, const Picture* texture, Rect uv, bool depthTest) {
  const Entered entered(*this);
  Vector4 clip[4];
  // Corners go to clip space here, before the choice between GPU and software, which DrawPolygon
  // makes.
  for (int i = 0; i < 4; ++i) clip[i] = projection.ToClip(worldCorners[i]);
  if (OutsideView(clip, 4)) return;  // before the polygon is even made: most labels are out of view
  DrawPolygon(target, QuadPolygon(clip, uv), QuadState(texture, color, depthTest));
}

void GlesBackend::DrawScreenQuad(RenderTarget& target, const Vector2 screenCorners[4], Color color,
                                 const Picture* texture, Rect uv) {
  const Entered entered(*this);
  if (target.width() <= 0 || target.height() <= 0) return;
  const float w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
  Vector4 clip[4];
  // Pixels to clip space: on a target 800 wide, x = 200 gives 200 / 800 · 2 − 1 = −0.5. With w = 1
  // there is no perspective, and the quad is drawn without a depth test.
  for (int i = 0; i < 4; ++i) clip[i] = {screenCorners[i].x / w * 2.0f - 1.0f, screenCorners[i].y / h * 2.0f - 1.0f, 0.0f, 1.0f};
  if (OutsideView(clip, 4)) return;
  DrawPolygon(target, QuadPolygon(clip, uv), QuadState(texture, color, false));
}

// False asks the caller to draw the mesh in software. True means the mesh has been dealt with,
// which includes being dropped because Drawing refused it.
bool GlesBackend::DrawMesh(RenderTarget& target, const MeshDraw& draw) {
  const Entered entered(*this);
  OpenPicture* top = Top(target);
  if (top != nullptr && top->software) return false;
  if (!Drawing(target)) return true;
  const Mesh& m = *draw.mesh;
  // A mesh with a clip height cannot be streamed: batched vertices no longer know their world
  // height, and Flush sends zeros for it.
  if (draw.clipAbove == nullptr && m.vertices.size() <= kStreamedMeshVertices) {
    StreamMesh(draw);
    return true;
  }
  MeshBuffers& b = meshes_[&m];
  const std::uint64_t hash = HashMesh(m);
  // The hash catches edits. The weak pointer catches a different mesh that now stands at the
  // address of one destroyed earlier.
  if (b.vertices == 0 || b.hash != hash || b.mesh.lock() != draw.mesh) {
    const std::size_t n = m.vertices.size();
    std::vector<Vertex> vertices(n);
    for (std::size_t i = 0; i < n; ++i) {
      // Coordinates or colours that do not match the vertex count are ignored as a whole, giving
      // (0, 0) and white.
      const Vector2 uv = m.uv.size() == n ? m.uv[i] : Vector2{};
      const Color c = m.colors.size() == n ? m.colors[i] : Color::White();
      vertices[i] = {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, 1, uv.x, uv.y, c.r, c.g, c.b, c.a};
    }
    // What software drawing skips is left out here: indices out of range, corners that are not finite.
    auto usable = [&](int i) {
      if (i < 0 || static_cast<std::size_t>(i) >= n) return false;
      const Vector3& p = m.vertices[static_cast<std::size_t>(i)];
      return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };
    std::vector<GLuint> indices;
    // Indices left over at the end are skipped: with 7 indices, k takes 0 and 3 and the last one
    // is not used.
    for (std::size_t k = 0; k + 2 < m.triangles.size(); k += 3)
      if (usable(m.triangles[k]) && usable(m.triangles[k + 1]) && usable(m.triangles[k + 2]))
        for (int j = 0; j < 3; ++j) indices.push_back(static_cast<GLuint>(m.triangles[k + static_cast<std::size_t>(j)]));
    if (b.vertices == 0) {
      glGenBuffers(1, &b.vertices);
      glGenBuffers(1, &b.indices);
    }
    // The index buffer binding is stored in the bound vertex array, so this array must be bound
    // first; otherwise the binding would go into whichever one was left bound.
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    b.count = static_cast<GLsizei>(indices.size());
    b.hash = hash;
    b.mesh = draw.mesh;
    ++stats_.meshUploads;
  }
  // No usable triangle. The entry stays with its hash, so the mesh is not rebuilt at the next
  // draw.
  if (b.count == 0) return true;
  // Earlier draws wait in the batch: they must come first to keep the drawing order, and before
  // the uniforms below replace theirs.
  Flush();
  const DrawState& state = draw.state;
  const bool textured = state.texture != nullptr && detail::Sampleable(*state.texture);
  const auto sampled = Sample(textured ? state.texture : nullptr, state, false);
  SetState({sampled->texture, state.filter, sampled->atlas ? TextureWrap::Clamp : state.wrap, state.blend,
            state.depthTest, state.depthWrite});
  const std::array<float, 16> matrix = MeshMatrix(draw.world, draw.projection);
  glUniformMatrix4fv(uniforms_.matrix, 1, GL_FALSE, matrix.data());
  const WorldMatrix& w = draw.world;
  // The dot product of these four with a local position (x, y, z, 1) is that point's world height.
  glUniform4f(uniforms_.worldY, w.axisX.y, w.axisY.y, w.axisZ.y, w.origin.y);
  glUniform4f(uniforms_.tint, state.tint.r, state.tint.g, state.tint.b, state.tint.a);
  const Rect& r = sampled->uv;
  glUniform4f(uniforms_.uvTransform, r.x, r.y, r.width, r.height);
  glUniform1f(uniforms_.clipAbove, draw.clipAbove != nullptr ? *draw.clipAbove : kNoClip);
  // The uniforms now hold this mesh's placement, so the next Flush has to send its own.
  streamUniforms_ = false;
  // One vertex array serves all buffered meshes, so the pointers are set for each draw. The
  // attributes are enabled again because DrawFullView turns them off in this array.
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  return true;
}

// A mesh of a few corners costs the driver more as a draw of its own, with its placement in
// uniforms, than its corners cost here: placed on this thread, it joins the batch under way.
void GlesBackend::StreamMesh(const MeshDraw& draw) {
  // The mesh must have at most kStreamedMeshVertices vertices, as the array below has a fixed
  // size; DrawMesh checks this.
  const Mesh& m = *draw.mesh;
  const std::size_t n = m.vertices.size();
  std::array<ClipVertex, kStreamedMeshVertices> clip;
  for (std::size_t i = 0; i < n; ++i)
    clip[i] = {draw.projection.ToClip(draw.world.Point(m.vertices[i])), m.uv.size() == n ? m.uv[i] : Vector2{},
               m.colors.size() == n ? m.colors[i] : Color::White()};
  DrawState state = draw.state;
  if (state.texture != nullptr && !detail::Sampleable(*state.texture)) state.texture = nullptr;
  for (std::size_t k = 0; k + 2 < m.triangles.size(); k += 3) {
    ClipVertex corners[3];
    bool usable = true;
    for (std::size_t j = 0; j < 3 && usable; ++j) {
      const int i = m.triangles[k + j];
      // An index out of range drops its triangle. Corners that are not finite are left to Append.
      usable = i >= 0 && static_cast<std::size_t>(i) < n;
      if (usable) corners[j] = clip[static_cast<std::size_t>(i)];
    }
    if (usable) Append(corners, 3, state);
  }
}

// Draws one triangle without any vertex data, so the program has to place its three corners
// itself. Depth is neither tested nor written, which keeps the depth just cleared.
void GlesBackend::DrawFullView(const GlesProgram& program) {
  // State is set here without SetState, so its record no longer holds.
  applied_.reset();
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  program.Use();
  glBindVertexArray(vertexArray_);
  glDisableVertexAttribArray(0);
  glDisableVertexAttribArray(1);
  glDisableVertexAttribArray(2);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void GlesBackend::Clear(const Camera& camera, const std::optional<Projection>& projection, RenderTarget& target) {
  const Entered entered(*this);
  OpenPicture* top = Top(target);
  if (top != nullptr && top->software) return fallback_.Clear(camera, projection, target);
  const CameraClearFlags flags = camera.clearFlags;
  if (flags == CameraClearFlags::Nothing || top == nullptr) return;
  if (target.width() <= 0 || !target.consistent() || top->abandoned) return;
  // What was drawn before the clear must not land on top of it.
  Flush();
  // Depth is replaced whole, so its memory need not be sent; colour is, unless it is replaced too.
  top->needDepth = false;
  if (flags != CameraClearFlags::Depth) top->needColor = false;
  // Comes after the two flags are lowered, because Drawing sends to the GPU whatever they still
  // ask for.
  if (!Drawing(target)) return;
  applied_.reset();
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the depth mask; left off by an earlier draw, it would keep the old depth.
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClear(GL_DEPTH_BUFFER_BIT);
  if (flags == CameraClearFlags::Depth) return;
  // Without a projection there is no view direction to colour the sky by, so the background colour
  // is used instead.
  if (flags == CameraClearFlags::Skybox && projection) {
    if (const Picture* image = CameraBackgroundImage(camera)) {
      const GLuint texture = OwnTexture(*image);
      const float w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
      // The larger ratio makes the image cover the target, cut evenly on both sides. A 400 × 300
      // image on 800 × 800 gets scale 2.667: 300 × 300 of its pixels show, starting at (50, 0).
      const float scale = std::max(w / static_cast<float>(image->width), h / static_cast<float>(image->height));
      cameraImage_.Use();
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, texture);
      glBindSampler(0, Sampler(TextureFilter::Nearest, TextureWrap::Clamp));
      glUniform1i(cameraImage_.Uniform("uImage"), 0);
      glUniform2f(cameraImage_.Uniform("uOrigin"), (static_cast<float>(image->width) - w / scale) / 2,
                  (static_cast<float>(image->height) - h / scale) / 2);
      glUniform1f(cameraImage_.Uniform("uScale"), scale);
      glUniform2i(cameraImage_.Uniform("uImageSize"), image->width, image->height);
      DrawFullView(cameraImage_);
      return;
    }
    const Projection& p = *projection;
    sky_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, skyTable_);
    // Takes off the sampler of earlier draws, so that the table's own nearest filter applies.
    glBindSampler(0, 0);
    glUniform1i(sky_.Uniform("uSky"), 0);
    glUniform2f(sky_.Uniform("uSize"), static_cast<float>(target.width()), static_cast<float>(target.height()));
    glUniform2f(sky_.Uniform("uHalf"), p.halfWidth, p.halfHeight);
    const bool finite = std::isfinite(p.forward.y);
    // Only the vertical parts of the camera's axes are sent, since the sky's colour depends on a
    // single number from −1 to 1.
    glUniform3f(sky_.Uniform("uElevation"), p.right.y, p.up.y, finite ? p.forward.y : 0.0f);
    glUniform1i(sky_.Uniform("uOrthographic"), p.orthographic ? 1 : 0);
    DrawFullView(sky_);
    return;
  }
  // Rounded to bytes first, so the GPU's clear gives the same bytes as Color32 holds.
  const Color32 c = ToColor32(camera.backgroundColor);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Lets go of what is no longer needed; the context must be current. Textures and targets go after
// more than 240 outermost pictures without use, and one used again later is simply made anew.
void GlesBackend::Sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (pictures_ - it->second.lastUse > kKeepPictures) {
      glDeleteTextures(1, &it->second.name);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // Buffers of a mesh go when the mesh itself is destroyed, however long it has been since the
    // last draw.
    if (it->second.mesh.expired()) {
      glDeleteBuffers(1, &it->second.vertices);
      glDeleteBuffers(1, &it->second.indices);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    if (pictures_ - it->second.lastUse > kKeepPictures) {
      glDeleteFramebuffers(1, &it->second.framebuffer);
      glDeleteTextures(1, &it->second.color);
      glDeleteTextures(1, &it->second.depth);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace lotus
