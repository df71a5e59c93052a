#pragma once
// The renderer on a GPU: OpenGL ES 3.0 through the module's GlesContext.
//
// Everything it holds on the GPU is a cache of the scene's data, remade when the context changes:
// - each render target is a framebuffer (colour texture and 32-bit float depth texture); the target's
//   buffers in memory stay the truth between pictures: a picture starts from them unless its clear
//   replaces them, and its end reads the colour back through a pixel buffer;
// - each mesh has a vertex and an index buffer, made when first drawn and again only when its contents
//   change (a hash of its arrays tells); a mesh of a few vertices (a quad) is placed on the CPU and
//   drawn with the batches instead, as a draw of its own would cost the driver more than its corners;
// - small pictures (glyphs, icons) sit in a TextureAtlas; larger ones have textures of their own, sent
//   again when their pixels change (a new stamp tells); a picture larger than the GPU takes is scaled down, with a log line;
// - quads and polygons with the same texture, filter and depth and blend state are drawn together, in
//   the order they came, so a screen of labels takes a few draw calls; what lies wholly outside the
//   view is dropped before it is batched.
// Depth and blending follow the software rasteriser (Rasterizer.h): depth 0 near to 1 far, strictly
// nearer wins; source-over for colour and alpha; opaque drawing writes alpha 1.
// While the context is lost, pictures are drawn by the software rasteriser instead; a context lost in
// the middle of a picture drops that picture whole, and the target keeps its last finished one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderBackend.h"
#include "platform/render/SoftwareBackend.h"
#include "platform/render/gles/GlesContext.h"
#include "platform/render/gles/GlesProgram.h"
#include "platform/render/gles/TextureAtlas.h"

namespace lotus {

class GlesBackend final : public RenderBackend {
 public:
  struct Options {
    // Replaces the draw program's fragment shader (to see how a driver's refusal is handled).
    std::string drawFragmentSource;
  };
  struct Stats {
    std::uint64_t drawCalls = 0;
    std::uint64_t textureUploads = 0;  // own textures, first or changed
    std::uint64_t atlasUploads = 0;
    std::uint64_t meshUploads = 0;
    std::uint64_t readBacks = 0;
    double readBackSeconds = 0;     // waiting for the GPU's pictures to come back, wall time
    double readBackCpuSeconds = 0;  // of which this thread's processor time (the copy out)
    // Wall time the calling thread spent inside the backend's calls (read-backs included): what
    // handing the pictures to the GPU costs it, apart from the scene's own work around them.
    double submitSeconds = 0;
    double textureUploadSeconds = 0;  // of which sending own textures' pixels, wall time
    std::uint64_t contexts = 0;  // contexts whose objects were made
    std::size_t textures = 0, meshes = 0, targets = 0;  // held now
  };

  // Null, with the reason (the driver's message for a shader) in `error`, when the context cannot
  // run the backend's programs.
  static std::unique_ptr<GlesBackend> Create(std::shared_ptr<GlesContext> context, std::string* error,
                                             const Options& options = {});
  ~GlesBackend() override;

  const char* name() const override { return "gles"; }
  GlesContext& context() { return *context_; }
  Stats stats() const;

  void BeginPicture(RenderTarget& target) override;
  void EndPicture(RenderTarget& target) override;
  void Sync(RenderTarget& target) override;
  std::shared_ptr<PendingPicture> ReadLater(RenderTarget& target) override;
  void ShowOnly(RenderTarget& target) override;
  // Shows the target on the host's surface, if there is one.
  void Present(const RenderTarget& target) override;
  bool presents() const override { return context_->hasSurface(); }
  void LeaveThread() override;

  void Clear(const Camera& camera, const std::optional<Projection>& projection, RenderTarget& target) override;
  void DrawTriangle(RenderTarget& target, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                    const DrawState& state) override;
  void DrawPolygon(RenderTarget& target, const ClipPolygon& polygon, const DrawState& state) override;
  bool DrawMesh(RenderTarget& target, const MeshDraw& draw) override;
  void DrawQuad(const Projection& projection, RenderTarget& target, const Vector3 worldCorners[4], Color color,
                const Picture* texture, Rect uv, bool depthTest) override;
  void DrawScreenQuad(RenderTarget& target, const Vector2 screenCorners[4], Color color, const Picture* texture,
                      Rect uv) override;
  std::uint64_t drawCalls() const override { return stats_.drawCalls; }

