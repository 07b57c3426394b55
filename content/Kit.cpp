/*
 * Puts together the objects that scenes and templates are made of. Node creates and places an
 * object, Shape gives it a mesh painted through Paint, and Collide gives it a box; Solid, Decor,
 * Trigger and Part combine these. The free functions after them find scene objects by name and
 * work out colours.
 */
#include "content/Kit.h"

#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"

namespace aisle::content {

// Equal colours share one material, so a change made to the returned material shows on everything
// painted with it.
std::shared_ptr<engine::Material> Kit::Paint(const glm::vec4& color, glm::vec4 emission) {
  auto key =
      std::make_tuple(color.r, color.g, color.b, color.a, emission.r, emission.g, emission.b);
  // The first request for a key creates an empty slot; being a reference, it stores the new
  // material in paints_ for the next caller.
  auto& slot = paints_[key];
  if (!slot) {
    slot = std::make_shared<engine::Material>("Paint", color);
    if (emission.r > 0 || emission.g > 0 || emission.b > 0) {
      slot->EnableKeyword(engine::Material::kEmissionKeyword);
      slot->SetColor(engine::Material::kEmissionColor, emission);
    } else {
      // Highlights raise the emission from black.
      slot->SetColor(engine::Material::kEmissionColor, {0, 0, 0, 1});
    }
  }
  return slot;
}

// The parent may be null; the object then keeps the layer it was created with instead of taking
// the parent's.
engine::GameObject* Kit::Node(std::string name, engine::GameObject* parent,
                              const glm::vec3& position, const glm::vec3& euler) {
  engine::GameObject* o =
      world_.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
  o->transform().SetLocalPosition(position);
  if (euler != glm::vec3(0)) o->transform().SetLocalEulerAngles(euler);
  if (parent) o->SetLayer(parent->layer());
  return o;
}

engine::GameObject* Kit::Template(std::string name) {
  return world_.CreateTemplate(std::move(name));
}

engine::MeshRenderer* Kit::Shape(engine::GameObject* object, engine::MeshShape shape,
                                 const glm::vec3& size, const glm::vec4& color,
                                 const glm::vec3& center) {
  auto* mesh = object->AddComponent<engine::MeshRenderer>(shape, size, Paint(color));
  mesh->center = center;
  // See-through colours, such as an alpha of 0.5, throw no shadow.
  if (color.a < 1) mesh->castShadows = false;
  return mesh;
}

engine::BoxCollider* Kit::Collide(engine::GameObject* object, const glm::vec3& size,
                                  const glm::vec3& center, bool trigger) {
  auto* box = object->AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  box->SetCenter(center);
  box->SetIsTrigger(trigger);
  return box;
}

// The centre becomes the node's position, and mesh and collider get the same size, so what is seen
// and what blocks agree.
engine::GameObject* Kit::Solid(std::string name, engine::GameObject* parent,
                               const glm::vec3& center, const glm::vec3& size,
                               const glm::vec4& color, bool collide) {
  engine::GameObject* o = Node(std::move(name), parent, center);
  Shape(o, engine::MeshShape::Box, size, color);
  if (collide) Collide(o, size);
  return o;
}

engine::GameObject* Kit::Decor(std::string name, engine::GameObject* parent,
                               const glm::vec3& center, const glm::vec3& size,
                               const glm::vec4& color, engine::MeshShape shape) {
  engine::GameObject* o = Node(std::move(name), parent, center);
  Shape(o, shape, size, color);
  return o;
}

engine::GameObject* Kit::Trigger(std::string name, engine::GameObject* parent,
                                 const Volume& volume) {
  engine::GameObject* o = Node(std::move(name), parent, volume.at);
  // Must follow Node, which has just copied the parent's layer onto the object.
  o->SetLayer(kLayerIgnoreRaycast);
  Collide(o, volume.size, glm::vec3(0), true);
  return o;
}

engine::GameObject* Kit::Part(std::string name, engine::GameObject* parent, const ModelPart& part) {
  engine::GameObject* o = Node(std::move(name), parent, part.at, part.rotate);
  Shape(o, part.shape, part.size, part.color);
  return o;
}

// When several objects share the name, the first one found is returned without a message.
engine::GameObject* FindNamed(engine::World& world, const std::string& name) {
  std::vector<engine::GameObject*> all = world.FindAll(name, true);
  return all.empty() ? nullptr : all.front();
}

// Logging does not stop the caller: the result is still null when nothing is found, so check it
// before use.
engine::GameObject* RequireNamed(engine::World& world, const std::string& name) {
  engine::GameObject* object = FindNamed(world, name);
  if (!object) engine::LogError("The store scene has no object named " + name);
  return object;
}

void ReportMissingComponent(const std::string& name, std::string_view what) {
  engine::LogError(engine::Quoted(name) + " has no " + std::string(what) + ".");
}

// Counts up from 0 and stops at the first missing number: with 0, 1 and 3 present, only 0 and 1
// are returned. Without a 0 the list is empty.
std::vector<engine::Ref<engine::Transform>> NumberedPoints(engine::World& world,
                                                           const std::string& stem) {
  std::vector<engine::Ref<engine::Transform>> points;
  for (int i = 0;; ++i) {
    engine::GameObject* point = FindNamed(world, stem + std::to_string(i));
    if (!point) break;
    points.emplace_back(&point->transform());
  }
  return points;
}

// Takes red from the highest of three bytes: 0xFF8000 gives 1, about 0.5 and 0. Bits above those
// are masked off, so opacity comes only from alpha.
glm::vec4 Rgb(int rgb, float alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
          alpha};
}

glm::vec4 Shade(const glm::vec4& color, float factor) {
  return {glm::clamp(glm::vec3(color) * factor, 0.0f, 1.0f), color.a};
}

}  // namespace aisle::content
