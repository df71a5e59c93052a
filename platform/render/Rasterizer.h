#pragma once
// The software rasteriser: triangles in clip space into a render target, one thread, same pixels on
// every run.
//
// Coverage: vertices snap to 1/256 pixel and coverage is decided at pixel centres with exact integer
// edge functions and a top-left rule, so triangles that share an edge never both (and never neither)
// cover a pixel on it — a translucent quad made of two triangles has no seam. There is no back-face
// culling: every triangle is seen from both sides.
// Interpolation: perspective-correct for texture coordinates and colours; depth (clip z / w) is
// interpolated linearly in screen space, where it is linear.
// Colour: vertex colour × tint × texel. Opaque drawing writes the colour with alpha 1; blending does
// source-over (rgb = src·a + dst·(1 − a), alpha = a + dst·(1 − a)).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/CameraClear.h"
#include "platform/render/ClipPolygon.h"
#include "platform/render/FirstLayer.h"
#include "platform/render/Material.h"
#include "platform/render/PictureAlpha.h"
#include "platform/render/Projection.h"
#include "platform/render/Rect.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SpanRecording.h"
#include "platform/core/WarnOnce.h"

namespace lotus {

class Camera;

namespace detail {
struct BlitColumns;
struct BlitColumnsDeleter {
  void operator()(BlitColumns* columns) const;
};
}  // namespace detail

// How one draw treats the target.
struct DrawState {
  const Picture* texture = nullptr;  // none: untextured
  TextureFilter filter = TextureFilter::Bilinear;
  TextureWrap wrap = TextureWrap::Clamp;
  Color tint = Color::White();
  bool depthTest = true;   // draw only in front of what is there (strictly nearer)
  bool depthWrite = true;  // record this draw's depth
  bool blend = false;      // alpha blending

  // Opaque materials test and write depth; transparent ones test, blend and do not write.
  static DrawState For(const Material& material);
};

class Rasterizer {
 public:
  // Clips against the view volume (see ClipPolygon.h) and fills what is left. Targets that are empty
  // or whose buffers disagree in size are left alone.
  void DrawTriangle(RenderTarget& target, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                    const DrawState& state);
  // A convex polygon in clip space, clipped as one piece (for quads: no split along the diagonal
  // before clipping).
  void DrawPolygon(RenderTarget& target, const ClipPolygon& polygon, const DrawState& state);

  // For the UI layer. A world-space quad seen by `camera` in `target` (its corners bottom left, top
  // left, top right, bottom right; `uv` is the part of the texture it shows, bottom-left origin). It
  // always blends and never writes depth; `depthTest` decides whether 3D things in front hide it.
  void DrawQuad(const Camera& camera, RenderTarget& target, const Vector3 worldCorners[4], Color color,
                const Picture* texture, Rect uv, bool depthTest);
  void DrawQuad(const Projection& projection, RenderTarget& target, const Vector3 worldCorners[4], Color color,
                const Picture* texture, Rect uv, bool depthTest);
  // A quad given in target pixels (origin bottom left, corners in the same order), blended over
  // everything, with no depth.
  void DrawScreenQuad(RenderTarget& target, const Vector2 screenCorners[4], Color color, const Picture* texture,
                      Rect uv);

  // A camera's colour clear of `target` that waits for the first draw into it: a draw that writes
  // every pixel with an opaque colour (a screen-filling rectangle of an opaque picture or colour,
  // without depth test) leaves it out, any other draw into it or from it fills it first, and so does
  // Flush(). A later clear of another target fills this one first; one of the same target takes its
  // place, and so does a flat opaque colour drawn over every pixel without depth. Kept only within a
  // picture: the backend flushes it when the target's picture closes.
  void DeferClear(RenderTarget& target, ColorClear clear);
  void Flush();
  void Flush(const RenderTarget& target) {
    if (clearTarget_ == &target) Flush();
  }

  // Pixels written since this rasteriser was made; for tests and measurements. A flat colour over
  // every pixel taken as the waiting clear counts as written.
  std::uint64_t pixelsWritten() const { return pixelsWritten_; }
  // Colour clears left out under a draw that covered them.
  std::uint64_t clearsLeftOut() const { return clearsLeftOut_; }
  // Pictures over every pixel copied from the kept layer (FirstLayer.h) rather than drawn.
  std::uint64_t layersCopied() const { return layersCopied_; }
  // Blended triangles of a picture clear in every texel, left out since they would write nothing.
  std::uint64_t clearDrawsLeftOut() const { return clearDrawsLeftOut_; }
  // What the blit's span recordings hold (SpanRecording.h), at most kKeptSpanBytes.
  std::size_t keptSpanBytes() const;
  static constexpr std::size_t kKeptSpanBytes = detail::SpanRecordings::kBoundBytes;

  // The shortcuts (one 1/w per span where it is constant, one texel row per span where v is, a table
  // or a fill for a flat colour) give the same bytes as the per-pixel work; switched off, every pixel
  // takes that work, which is how tests compare the two.
  bool shortcuts = true;

 private:
  struct Corner;
  void FillTriangle(RenderTarget& target, const Corner& a, const Corner& b, const Corner& c, const DrawState& state);
  bool Usable(const RenderTarget& target);
  static void MarkDepthWritten(RenderTarget& target, const Corner* corners, int count);
  static void SnapFacing(const Corner& origin, std::int64_t rows, std::int64_t cols, const Picture* texture,
                         double gx[], double gy[]);

  // Whether the draw was taken as the waiting clear (and so is done).
  bool SettleClear(RenderTarget& target, const ClipPolygon& polygon, const DrawState& state);
  bool TakeAsClear(RenderTarget& target, const ClipPolygon& polygon, const DrawState& state);
  bool TakeKeptLayer(RenderTarget& target, const ClipPolygon& polygon, const DrawState& state);

  std::uint64_t pixelsWritten_ = 0;
  std::uint64_t clearsLeftOut_ = 0;
  std::uint64_t clearDrawsLeftOut_ = 0;
  std::uint64_t layersCopied_ = 0;
  PictureAlpha alpha_;
  FirstLayer layer_;
  std::vector<std::uint8_t> capture_;  // the key of the layer DrawPolygon is to keep once drawn
  // Scratch: a triangle drawn, and a polygon that reaches out of the view clipped, kept since making
  // one costs more than a small triangle's setup.
  ClipPolygon triangle_, clipped_, clipScratch_;
  RenderTarget* clearTarget_ = nullptr;  // the target of the waiting clear, within one picture
  ColorClear clear_;
  WarnOnce warn_;
  std::unique_ptr<detail::BlitColumns, detail::BlitColumnsDeleter> blit_;  // scratch, kept from draw to draw
};

}  // namespace lotus