 private:
  class Entered;
  // Meshes of at most this many vertices (a quad's four) are drawn from the stream with the batches,
  // placed on the CPU; larger ones keep buffers of their own.
  static constexpr std::size_t kStreamedMeshVertices = 8;
  struct Vertex {
    float x, y, z, w, u, v, r, g, b, a;
  };
  struct BatchKey {
    GLuint texture = 0;
    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Clamp;
    bool blend = false, depthTest = true, depthWrite = true;
    bool operator==(const BatchKey&) const = default;
  };
  struct TargetBuffers {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    const void* pixels = nullptr;  // the target's colour buffer these were last read into
    bool depthOnGpu = false;       // the newest depth is here, not in the target's memory
    // The newest colour is here, not in the target's memory, while that memory still has this stamp:
    // the last picture was only shown.
    std::uint64_t shownOverStamp = 0;
    std::uint64_t lastUse = 0;
  };
  struct OpenPicture {
    RenderTarget* target;
    int nesting = 1;
    bool software = false;   // drawn by the fallback: the context was lost when it opened
    bool abandoned = false;  // the context went in the middle
    bool needColor = true, needDepth = true;  // the target's memory is still to be sent
    bool dirty = false;      // drawn since the colour was last read back
    bool later = false;      // its pixels go through a PendingPicture
    bool shownOnly = false;  // its pixels are not read back at all (ShowOnly)
  };
  struct Texture {
    GLuint name = 0;
    std::uint64_t stamp = 0;  // of the pixels it holds
    int width = 0, height = 0;
    std::uint64_t lastUse = 0;
  };
  struct MeshBuffers {
    std::weak_ptr<Mesh> mesh;
    GLuint vertices = 0, indices = 0;
    GLsizei count = 0;
    std::uint64_t hash = 0;
  };
  struct Sampled {
    GLuint texture;
    bool atlas;
    Rect uv;  // where the picture's 0..1 lands in that texture
  };

  class PendingRead;
  GlesBackend(std::shared_ptr<GlesContext> context, Options options);
  bool MakeObjects(std::string* error);
  void ForgetObjects();
  void DeleteObjects();
  bool Live();
  OpenPicture* Top(const RenderTarget& target);
  bool Drawing(RenderTarget& target);
  void Bind(OpenPicture& open);
  void Prepare(OpenPicture& open);
  TargetBuffers& BuffersFor(const RenderTarget& target);
  void ReadBack(OpenPicture& open);
  void Flush();
  void SetState(const BatchKey& key);
  void MakeStream();
  void DrawFullView(const GlesProgram& program);
  void StreamMesh(const MeshDraw& draw);
  void Append(const ClipVertex* corners, int count, const DrawState& state);
  std::optional<Sampled> Sample(const Picture* picture, const DrawState& state, bool uvInUnit);
  GLuint OwnTexture(const Picture& picture);
  GLuint Sampler(TextureFilter filter, TextureWrap wrap) const;
  void Sweep();

  std::shared_ptr<GlesContext> context_;
  Options options_;
  std::uint64_t generation_ = 0;
  GlesProgram draw_, sky_, cameraImage_;
  struct DrawUniforms {
    GLint matrix = -1, worldY = -1, tint = -1, uvTransform = -1, clipAbove = -1, texture = -1, opaque = -1;
  };
  DrawUniforms uniforms_;
  GLuint vertexArray_ = 0, streamArray_ = 0, stream_ = 0, pack_ = 0, skyTable_ = 0;
  std::size_t streamUsed_ = 0;  // vertices written into the stream buffer's current storage
  std::optional<BatchKey> applied_;     // the GL state last set for drawing, none when unknown
  bool streamUniforms_ = false;         // the draw program's uniforms hold the stream's values
  GLuint samplers_[4] = {};
  std::size_t packSize_ = 0;
  TextureAtlas atlas_;
  std::unordered_map<const RenderTarget*, TargetBuffers> targets_;
  std::unordered_map<const Picture*, Texture> textures_;
  std::unordered_map<const Mesh*, MeshBuffers> meshes_;
  std::vector<OpenPicture> open_;
  std::vector<Vertex> batch_;
  BatchKey batchKey_;
  std::uint64_t pictures_ = 0;
  Stats stats_;
  int entered_ = 0;  // calls of the backend under way on this thread (they nest)
  Rasterizer fallbackRasterizer_;
  SoftwareBackend fallback_{fallbackRasterizer_};
};

}  // namespace lotus
