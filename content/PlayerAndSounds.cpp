#include "content/PlayerAndSounds.h"

#include <cctype>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "game/audio/ShopAudio.h"
#include "game/audio/ShoppingAudioManager.h"
#include "game/audio/SoundVolumeSlider.h"
#include "game/core/ShoppingController.h"
#include "game/core/ShoppingUI.h"
#include "game/player/Door.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerFootsteps.h"

namespace aisle::content {

namespace {

using SourceList = std::vector<engine::Ref<engine::AudioSource>>;

constexpr int kDoorLayer = 15;  // doors and the computer

// The sound names the front end makes its sounds from.
constexpr float kStepLength = 0.35f;
constexpr float kCueLength = 0.6f;

engine::AudioSource* NewSource(engine::World& world, engine::GameObject* parent,
                               const std::string& name, float length) {
  engine::GameObject* object = world.CreateObject(name, &parent->transform());
  auto* source = object->AddComponent<engine::AudioSource>();
  source->clip = engine::AudioSystem::Of(world).AddClip(name, length);
  return source;
}

SourceList Group(engine::World& world, engine::GameObject* parent, const std::string& stem,
                 int count) {
  SourceList group;
  for (int i = 1; i <= count; ++i) {
    group.emplace_back(NewSource(world, parent, stem + "_" + std::to_string(i), kCueLength));
  }
  return group;
}

bool StartsWithDoor(const std::string& name) {
  if (name.size() < 4) return false;
  std::string head = name.substr(0, 4);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head == "door";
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

  if (!body.GetComponent<PlayerFootsteps>()) {
    auto* steps = body.AddComponent<PlayerFootsteps>();
    auto* source = body.GetComponent<engine::AudioSource>();
    if (!source) source = body.AddComponent<engine::AudioSource>();
    steps->audioSource = source;
    engine::AudioSystem& audio = engine::AudioSystem::Of(world);
    for (int i = 1; i <= 4; ++i) {
      steps->footstepSounds.push_back(audio.AddClip("footstep_" + std::to_string(i), kStepLength));
    }
    steps->popSound = audio.AddClip("pop", 0.15f);
  }
}

void AttachDoors(engine::World& world) {
  for (engine::GameObject* object : world.objects()) {
    if (!object || object->layer() != kDoorLayer) continue;
    if (StartsWithDoor(object->name()) && !object->GetComponent<Door>()) {
      object->AddComponent<Door>();
    }
  }
}

void AttachSounds(engine::World& world, ShoppingController& hub) {
  engine::GameObject& hubObject = hub.gameObject();
  if (hubObject.GetComponent<ShoppingAudioManager>()) return;
  engine::GameObject* sounds = world.CreateObject("StoreSounds", &hubObject.transform());
  // Keep the hub's first child its music.
  sounds->transform().SetAsLastSibling();

  // One click source: the cue manager plays it, ShopAudio keeps it at the
  // stored sound volume.
  engine::AudioSource* click = NewSource(world, sounds, "click", 0.08f);
  auto* cues = hubObject.AddComponent<ShoppingAudioManager>();
  cues->ClickSound = click;
  cues->SoundCash = Group(world, sounds, "cash", 2);
  cues->SoundEarn = Group(world, sounds, "earn", 2);
  cues->SoundItemPut = Group(world, sounds, "item_put", 3);
  cues->SoundBigBox = Group(world, sounds, "bigbox_thud", 2);

  auto* shopAudio = hubObject.AddComponent<ShopAudio>();
  shopAudio->SoundClick = click;
  // The music the HUD's music switch turns on and off.
  if (hubObject.transform().childCount() > 0) {
    engine::GameObject& first = hubObject.transform().GetChild(0)->gameObject();
    shopAudio->MusicBg = first.GetComponent<engine::AudioSource>();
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

  // The settings panel's sound volume.
  engine::GameObject* settings =
      hub->UIController ? hub->UIController->PanelSettings.get() : nullptr;
  if (!settings) return;
  for (engine::Slider* slider : settings->GetComponentsInChildren<engine::Slider>(true)) {
    if (slider->gameObject().name() == kSoundSlider && !slider->GetComponent<SoundVolumeSlider>()) {
      slider->gameObject().AddComponent<SoundVolumeSlider>();
    }
  }
}

}  // namespace aisle::content
