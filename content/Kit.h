#pragma once
// Helpers the scene and template builders share: objects placed in one call,
// simple shapes with shared materials (one per colour), colliders, trigger
// volumes and marker points.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "content/Data.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/SceneNames.h"

namespace engine {
class BoxCollider;
class World;
}  // namespace engine

namespace aisle::content {

// The names the builders and the attach steps share.
namespace names = ShoppingScripts::SceneNames;

// Layers the scenes use (the game's code relies on 6, 11, 12, 15 and 21).
inline constexpr int kLayerDefault = 0;
inline constexpr int kLayerIgnoreRaycast = 2;
inline constexpr int kLayerPlayer = 3;
inline constexpr int kLayerStreet = 4;  // road, lawns, trees: scenery nobody walks
inline constexpr int kLayerUI = 5;
inline constexpr int kLayerSmallBox = 6;
inline constexpr int kLayerCars = 8;
inline constexpr int kLayerCustomers = 9;
inline constexpr int kLayerGoods = 10;
inline constexpr int kLayerFurniture = 11;
inline constexpr int kLayerBigBox = 12;
inline constexpr int kLayerInteract = 15;
inline constexpr int kLayerOutline = 21;

class Kit {
 public:
  explicit Kit(engine::World& world) : world_(world) {}
  engine::World& world() const { return world_; }

  // One shared material per colour (and emission), named after its use.
  std::shared_ptr<engine::Material> Paint(const glm::vec4& color,
                                          glm::vec4 emission = {0, 0, 0, 0});

  // A live object (a template part when the parent is one).
  engine::GameObject* Node(std::string name, engine::GameObject* parent,
                           const glm::vec3& position = glm::vec3(0),
                           const glm::vec3& euler = glm::vec3(0));
  engine::GameObject* Template(std::string name);

  engine::MeshRenderer* Shape(engine::GameObject* object, engine::MeshShape shape,
                              const glm::vec3& size, const glm::vec4& color,
                              const glm::vec3& center = glm::vec3(0));
  engine::BoxCollider* Collide(engine::GameObject* object, const glm::vec3& size,
                               const glm::vec3& center = glm::vec3(0), bool trigger = false);
  // A box seen and felt: its centre at `center` in the parent's space.
  engine::GameObject* Solid(std::string name, engine::GameObject* parent, const glm::vec3& center,
                            const glm::vec3& size, const glm::vec4& color, bool collide = true);
  // A box seen only.
  engine::GameObject* Decor(std::string name, engine::GameObject* parent, const glm::vec3& center,
                            const glm::vec3& size, const glm::vec4& color,
                            engine::MeshShape shape = engine::MeshShape::Box);
  engine::GameObject* Trigger(std::string name, engine::GameObject* parent, const Volume& volume);
  // One shape of a model, placed and turned as the data says.
  engine::GameObject* Part(std::string name, engine::GameObject* parent, const ModelPart& part);

 private:
  engine::World& world_;
  std::map<std::tuple<float, float, float, float, float, float, float>,
           std::shared_ptr<engine::Material>>
      paints_;
};

// "#RRGGBB"-free colour helpers for code.
// The first object of that name, hidden ones too (much of the store starts
// hidden); RequireNamed also logs an error when there is none.
engine::GameObject* FindNamed(engine::World& world, const std::string& name);
engine::GameObject* RequireNamed(engine::World& world, const std::string& name);

// The attach steps' lookups: the object's component T, added when it has
// none; the component T on the object named `name`, with an error naming
// the object and `what` when either is missing; the transforms of "Stem0",
// "Stem1", ... as long as they go on.
template <class T>
T* Ensure(engine::GameObject& object) {
  T* component = object.GetComponent<T>();
  return component ? component : object.AddComponent<T>();
}
void ReportMissingComponent(const std::string& name, std::string_view what);
template <class T>
T* RequireComponent(engine::World& world, const std::string& name, std::string_view what) {
  engine::GameObject* object = RequireNamed(world, name);
  if (!object) return nullptr;
  T* component = object->GetComponent<T>();
  if (!component) ReportMissingComponent(name, what);
  return component;
}
std::vector<engine::Ref<engine::Transform>> NumberedPoints(engine::World& world,
                                                           const std::string& stem);

glm::vec4 Rgb(int rgb, float alpha = 1);
glm::vec4 Shade(const glm::vec4& color, float factor);

}  // namespace aisle::content
