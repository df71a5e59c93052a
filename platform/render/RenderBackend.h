#pragma once
// What draws the pixels under the renderer: the software rasteriser (SoftwareBackend.h) or a GPU
// (gles/GlesBackend.h). Renderers, painters and the RenderService draw only through this, so a scene
// does not know which one runs.
//
// A picture is opened on a target (BeginPicture), drawn, and closed (EndPicture); pictures on one
// target nest, and only the outermost close makes the target's colour the finished picture in memory.
// A backend that draws elsewhere keeps the target's own buffers authoritative outside its pictures:
// what is in them when a picture opens is what the picture starts from, unless the camera's clear
// replaces it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/ClipPolygon.h"
#include "platform/render/Projection.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/Rect.h"
#include "platform/render/RenderTarget.h"

namespace lotus {

class Camera;
struct Mesh;
struct WorldMatrix;

// A mesh drawn whole with one object's placement: what a backend that keeps meshes in buffers takes
// instead of triangles. `clipAbove`: nothing above that world height is drawn (Material.h).
struct MeshDraw {
  const std::shared_ptr<Mesh>& mesh;
  const WorldMatrix& world;
  const Projection& projection;
  const DrawState& state;
  const float* clipAbove = nullptr;
};

// A picture coming back from a backend that draws elsewhere, so that the frame need not wait for it.
class PendingPicture {
 public:
  virtual ~PendingPicture() = default;
  // Whether Take answers now without waiting.
  virtual bool ready() = 0;
  // The picture; nullopt, logged, when it was lost on the way (with the GPU's context).
  virtual std::optional<Picture> Take() = 0;
};

// A quad's four clip-space corners (bottom left, top left, top right, bottom right) showing `uv`.
ClipPolygon QuadPolygon(const Vector4 clip[4], Rect uv);
// How the UI layer's quads draw: tinted, blended, never writing depth.
DrawState QuadState(const Picture* texture, Color color, bool depthTest);

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* name() const = 0;

  virtual void BeginPicture(RenderTarget& target) {}
  virtual void EndPicture(RenderTarget& target) {}
  // Brings the target's colour in memory up to date inside an open picture, for a hook that reads it
  // before the picture is closed.
  virtual void Sync(RenderTarget& target) {}
  // Inside an open picture on `target`: its pixels are to come through the returned object, and the
  // picture's close will not wait for them (the target's colour in memory is then left as it was).
  // Null where the colour is complete in memory when the picture closes.
  virtual std::shared_ptr<PendingPicture> ReadLater(RenderTarget& target) { return nullptr; }
  // Inside an open picture on `target`: nobody reads its pixels, they are only shown (Present), so its
  // close need not bring them back; the target's colour in memory is then left as it was, and a later
  // picture on it starts from this one as long as nobody has written that memory since.
  virtual void ShowOnly(RenderTarget& target) {}
  // The screen's finished picture, for a backend that shows it on a surface of the host's.
  virtual void Present(const RenderTarget& target) {}
  // Whether the screen is to be drawn every frame (a surface shows it), asked for or not.
  virtual bool presents() const { return false; }
  // The module's turn on this thread ends: what binds the backend to it (a GL context current on it)
  // is let go, so that the next frame may run on another thread.
  virtual void LeaveThread() {}

  // The camera's clear (CameraClear.h).
  virtual void Clear(const Camera& camera, const std::optional<Projection>& projection, RenderTarget& target) = 0;
  virtual void DrawTriangle(RenderTarget& target, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                            const DrawState& state) = 0;
  virtual void DrawPolygon(RenderTarget& target, const ClipPolygon& polygon, const DrawState& state) = 0;
  // False: this backend does not keep meshes, and the caller draws the triangles itself.
  virtual bool DrawMesh(RenderTarget& target, const MeshDraw& draw) { return false; }

  // The UI layer's quads, as Rasterizer.h describes them.
  virtual void DrawQuad(const Projection& projection, RenderTarget& target, const Vector3 worldCorners[4], Color color,
                        const Picture* texture, Rect uv, bool depthTest) = 0;
  virtual void DrawScreenQuad(RenderTarget& target, const Vector2 screenCorners[4], Color color,
                              const Picture* texture, Rect uv) = 0;

  // Draw calls handed to the device since this backend was made (the software one counts its draws).
  virtual std::uint64_t drawCalls() const = 0;

 protected:
  WarnOnce warn_;
};

}  // namespace lotus
