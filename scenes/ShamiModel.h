#pragma once
// The monk models, made in code: the little monk (a saffron robe, a shaved head, arms and hands, a
// string of beads) and the older monk who holds a couplet paper. Each faces -z with his feet at the
// origin, one unit tall before `height` scales him, so a camera looking along +z sees his face.
//
// The little monk's object carries his Animator and ShamiController. His clips move joints by named
// values (ShamiJoint): "a0" waves, "a1" bows, "a2" hops; each ends with the animation event that
// calls OnAnimationFinished and goes back to "idle". A posing monk loops one pose instead.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"

namespace lotus::scene {

enum class ShamiPose { Cycle, Wave, Pray, Cheer, Bow };

struct ShamiOptions {
  float height = 1;
  int layer = 0;
  // Cycle: idle, and the three animations by trigger. Any other: that pose, looping.
  ShamiPose pose = ShamiPose::Cycle;
};

SceneObject* BuildShami(Engine& e, SceneObject* parent, const std::string& name, const ShamiOptions& options = {});

// The older monk, with his paper "Plane003" and an OldShamiController holding FaiChunPictures().
SceneObject* BuildOldShami(Engine& e, SceneObject* parent, const std::string& name, const ShamiOptions& options = {});

// Couplet papers of our own: red paper, a gold border and one blessing character each.
const std::vector<std::shared_ptr<const Picture>>& FaiChunPictures();

// The seconds of each of the three animations, "a0" to "a2".
float ShamiAnimationSeconds(int index);

}  // namespace lotus::scene
