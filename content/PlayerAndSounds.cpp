#include "content/PlayerAndSounds.h"

#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/Kit.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "game/audio/ShopAudio.h"
#include "game/audio/ShoppingAudioManager.h"
#include "game/audio/SoundVolumeSlider.h"
#include "game/core/ShoppingButtonsLinker.h"
#include "game/core/ShoppingController.h"
#include "game/core/ShoppingUI.h"
#include "game/player/Door.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerFootsteps.h"

namespace aisle::content {

namespace {

using SourceList = std::vector<engine::Ref<engine::AudioSource>>;

constexpr float kCueLength = 0.6f;

// A clip the scene registered, or a new one; the front end makes its sound
// from the name.
engine::AudioClipPtr Clip(engine::World& world, const std::string& name, float length) {
  engine::AudioSystem& audio = engine::AudioSystem::Of(world);
  if (engine::AudioClipPtr clip = audio.FindClip(name)) return clip;
  return audio.AddClip(name, length);
}

// The source on the child `name` of `parent`, made when the scene has none.
engine::AudioSource* SourceNamed(engine::World& world, engine::GameObject& parent,
                                 const std::string& name, const std::string& clip) {
  if (engine::Transform* child = parent.transform().Find(name)) {
    if (auto* source = child->gameObject().GetComponent<engine::AudioSource>()) return source;
  }
  engine::GameObject* object = world.CreateObject(name, &parent.transform());
  auto* source = object->AddComponent<engine::AudioSource>();
  source->clip = Clip(world, clip, kCueLength);
  return source;
}

// The sources under the child `name` of `parent`, in order; made from the
// clip names when the scene has no such group.
SourceList GroupNamed(engine::World& world, engine::GameObject& parent, const std::string& name,
                      std::initializer_list<const char*> clips) {
  SourceList group;
  engine::Transform* holder = parent.transform().Find(name);
  if (holder) {
    for (engine::Transform* child : holder->children()) {
      if (auto* source = child->gameObject().GetComponent<engine::AudioSource>()) {
        group.emplace_back(source);
      }
    }
    if (!group.empty()) return group;
  } else {
    holder = &world.CreateObject(name, &parent.transform())->transform();
  }
  int i = 0;
  for (const char* clip : clips) {
    group.emplace_back(
        SourceNamed(world, holder->gameObject(), name + "_" + std::to_string(i++), clip));
  }
  return group;
}

// The first object of that name below `root`, depth first.
engine::Transform* Descendant(const engine::Transform& root, std::string_view name) {
  for (engine::Transform* child : root.children()) {
    if (child->gameObject().name() == name) return child;
    if (engine::Transform* found = Descendant(*child, name)) return found;
  }
  return nullptr;
}

bool StartsWithDoor(const std::string& name) {
  const std::string_view prefix = names::kDoorPrefix;
  if (name.size() < prefix.size()) return false;
  std::string head = name.substr(0, prefix.size());
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head == prefix;
}

void AttachPlayer(engine::World& world, PlayerCharacter& player, ShoppingController* hub) {
  engine::GameObject& body = player.gameObject();
  if (!player._Controller) player._Controller = body.GetComponent<engine::CharacterController>();
  if (!player.CameraTransform) {
    if (auto* camera = body.GetComponentInChildren<engine::Camera>(true)) {
      player.CameraTransform = &camera->transform();
    }
  }
  if (!player._ShoppingController && hub) player._ShoppingController = hub;
  if (!player.HolderBox) player.HolderBox = Descendant(body.transform(), names::kHolderBox);
  if (!player.Eraser) player.Eraser = Descendant(body.transform(), names::kEraser);
  // The restocking and payment notices sit hidden in the HUD until shown.
  for (auto [field, name] : {std::pair{&player.EmptyBoxUi, names::kEmptyBoxUi},
                             std::pair{&player.ShelfFullUi, names::kShelfFullUi},
                             std::pair{&player.WrongValueObject, names::kWrongValueObject}}) {
    if (*field) continue;
    std::vector<engine::GameObject*> found = world.FindAll(name, true);
    if (found.empty()) {
      engine::LogError(std::string("The HUD has no ") + name);
    } else {
      *field = found.front();
    }
  }

  if (!body.GetComponent<PlayerFootsteps>()) {
    auto* steps = body.AddComponent<PlayerFootsteps>();
    auto* source = body.GetComponent<engine::AudioSource>();
    if (!source) source = body.AddComponent<engine::AudioSource>();
    steps->audioSource = source;
    for (int i = 0; i < 4; ++i) {
      steps->footstepSounds.push_back(Clip(world, "footstep_" + std::to_string(i), 0.35f));
    }
    steps->popSound = Clip(world, "item_pop", 0.15f);
  }
}

void AttachDoors(engine::World& world) {
  for (engine::GameObject* object : world.objects()) {
    if (!object || object->layer() != kLayerInteract) continue;
    if (StartsWithDoor(object->name()) && !object->GetComponent<Door>()) {
      object->AddComponent<Door>();
    }
  }
}

void AttachSounds(engine::World& world, ShoppingController& hub) {
  engine::GameObject* host = nullptr;
  for (engine::GameObject* object : world.FindAll(names::kAudioManager, true)) {
    host = object;
    break;
  }
  if (!host) host = world.CreateObject(names::kAudioManager);

  // One click source for both: the cue manager plays it and ShopAudio keeps
  // it at the stored sound volume, so a press sounds once and the settings
  // slider sets how loud.
  engine::AudioSource* click = SourceNamed(world, *host, names::kClickSound, "click");
  if (!host->GetComponent<ShoppingAudioManager>()) {
    auto* cues = host->AddComponent<ShoppingAudioManager>();
    cues->ClickSound = click;
    cues->SoundCash =
        GroupNamed(world, *host, names::kSoundCash, {"cash_register", "cash_register_2"});
    cues->SoundEarn = GroupNamed(world, *host, names::kSoundEarn, {"earn", "earn_2"});
    cues->SoundItemPut =
        GroupNamed(world, *host, names::kSoundItemPut, {"item_put", "item_put_2", "item_put_3"});
    cues->SoundBigBox = GroupNamed(world, *host, names::kSoundBigBox, {"big_box", "big_box_2"});
  }
  if (!host->GetComponent<ShopAudio>()) {
    auto* shopAudio = host->AddComponent<ShopAudio>();
    shopAudio->SoundClick = click;
    // The store's one music: the hub's first child, which the HUD's music
    // switch and the start-up mute work on too.
    engine::Transform& hubTransform = hub.transform();
    if (hubTransform.childCount() > 0) {
      shopAudio->MusicBg =
          hubTransform.GetChild(0)->gameObject().GetComponent<engine::AudioSource>();
    }
  }
}

}  // namespace

void AttachPlayerAndSounds(engine::World& world) {
  ShoppingController* hub = world.FindObjectOfType<ShoppingController>(true);
  if (auto* player = world.FindObjectOfType<PlayerCharacter>(true)) {
    AttachPlayer(world, *player, hub);
  }
  AttachDoors(world);
  if (!hub) return;
  AttachSounds(world, *hub);

  // The HUD's SOUND button mutes and unmutes the whole game, as the hub's
  // sound toggle does; nothing is stored, so every start is with sound.
  auto* buttons = hub->GetComponent<ShoppingButtonsLinker>();
  if (buttons && buttons->SoundBtn) {
    engine::Ref<ShoppingController> self(hub);
    buttons->SoundBtn->AddListener([self] {
      if (self) self->enableDisableSound();
    });
  }

  // The settings panel's sound volume.
  engine::GameObject* settings =
      hub->UIController ? hub->UIController->PanelSettings.get() : nullptr;
  if (!settings) return;
  for (engine::Slider* slider : settings->GetComponentsInChildren<engine::Slider>(true)) {
    if (slider->gameObject().name() == names::kSoundSlider &&
        !slider->GetComponent<SoundVolumeSlider>()) {
      slider->gameObject().AddComponent<SoundVolumeSlider>();
    }
  }
}

}  // namespace aisle::content
