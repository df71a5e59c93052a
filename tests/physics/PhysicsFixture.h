#pragma once
// Scene helpers for the physics tests: objects with colliders and bodies placed in one line, and a
// component that writes every trigger call it gets into a shared list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SphereCollider.h"

namespace lotus::test {

using Trace = std::shared_ptr<std::vector<std::string>>;

// Writes "<own object>.<hook>(<other object>)". Reading the other collider's name is the point: a
// call with a freed collider shows up under AddressSanitizer.
struct ContactLog : Behaviour<ContactLog> {
  Trace trace = std::make_shared<std::vector<std::string>>();
  void Write(const char* hook, const Component& other) {
    trace->push_back(gameObject().name() + "." + hook + "(" + other.gameObject().name() + ")");
  }
  void OnTriggerEnter(Collider& other) override { Write("Enter", other); }
  void OnTriggerStay(Collider& other) override { Write("Stay", other); }
  void OnTriggerExit(Collider& other) override { Write("Exit", other); }
  void OnTriggerEnter2D(Collider2D& other) override { Write("Enter2D", other); }
  void OnTriggerStay2D(Collider2D& other) override { Write("Stay2D", other); }
  void OnTriggerExit2D(Collider2D& other) override { Write("Exit2D", other); }
};

inline int Count(const Trace& trace, const std::string& line) {
  int n = 0;
  for (const auto& l : *trace) n += l == line ? 1 : 0;
  return n;
}

class PhysicsTest : public ::testing::Test {
 protected:
  BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size = {1, 1, 1}) {
    SceneObject* o = engine.CreateObject(name);
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }
  SphereCollider* Sphere(const std::string& name, const Vector3& position, float radius = 0.5f) {
    SceneObject* o = engine.CreateObject(name);
    o->transform().SetPosition(position);
    auto* sphere = o->AddComponent<SphereCollider>();
    sphere->radius = radius;
    return sphere;
  }
  // A body that keeps its velocity: no gravity, no drag.
  Rigidbody* Coasting(SceneObject& o, const Vector3& velocity) {
    auto* body = o.AddComponent<Rigidbody>();
    body->useGravity = false;
    body->velocity = velocity;
    return body;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(Engine::kFixedDeltaTime);
  }

  Engine engine;
};

}  // namespace lotus::test
