/*
 * Builds a person out of simple shapes and, separately, registers the animation states that
 * customers and the employee play. BuildBody hangs the figure under the caller's root and returns
 * a hand node for props. The set-up functions fill only the animator they are given, so neither
 * step depends on the other.
 */
#include "content/templates/People.h"

#include "content/Kit.h"
#include "engine/anim/Animator.h"

namespace aisle::content {

using engine::GameObject;
using engine::MeshShape;

GameObject* BuildBody(Kit& kit, GameObject* root, const BodyLook& look) {
  // Proportions of a 1.75 m adult, scaled to the look's height.
  const float s = look.height / 1.75f;
  const float w = look.build;
  GameObject* body = kit.Node("Body", root);
  // The root stays unscaled, so what callers add there must be sized for the look, while props on
  // the hand inherit this scale. A 1.4 m look with build 1.25 gets {1, 0.8, 1}.
  body->transform().SetLocalScale({s * w, s, s * w});

  // Everything above the legs is placed relative to the hip, so changing it moves torso, arms and
  // head together while the feet stay down.
  const float hip = 0.92f;
  for (int side : {-1, 1}) {
    const float x = side * 0.1f;
    kit.Decor(side < 0 ? "LegLeft" : "LegRight", body, {x, hip * 0.5f, 0}, {0.15f, hip, 0.15f},
              look.trousers, MeshShape::Capsule);
    kit.Decor(side < 0 ? "ShoeLeft" : "ShoeRight", body, {x, 0.04f, 0.04f}, {0.13f, 0.08f, 0.24f},
              look.shoes);
  }
  // A skirt-like flare for the female looks keeps the silhouettes apart at a glance.
  if (look.female) {
    kit.Decor("Hips", body, {0, hip - 0.05f, 0}, {0.36f, 0.22f, 0.26f}, look.shirt,
              MeshShape::Cylinder);
  }
  kit.Decor("Torso", body, {0, hip + 0.3f, 0}, {0.4f, 0.6f, 0.24f}, look.shirt, MeshShape::Capsule);
  GameObject* hand = nullptr;
  for (int side : {-1, 1}) {
    const float x = side * 0.26f;
    // The arm node is the shoulder: sleeve, forearm and hand hang below it and turn with it.
    GameObject* arm = kit.Node(side < 0 ? "ArmLeft" : "ArmRight", body, {x, hip + 0.5f, 0});
    kit.Decor("Sleeve", arm, {0, -0.18f, 0}, {0.11f, 0.38f, 0.11f}, look.shirt, MeshShape::Capsule);
    kit.Decor("Forearm", arm, {0, -0.45f, 0.02f}, {0.09f, 0.26f, 0.09f}, look.skin,
              MeshShape::Capsule);
    GameObject* h = kit.Node(side < 0 ? "HandLeft" : "HandRight", arm, {0, -0.6f, 0.05f});
    if (side > 0) hand = h;
  }
  kit.Decor("Neck", body, {0, hip + 0.62f, 0}, {0.1f, 0.1f, 0.1f}, look.skin, MeshShape::Cylinder);
  GameObject* head = kit.Node("Head", body, {0, hip + 0.78f, 0});
  kit.Shape(head, MeshShape::Sphere, {0.23f, 0.26f, 0.24f}, look.skin);
  kit.Decor("EyeLeft", head, {-0.05f, 0.02f, 0.115f}, {0.03f, 0.03f, 0.01f}, {0.1f, 0.1f, 0.12f, 1},
            MeshShape::Sphere);
  kit.Decor("EyeRight", head, {0.05f, 0.02f, 0.115f}, {0.03f, 0.03f, 0.01f}, {0.1f, 0.1f, 0.12f, 1},
            MeshShape::Sphere);
  // Any style other than bald, long or bun gets the plain cap of hair alone.
  if (look.hairStyle != "bald") {
    kit.Decor("Hair", head, {0, 0.06f, -0.01f}, {0.25f, 0.18f, 0.26f}, look.hair,
              MeshShape::Sphere);
    if (look.hairStyle == "long") {
      kit.Decor("HairLong", head, {0, -0.08f, -0.07f}, {0.24f, 0.3f, 0.12f}, look.hair,
                MeshShape::Capsule);
    } else if (look.hairStyle == "bun") {
      kit.Decor("HairBun", head, {0, 0.12f, -0.1f}, {0.11f, 0.11f, 0.11f}, look.hair,
                MeshShape::Sphere);
    }
  }
  return hand;
}

void SetUpCustomerAnimator(engine::Animator& a) {
  a.AddParameter("Speed", engine::AnimatorParameterType::Float, 0);
  // Picking clips are long: the game shortens all but the last reach by 3.7 s.
  a.AddState("Movement", 1.0f, true);
  a.AddState("Idle", 2.0f, true);
  a.AddState("Walk", 1.0f, true);
  a.AddState("MiddlePick", 4.4f);
  a.AddState("HighPick", 4.6f);
  a.AddState("LowPick", 4.8f);
  a.AddState("HoldCard", 1.5f, true);
  using engine::AnimatorConditionMode;
  // At exactly 0.1 neither comparison holds, so the current state stays.
  a.AddTransition({"Movement", "Walk", {{"Speed", AnimatorConditionMode::Greater, 0.1f}}});
  a.AddTransition({"Walk", "Movement", {{"Speed", AnimatorConditionMode::Less, 0.1f}}});
  a.AddTransition({"Idle", "Walk", {{"Speed", AnimatorConditionMode::Greater, 0.1f}}});
  for (const char* reach : {"MiddlePick", "HighPick", "LowPick"}) {
    // With no conditions, the exit time alone decides: a reach plays through, then returns to
    // Movement.
    a.AddTransition({reach, "Movement", {}, true, 1.0f, 0.2f});
  }
  // Weight 0 keeps the bag pose without effect until the layer is raised; the returned index puts
  // HoldBag on this layer.
  const int carry = a.AddLayer("Carry", 0);
  a.AddState("HoldBag", 1.0f, true, carry);
}

void SetUpEmployeeAnimator(engine::Animator& a) {
  a.AddState("Idle", 2.0f, true);
  a.AddState("Scan", 0.8f);
  // Scan falls back to Idle by itself, so a caller only has to start it.
  a.AddTransition({"Scan", "Idle", {}, true, 1.0f, 0.1f});
}

}  // namespace aisle::content
