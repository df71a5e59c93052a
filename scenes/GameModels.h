#pragma once
// Models of the tapping games, made in code: shaded solids (the renderer is unlit, so light is baked
// into the vertex colours from one fixed direction), and flat icon pictures.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Color.h"
#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"
#include "platform/render/Mesh.h"

namespace lotus::scene {

// A sphere of `radius` in `rings` × `segments` quads, shaded from above left.
std::shared_ptr<Mesh> ShadedSphere(float radius, int rings, int segments, Color color);
// An upright cylinder or cone (top radius 0) centred on the origin, `height` tall, shaded.
std::shared_ptr<Mesh> ShadedCylinder(float bottomRadius, float topRadius, float height, int segments, Color color);
// A box of that size centred on the origin, each face shaded by its direction.
std::shared_ptr<Mesh> ShadedBox(Vector3 size, Color color);

// A child object that draws `mesh` at `at` under `parent`.
SceneObject* Solid(Engine& e, SceneObject* parent, const char* name, std::shared_ptr<Mesh> mesh, Vector3 at);

// The tapping games' sound effects, made in code: a short bright pop, a low thud, a two-note chime.
SharedAudioClip PopSound();
SharedAudioClip ThudSound();
SharedAudioClip ChimeSound();
// The scene's sound player (an object "AudioManager") with these clips in this order.
void AddSoundPlayer(Engine& e, std::vector<SharedAudioClip> clips);

// Draws the particles of the effect on `node` as soft round dots.
void RoundParticles(SceneObject& node);

// Flat pictures for icons: shapes filled white on transparent, tinted by the image that shows them.
class IconPainter {
 public:
  explicit IconPainter(int size) : picture_(std::make_shared<Picture>(size, size, Color32{255, 255, 255, 0})) {}
  // In unit coordinates: (0, 0) bottom left, (1, 1) top right.
  IconPainter& Rect(float x0, float y0, float x1, float y1);
  IconPainter& Ellipse(float cx, float cy, float rx, float ry);
  IconPainter& Triangle(Vector2 a, Vector2 b, Vector2 c);
  std::shared_ptr<Picture> picture() const { return picture_; }

 private:
  template <typename Inside>
  void Fill(Inside inside);
  std::shared_ptr<Picture> picture_;
};

}  // namespace lotus::scene
