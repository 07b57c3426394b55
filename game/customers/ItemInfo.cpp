/*
 * Gives a good a collider at start if it has none; on entering the scanner's trigger, it plays the
 * scan sound and gets a kinematic rigidbody if it lacks one.
 */
#include "game/customers/ItemInfo.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/SceneNames.h"

namespace names = ShoppingScripts::SceneNames;

void ItemInfo::Start() {
  if (GetComponent<engine::Collider>()) return;
  gameObject().AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(kColliderSize));
}

void ItemInfo::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().name() != names::kScanTrigger) return;
  // A missing sound object or audio source only means silence; the body below is still set up.
  if (engine::GameObject* sound = world().Find(names::kScanSound)) {
    if (auto* source = sound->GetComponent<engine::AudioSource>()) source->Play();
  }
  // The code moves it along the counter: a body that physics leaves alone.
  if (!GetComponent<engine::Rigidbody>()) {
    // A body that is already there, including one added by an earlier pass, keeps its own
    // settings.
    auto* body = gameObject().AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
  }
}
