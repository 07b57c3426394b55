// The sounds, the player, the hub and the scene-wide holders.

#include <initializer_list>

#include "content/scenes/Scenes.h"
#include "content/scenes/store/StoreBuilder.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Halo.h"

namespace aisle::content {

void StoreBuilder::Sounds() {
  GameObject* sounds = kit_.Node("Sounds", nullptr);
  struct Named {
    const char* object;
    const char* clip;
    float volume;
  };
  for (const Named& n :
       {Named{names::kWinSound, "level_up", 0.9f}, Named{names::kScanSound, "scan_beep", 0.8f},
        Named{names::kLaserTrashSound, "laser_trash", 0.8f},
        Named{names::kBoxImpactSound, "box_thud", 0.9f},
        Named{names::kOpenDoorSound, "door_open", 0.8f},
        Named{names::kDoorCloseSound, "door_close", 0.8f},
        Named{names::kMetalBellSound, "metal_bell", 0.8f}}) {
    Sound(world_, kit_.Node(n.object, sounds), n.clip, n.volume);
  }
  GameObject* audio = kit_.Node(names::kAudioManager, nullptr);
  auto group = [&](const char* name, std::initializer_list<const char*> clips) {
    GameObject* g = kit_.Node(name, audio);
    int i = 0;
    for (const char* clip : clips) Sound(world_, kit_.Node(Numbered(name, i++), g), clip, 0.8f);
  };
  group(names::kSoundCash, {"cash_register", "cash_register_2"});
  group(names::kSoundEarn, {"earn", "earn_2"});
  group(names::kSoundItemPut, {"item_put", "item_put_2", "item_put_3"});
  group(names::kSoundBigBox, {"big_box", "big_box_2"});
  Sound(world_, kit_.Node(names::kClickSound, audio), "click", 0.7f);
  GameObject* voices = kit_.Node(names::kRandomAudioPlayer, nullptr);
  Sound(world_, voices, "voice_hello_male_0", 0.9f);
}

// ---- player ----

void StoreBuilder::Player() {
  const auto& p = s_.player;
  GameObject* player = kit_.Node(p.name, nullptr, p.at, {0, p.yaw, 0});
  player->SetLayer(kLayerPlayer);
  player->SetTag(names::kPlayer);
  auto* mover = player->AddComponent<engine::CharacterController>();
  mover->SetRadius(p.radius);
  mover->SetHeight(p.height);
  mover->SetCenter({0, p.height * 0.5f, 0});
  mover->stepOffset = p.stepOffset;
  Sound(world_, player, "footstep_0", 0.5f);
  GameObject* camera = kit_.Node(names::kPlayerCamera, player, {0, p.eyeHeight, 0});
  camera->SetTag(engine::Camera::kMainCameraTag);
  auto* cam = camera->AddComponent<engine::Camera>();
  cam->fieldOfView = p.fieldOfView;
  cam->nearClipPlane = p.nearClip;
  cam->backgroundColor = Rgb(0xAFD8F0);
  camera->AddComponent<engine::AudioListener>();
  kit_.Node(names::kHolderBox, camera, p.holder);
  // The eraser indicator: a red tool held low on the right.
  GameObject* eraser = kit_.Node(names::kEraser, camera, p.eraser.at, p.eraser.rotation);
  eraser->SetLayer(kLayerIgnoreRaycast);
  kit_.Shape(eraser, MeshShape::Box, {0.1f, 0.06f, 0.22f}, Rgb(0xE53935));
  kit_.Decor("Grip", eraser, {0, -0.04f, 0.05f}, {0.06f, 0.08f, 0.08f}, Rgb(0x424242));
  eraser->SetActive(false);
  // GameStarter shows the player once the opening cutscene is over.
  player->SetActive(false);
}

// ---- hub ----

void StoreBuilder::Hub() {
  GameObject* hub = kit_.Node(names::kManager, nullptr);
  // The store's music plays from the hub's first child; ShopAudio starts it
  // (playing it on awake too would start it twice).
  Sound(world_, kit_.Node(names::kBG, hub), "music_store", 0.2f, true, false);
  BuildStoreHud(world_, data_, hub);
  // Hidden until GameStarter shows it.
  hub->SetActive(false);
}

// Empty objects for the game's scene-wide components.
void StoreBuilder::Holders() {
  GameObject* halos = nullptr;
  for (const char* name :
       {names::kGameStarter, names::kShoppingNPC, names::kAdsCallerManager,
        names::kRewardEffectManager, names::kMeshOutlines, names::kOrderedTutorialSequence,
        names::kInternetCheck, names::kEnvNavmesh, names::kShoppingAI, names::kCoolHaloSequencer}) {
    GameObject* holder = kit_.Node(name, nullptr);
    if (name == names::kCoolHaloSequencer) halos = holder;
  }
  // A row of glows over the checkout that the halo sequencer lights in turn.
  for (size_t i = 0; i < s_.checkout.halos.size(); ++i) {
    GameObject* h =
        kit_.Node(Numbered(names::kHalo, static_cast<int>(i)), halos, s_.checkout.halos[i]);
    auto* halo = h->AddComponent<engine::Halo>();
    halo->color = {1, 0.8f, 0.3f, 0.9f};
    halo->size = 0.25f;
    halo->SetEnabled(false);
  }
}

}  // namespace aisle::content
