#include "content/BoxesState.h"

#include "content/Kit.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/LayerMask.h"
#include "game/core/SceneNames.h"
#include "game/player/Dumpset.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/ShopBox.h"

namespace aisle::content {

namespace names = ShoppingScripts::SceneNames;

void AttachBoxesAndTrash(engine::World& world) {
  engine::GameObject* marker = world.LoadTemplate(names::kDropMarkerTemplate);
  engine::GameObject* puff = world.LoadTemplate(names::kLandingEffectTemplate);
  if (!marker) engine::LogError("No drop marker template; boxes are put down without one");
  for (const char* name : {names::kSmallBoxTemplate, names::kBigBoxTemplate}) {
    engine::GameObject* box = world.LoadTemplate(name);
    ShopBox* shopBox = box ? box->GetComponent<ShopBox>() : nullptr;
    if (!shopBox) continue;
    if (!shopBox->InterractiveBox) shopBox->InterractiveBox = marker;
    if (!shopBox->ExplosionEffect) shopBox->ExplosionEffect = puff;
  }

  for (engine::GameObject* bin : world.FindAll(names::kDumpset, true)) {
    if (bin->GetComponent<Dumpset>()) continue;
    auto* trash = bin->AddComponent<Dumpset>();
    // The lids are the children that carry an animator, in order.
    for (engine::Transform* child : bin->transform().children()) {
      if (child->gameObject().GetComponent<engine::Animator>()) trash->BodyCap.emplace_back(child);
    }
  }

  // The door cutscene, shown when the first box reaches the destroyer, hands
  // the view back to the player when it ends.
  engine::GameObject* doorScene = nullptr;
  for (engine::GameObject* o : world.FindAll(names::kOpenDoorCutscene, true)) doorScene = o;
  engine::GameObject* body = nullptr;
  for (engine::GameObject* o : world.FindAll(names::kPlayer, true)) {
    if (o->GetComponent<PlayerCharacter>()) body = o;
  }
  auto* director = doorScene ? doorScene->GetComponent<engine::PlayableDirector>() : nullptr;
  if (director && body) {
    engine::Ref<engine::GameObject> scene(doorScene), player(body);
    director->stopped.Add([scene, player](engine::PlayableDirector&) {
      if (scene) scene->SetActive(false);
      if (player) player->SetActive(true);
    });
  } else {
    engine::LogError("The door cutscene cannot hand the view back to the player");
  }

  // While carrying or moving, the ray looks through the goods (also those in
  // the carried box), the drop marker and ghosts, the player and the
  // outline layer, to the floor, a rack row or a box to stack on.
  engine::LayerMask skip = 0;
  for (int layer : {kLayerIgnoreRaycast, kLayerPlayer, kLayerUI, kLayerGoods, kLayerOutline}) {
    skip |= engine::LayerBit(layer);
  }
  for (PlayerCharacter* player : world.FindObjectsOfType<PlayerCharacter>(true)) {
    if (player->SkipMask == 0) player->SkipMask = skip;
  }
}

}  // namespace aisle::content
