#pragma once
// The store scene's builder, private to content/scenes: one member per area
// of the store, each defined in the file of its area under
// content/scenes/store/, in the order Build calls them. A builder names the
// objects others find with the constants of game/core/SceneNames.h and
// takes every position and size from store.json.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "content/Data.h"
#include "content/Kit.h"
#include "content/hud/UiKit.h"

namespace engine {
class AudioSource;
class GameObject;
class World;
}  // namespace engine

namespace aisle::content {

using engine::GameObject;
using engine::MeshShape;

// "Prefix0", "Prefix1", ...
std::string Numbered(const std::string& prefix, int i);
// The yaw, in degrees, that faces along `direction` (x, z).
float YawOf(glm::vec2 direction);
// A point on the floor the game hands out.
GameObject* Point(Kit& kit, std::string name, GameObject* parent, glm::vec3 at, float yaw = 0);
// A kinematic body on a volume: moving colliders without bodies of their own
// (goods carried along by code) still meet it.
void GiveBody(GameObject* object);
engine::AudioSource* Sound(engine::World& world, GameObject* object, const char* clip,
                           float volume = 1, bool loop = false, bool playOnAwake = false);

class StoreBuilder {
 public:
  StoreBuilder(engine::World& world, const GameData& data)
      : world_(world), data_(data), s_(data.store), kit_(world), ui_(world) {}

  void Build();

 private:
  glm::vec4 C(const char* name) const { return s_.Color(name); }
  glm::vec4 StoreColor() const { return {s_.storeColor, 1}; }

  // Building.cpp
  GameObject* Ground(const NamedRect& r, const glm::vec4& color, float height, GameObject* parent);
  void Environment();
  bool Inside(glm::vec2 p) const;
  void WallPiece(const WallSegment& w, GameObject* parent, int& index, float a, float b, float lo,
                 float hi);
  void Wall(const WallSegment& w, GameObject* parent);
  void Window(const Opening& o, GameObject* parent, glm::vec3 at, float yaw);
  void Door(const Opening& o, glm::vec2 start, glm::vec2 end);
  void Blocker(const Opening& o, glm::vec3 at, float yaw);
  void Sign(const content::Sign& sign);
  void Building();
  void Lights();

  // Counters.cpp
  void Desk();
  GameObject* Counter(const Block& b, GameObject* parent, const char* stripe, float side);
  void Checkout();
  void Display(GameObject* reg);
  void Terminal(GameObject* reg);
  void EmployeeCashier();

  // Deliveries.cpp
  void Trash();
  void Deliveries();

  // Street.cpp
  void Street();

  // PlayerAndHub.cpp
  void Sounds();
  void Player();
  void Hub();
  void Holders();

  // Cutscenes.cpp
  GameObject* CutsceneCamera(GameObject* parent, glm::vec3 at, glm::vec3 lookAt);
  GameObject* Cutscene(const char* name, const StoreLayout::Cutscene& path);
  void Cutscenes();

  engine::World& world_;
  const GameData& data_;
  const StoreLayout& s_;
  Kit kit_;
  UiKit ui_;
  GameObject* street_ = nullptr;
};

}  // namespace aisle::content
