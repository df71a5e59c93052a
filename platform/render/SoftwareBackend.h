#pragma once
// The software rasteriser as a backend: every draw goes straight into the target's buffers, so a
// picture needs no opening, closing or syncing.
#include <vector>

#include "platform/render/RenderBackend.h"

namespace lotus {

class SoftwareBackend final : public RenderBackend {
 public:
  explicit SoftwareBackend(Rasterizer& rasterizer) : rasterizer_(rasterizer) {}
  ~SoftwareBackend() override { rasterizer_.Flush(); }  // no clear waits on a backend that is gone
  SoftwareBackend(const SoftwareBackend&) = delete;
  SoftwareBackend& operator=(const SoftwareBackend&) = delete;
  const char* name() const override { return "software"; }

  // Pictures nest (the screen's holds each camera's); a target's colour clear waits for the first draw
  // (Rasterizer::DeferClear) until the last open picture of that target closes, or its pixels are read.
  void BeginPicture(RenderTarget& target) override { open_.push_back(&target); }
  void EndPicture(RenderTarget& target) override;
  void Sync(RenderTarget& target) override { rasterizer_.Flush(); }
  std::shared_ptr<PendingPicture> ReadLater(RenderTarget& target) override {
    rasterizer_.Flush();
    return nullptr;
  }
  void Present(const RenderTarget& target) override { rasterizer_.Flush(); }
  void Clear(const Camera& camera, const std::optional<Projection>& projection, RenderTarget& target) override;
  void DrawTriangle(RenderTarget& target, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                    const DrawState& state) override {
    ++draws_;
    rasterizer_.DrawTriangle(target, a, b, c, state);
  }
  void DrawPolygon(RenderTarget& target, const ClipPolygon& polygon, const DrawState& state) override {
    ++draws_;
    rasterizer_.DrawPolygon(target, polygon, state);
  }
  void DrawQuad(const Projection& projection, RenderTarget& target, const Vector3 worldCorners[4], Color color,
                const Picture* texture, Rect uv, bool depthTest) override {
    ++draws_;
    rasterizer_.DrawQuad(projection, target, worldCorners, color, texture, uv, depthTest);
  }
  void DrawScreenQuad(RenderTarget& target, const Vector2 screenCorners[4], Color color, const Picture* texture,
                      Rect uv) override {
    ++draws_;
    rasterizer_.DrawScreenQuad(target, screenCorners, color, texture, uv);
  }
  std::uint64_t drawCalls() const override { return draws_; }

 private:
  Rasterizer& rasterizer_;
  std::uint64_t draws_ = 0;
  std::vector<const RenderTarget*> open_;  // the pictures open now, innermost last
};

}  // namespace lotus
