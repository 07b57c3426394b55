// What the runner sees, hears and touches as a player would: the screen's
// fills, colours, hints, scales and animations, the sounds, the shared flags,
// and a finger on the HUD.

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Halo.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "game/customers/CashRegister.h"
#include "game/customers/ItemInfo.h"
#include "game/customers/NPC.h"
#include "game/customers/SideCashier.h"
#include "game/player/BooleanManager.h"
#include "game/player/Racks.h"
#include "game/player/ShopBox.h"
#include "tools/sim/Runner.h"
#include "tools/sim/Subsystems.h"

namespace aisle::sim {

namespace {

using engine::Quoted;

// An empty result stands for success, so a passed expectation carries no message. The helpers
// below rely on this and fill in text just for a failure.
CommandResult Pass() { return {}; }
// The text says what was found, not what was wanted, since the command already holds the wanted
// value.
CommandResult Fail(std::string seen) { return {Outcome::Failed, std::move(seen)}; }

// A finger of its own, apart from the mouse and the front end's fingers.
constexpr int kScriptFinger = 900;

// The wanted number is the last one in the command, so `numbers` must not be empty: `back()` on an
// empty vector is undefined. `what` opens the failure message, as in "the fill is ...".
CommandResult Compare(std::string_view what, double actual, const Command& c) {
  if (CompareNumbers(actual, c.op, c.numbers.back())) return Pass();
  return Fail(std::string(what) + " is " + FormatNumber(actual));
}

std::string FormatColour(const glm::vec4& c) {
  return "(" + FormatNumber(c.r) + ", " + FormatNumber(c.g) + ", " + FormatNumber(c.b) + ", " +
         FormatNumber(c.a) + ")";
}

// The shared flags by name, in declared order.
struct Flag {
  std::string_view name;
  // A pointer to member, so one table can read a flag from whichever BooleanManager the scene
  // holds at the time.
  bool BooleanManager::*field;
};
// The order here is the order of `FlagNames()` and of the keys `AddFlags` writes. A flag left out
// of this table cannot be found by name.
constexpr Flag kFlags[] = {
    {"IsLocked", &BooleanManager::IsLocked},
    {"IsEraser", &BooleanManager::IsEraser},
    {"IsHoldingBox", &BooleanManager::IsHoldingBox},
    {"IsClosed", &BooleanManager::IsClosed},
    {"IsHoldingBigBox", &BooleanManager::IsHoldingBigBox},
    {"IsMovingObject", &BooleanManager::IsMovingObject},
    {"IsStoreStart", &BooleanManager::IsStoreStart},
    {"IsCharacterBlocked", &BooleanManager::IsCharacterBlocked},
    {"IsBusyWithItems", &BooleanManager::IsBusyWithItems},
    {"IsCheckingMethode", &BooleanManager::IsCheckingMethode},
    {"IsMoveCameraForPay", &BooleanManager::IsMoveCameraForPay},
};

// An effect is on while its component is enabled on an active object.
template <class Effect>
CommandResult ExpectEffect(const std::vector<engine::GameObject*>& objects, const Command& c,
                           std::string_view what) {
  // A missing component counts as off. Expecting "off" therefore passes on an object that never
  // had the effect, while expecting "on" fails with "it has no outline" rather than "its outline
  // is off".
  const Effect* effect = FirstWith<Effect>(objects);
  const bool on = effect && effect->isActiveAndEnabled();
  if (on == c.on) return Pass();
  if (!effect) return Fail("it has no " + std::string(what));
  return Fail("its " + std::string(what) + " is " + (on ? "on" : "off"));
}

}  // namespace

const std::vector<std::string_view>& FlagNames() {
  // Built once, on the first call, then shared. The views point at the string literals in
  // `kFlags`, so they stay valid for the life of the program.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const Flag& f : kFlags) out.push_back(f.name);
    return out;
  }();
  return names;
}

// Empty in two cases: the world has no BooleanManager, or the name is not in `kFlags`. A caller
// cannot tell the two apart from the result.
std::optional<bool> FlagValue(const engine::World& world, std::string_view name) {
  const BooleanManager* flags = world.FindObjectOfType<BooleanManager>();
  if (!flags) return std::nullopt;
  for (const Flag& f : kFlags) {
    if (f.name == name) return flags->*f.field;
  }
  return std::nullopt;
}

void AddFlags(const engine::World& world, nlohmann::ordered_json& state) {
  const BooleanManager* flags = world.FindObjectOfType<BooleanManager>();
  if (!flags) {
    // Null, not an empty object, so a reader of the state can tell "nobody carries the flags" from
    // a set of flags.
    state["flags"] = nullptr;
    return;
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const Flag& f : kFlags) out[std::string(f.name)] = flags->*f.field;
  state["flags"] = std::move(out);
}

std::string_view GoodsPlaceName(GoodsPlace place) {
  // Indexed by the enum's value, so the words must stand in the same order as the enumerators of
  // GoodsPlace. Reordering one without the other would silently mislabel the counts.
  static constexpr std::array<std::string_view, kGoodsPlaces> kNames{
      "boxes", "racks", "customers", "checkout", "employee", "elsewhere"};
  return kNames[static_cast<size_t>(place)];
}

int GoodsCensus::Live() const {
  int n = 0;
  for (int k : live) n += k;
  return n;
}

// Unlike `live`, which each census counts afresh, `gone` is never reset by the census, so this sum
// grows as units disappear.
int GoodsCensus::Gone() const {
  int n = 0;
  for (int k : gone) n += k;
  return n;
}

namespace {

// Compares identity, not names. An empty reference in the list does no harm, because the callers
// pass a transform that is not null.
bool IsOneOf(const engine::Transform* t, const std::vector<engine::Ref<engine::Transform>>& list) {
  for (const auto& r : list) {
    if (r.get() == t) return true;
  }
  return false;
}

// Where a unit is: the first holder up its parents.
GoodsPlace PlaceOf(const engine::GameObject& unit, const std::vector<CashRegister*>& counters,
                   const std::vector<SideCashier*>& employees) {
  // A scanned good lies hidden past the scanner, on no slot, until it goes
  // (also after its customer has paid).
  for (const CashRegister* c : counters) {
    // Tested on the unit itself and before the walk up its parents, so a good listed in CashItems
    // counts as checkout even while it still hangs under something else, such as a customer.
    if (IsOneOf(&unit.transform(), c->CashItems)) return GoodsPlace::Checkout;
  }
  // Both conditions are needed: a hidden unit with a parent is placed by that parent, and a
  // visible unit without one falls through the loop to Elsewhere.
  if (!unit.transform().parent() && !unit.activeSelf()) return GoodsPlace::Checkout;
  // The nearest holder wins. A unit in a ShopBox that itself stands under a Racks object counts as
  // Box, because the walk reaches the box first.
  for (const engine::Transform* t = unit.transform().parent(); t; t = t->parent()) {
    const engine::GameObject& o = t->gameObject();
    if (o.GetComponent<ShopBox>()) return GoodsPlace::Box;
    if (o.GetComponent<Racks>()) return GoodsPlace::Rack;
    if (o.GetComponent<NPC>()) return GoodsPlace::Customer;
    for (const CashRegister* c : counters) {
      if (IsOneOf(t, c->Slots) || IsOneOf(t, c->EndSlots)) return GoodsPlace::Checkout;
    }
    for (const SideCashier* e : employees) {
      if (IsOneOf(t, e->Slots)) return GoodsPlace::Employee;
    }
  }
  return GoodsPlace::Elsewhere;
}

}  // namespace

// Places are only as fresh as the last census. A unit seen on a rack, then moved to the checkout
// and destroyed before the next census, counts as gone from the rack; one created and destroyed
// between two censuses is not counted. With three units on a rack and one destroyed since, the
// next census adds 1 to gone[Rack] and finds 2 live there.
void Runner::TakeGoodsCensus() {
  // What went since the last census counts where it was last seen.
  for (const auto& [unit, place] : goodsSeen_) {
    if (!unit) ++goods_.gone[static_cast<size_t>(place)];
  }
  // Must follow the loop above, which needs the old list, and must not be skipped: a dead entry
  // left in it would be counted as gone again next time.
  goodsSeen_.clear();
  goods_.live.fill(0);
  const std::vector<CashRegister*> counters = world().FindObjectsOfType<CashRegister>(true);
  const std::vector<SideCashier*> employees = world().FindObjectsOfType<SideCashier>(true);
  for (ItemInfo* item : world().FindObjectsOfType<ItemInfo>(true)) {
    engine::GameObject& unit = item->gameObject();
    const GoodsPlace place = PlaceOf(unit, counters, employees);
    ++goods_.live[static_cast<size_t>(place)];
    goodsSeen_.emplace_back(&unit, place);
  }
}

// Takes a new census on each call, so the numbers are current. The reference is to the runner's
// own member, and the next census changes what it shows.
const GoodsCensus& Runner::Goods() {
  TakeGoodsCensus();
  return goods_;
}

void Runner::ListenToSound() {
  // The callback keeps `this`, so the runner must outlive the subscription. What it collects in
  // `played_` is what `ExpectHeard` searches.
  engine::AudioSystem::Of(world()).voiceStarted.Add([this](const engine::Voice& voice) {
    const engine::Time& time = world().time();
    const engine::AudioSource* source = voice.source.get();
    // A voice without a clip or a source is still recorded, with an empty name in that place.
    played_.push_back({voice.clip ? voice.clip->name : std::string(),
                       source ? source->gameObject().name() : std::string(), voice.oneShot,
                       time.time, time.frameCount});
  });
}

CommandResult Runner::Touch(const Command& c) {
  engine::UISystem& ui = engine::UISystem::Of(world());
  // Script coordinates are in the reference size and the UI takes screen pixels. On a 960 by 540
  // screen the scale is 0.5, so a tap at (1000, 200) lands on (500, 100).
  const glm::vec2 scale = ui.screenSize() / glm::vec2(kReferenceWidth, kReferenceHeight);
  const glm::vec2 from = glm::vec2(c.numbers[0], c.numbers[1]) * scale;
  if (c.kind == CommandKind::Tap) {
    // A finger rests at least a frame on the glass.
    ui.PointerDown(kScriptFinger, from);
    RunFrames(1);
    ui.PointerUp(kScriptFinger, from);
    return Pass();
  }
  const glm::vec2 to = glm::vec2(c.numbers[2], c.numbers[3]) * scale;
  // numbers[4] is the drag's length in seconds, rounded up to whole frames. The small subtraction
  // absorbs rounding error in the division: 3.0000000004 frames stays 3 instead of becoming 4,
  // while 3.2 still becomes 4.
  const int frames = static_cast<int>(std::ceil(c.numbers[4] / kFrameSeconds - 1e-6));
  ui.PointerDown(kScriptFinger, from);
  for (int i = 1; i <= frames; ++i) {
    // The frame runs before the move, so the game sees the finger resting at the start first. With
    // 4 frames the finger then goes to 0.25, 0.5, 0.75 and 1 of the way, and is lifted right after
    // the last move.
    RunFrames(1);
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    ui.PointerMove(kScriptFinger, from + (to - from) * t);
  }
  // A drag of no length skips the loop, so the jump to the end is made here; otherwise the finger
  // would be lifted without having moved.
  if (frames == 0) ui.PointerMove(kScriptFinger, to);
  ui.PointerUp(kScriptFinger, to);
  return Pass();
}

CommandResult Runner::ExpectSeen(const Command& c) {
  // These kinds name no object, so they are settled before the lookup below. For ExpectScene,
  // `name` is a scene and looking it up as an object would fail.
  switch (c.kind) {
    case CommandKind::ExpectScene: {
      const std::string scene(world().scenes().activeSceneName());
      if (scene == c.name) return Pass();
      return Fail("the scene is " + Quoted(scene));
    }
    case CommandKind::ExpectTimescale:
      return Compare("the time scale", world().time().timeScale, c);
    case CommandKind::ExpectResolutionScale:
      return Compare("the resolution scale", engine::RenderSettings::Of(world()).resolutionScale,
                     c);
    case CommandKind::ExpectCustomers:
      return Compare("the number of customers",
                     static_cast<double>(world().FindObjectsOfType<NPC>().size()), c);
    default: break;
  }
  const std::vector<engine::GameObject*> objects = Lookup(c.name, true);
  if (objects.empty()) return Fail("no object named " + Quoted(c.name));
  switch (c.kind) {
    case CommandKind::ExpectFill: {
      const engine::Image* image = FirstWith<engine::Image>(objects);
      if (!image) return Fail("the object " + Quoted(c.name) + " has no image");
      return Compare("the fill", image->fillAmount(), c);
    }
    case CommandKind::ExpectColour: {
      glm::vec4 colour;
      // A UI graphic is preferred; the mesh renderer's material is read just when no graphic is
      // found. A renderer without a material is reported like no renderer.
      if (const engine::Graphic* graphic = FirstWith<engine::Graphic>(objects)) {
        colour = graphic->color();
      } else if (const engine::MeshRenderer* renderer = FirstWith<engine::MeshRenderer>(objects);
                 renderer && renderer->sharedMaterial()) {
        colour = renderer->sharedMaterial()->GetColor(engine::Material::kColor);
      } else {
        return Fail("the object " + Quoted(c.name) + " has no UI graphic or renderer");
      }
      // The numbers are red, green, blue, alpha and tolerance. The tolerance holds per channel:
      // with 0.02, a red of 0.97 against a wanted 1 fails, however close the others are.
      const float tolerance = static_cast<float>(c.numbers[4]);
      for (int i = 0; i < 4; ++i) {
        if (i == 3 && c.numbers[3] < 0) break;  // no alpha given
        if (std::abs(colour[i] - static_cast<float>(c.numbers[static_cast<size_t>(i)])) >
            tolerance) {
          return Fail("the colour is " + FormatColour(colour));
        }
      }
      return Pass();
    }
    case CommandKind::ExpectOutline: return ExpectEffect<engine::Outline>(objects, c, "outline");
    case CommandKind::ExpectHalo: return ExpectEffect<engine::Halo>(objects, c, "halo");
    case CommandKind::ExpectScale: {
      // Several objects can match one address. The first active one is measured, and the first of
      // the list if none is active.
      engine::GameObject* object = objects.front();
      for (engine::GameObject* o : objects) {
        if (o->activeInHierarchy()) {
          object = o;
          break;
        }
      }
      const glm::vec3 scale = object->transform().localScale();
      const glm::vec3 expected(c.numbers[0], c.numbers[1], c.numbers[2]);
      // The tolerance is a distance over the three axes together. Wanted (1, 1, 1) and seen (1.1,
      // 1.1, 1) are about 0.141 apart, so a tolerance of 0.12 fails although no single axis is off
      // by more than 0.1.
      if (glm::length(scale - expected) <= static_cast<float>(c.numbers[3])) return Pass();
      return Fail("the scale is (" + FormatNumber(scale.x) + ", " + FormatNumber(scale.y) + ", " +
                  FormatNumber(scale.z) + ")");
    }
    case CommandKind::ExpectOver: {
      // A pointer over a button: its centre within the button's width, above
      // the button's centre and at most its own height over the button's top.
      engine::UISystem& ui = engine::UISystem::Of(world());
      // Takes the first object that is shown and has an area, so a hidden namesake earlier in the
      // list does not spoil the check. Empty if there is none.
      auto shownRect = [&](const std::vector<engine::GameObject*>& list) {
        for (engine::GameObject* o : list) {
          if (!Subsystems::Shown(*o)) continue;
          const engine::UIRect rect = ui.ScreenRectOf(*o);
          if (!rect.empty()) return std::optional<engine::UIRect>(rect);
        }
        return std::optional<engine::UIRect>();
      };
      const std::optional<engine::UIRect> over = shownRect(objects);
      if (!over) return Fail(Quoted(c.name) + " is not shown on the screen");
      const std::vector<engine::GameObject*> below = Lookup(c.text, true);
      if (below.empty()) return Fail("no object named " + Quoted(c.text));
      const std::optional<engine::UIRect> under = shownRect(below);
      if (!under) return Fail(Quoted(c.text) + " is not shown on the screen");
      const glm::vec2 centre = (over->min + over->max) * 0.5f;
      const glm::vec2 middle = (under->min + under->max) * 0.5f;
      const float height = over->max.y - over->min.y;
      // For a button from (100, 100) to (300, 160) and a pointer 40 high, the pointer's centre
      // must have x in 100 to 300 and y in 130 to 200. (250, 180) passes, (250, 210) does not.
      if (centre.x >= under->min.x && centre.x <= under->max.x && centre.y >= middle.y &&
          centre.y <= under->max.y + height) {
        return Pass();
      }
      // Turns pixels back into the units tap and drag use, so the reported offset can be used in a
      // script. The lower bound of 1 prevents a division by zero when the screen has no size.
      const glm::vec2 toReference =
          glm::vec2(kReferenceWidth, kReferenceHeight) / glm::max(ui.screenSize(), glm::vec2(1));
      const glm::vec2 offset = (centre - middle) * toReference;
      return Fail("its centre is off the centre of " + Quoted(c.text) + " by (" +
                  FormatNumber(offset.x) + ", " + FormatNumber(offset.y) + ")");
    }
    case CommandKind::ExpectAnim:
    case CommandKind::ExpectAnimParam: {
      const engine::Animator* animator = FirstWith<engine::Animator>(objects);
      if (!animator) return Fail("the object " + Quoted(c.name) + " has no animator");
      if (c.kind == CommandKind::ExpectAnim) {
        // Only layer 0 is looked at; a state on another layer does not satisfy the expectation.
        const std::string state = animator->GetCurrentAnimatorStateInfo(0).name;
        if (state == c.text) return Pass();
        return Fail("the state is " + Quoted(state));
      }
      // Collects the names passed over while searching. The list is used just when nothing
      // matched, and by then it holds all the parameters.
      std::string known;
      for (const engine::Animator::ParameterValue& p : animator->parameterValues()) {
        if (p.name == c.text) return Compare("the parameter", p.value, c);
        known += " " + Quoted(p.name);
      }
      return Fail("the animator has no parameter " + Quoted(c.text) +
                  (known.empty() ? std::string(" (it has none)") : "; it has" + known));
    }
    default: return {Outcome::Unrunnable, "not an expectation of the screen"};
  }
}

CommandResult Runner::ExpectHeard(const Command& c) {
  const engine::AudioSystem& audio = engine::AudioSystem::Of(world());
  // The listener and played checks come before the lookup because they concern no object: for
  // ExpectPlayed, `name` is a clip.
  if (c.kind == CommandKind::ExpectListener) {
    return Compare("the listener volume", audio.listenerVolume(), c);
  }
  if (c.kind == CommandKind::ExpectPlayed) {
    // Records are not used up by a match, so the same clip can be expected again and one playing
    // satisfies both.
    for (const SoundRecord& r : played_) {
      if (r.clip == c.name) return Pass();
    }
    if (played_.empty()) return Fail("no sound played since the scene started");
    std::string seen = "the clips played since the scene started were";
    for (const SoundRecord& r : played_) seen += " " + Quoted(r.clip);
    return Fail(seen);
  }
  const std::vector<engine::GameObject*> objects = Lookup(c.name, true);
  if (objects.empty()) return Fail("no object named " + Quoted(c.name));
  const engine::AudioSource* source = FirstWith<engine::AudioSource>(objects);
  if (!source) return Fail("the object " + Quoted(c.name) + " has no audio source");
  if (c.kind == CommandKind::ExpectSound) {
    const bool playing = source->isPlaying();
    if (playing == c.on) return Pass();
    return Fail(playing ? "it is playing" : "it is stopped");
  }
  // What reaches the ear: the source's volume under the master volume.
  const double volume = source->mute ? 0.0 : source->volume() * audio.listenerVolume();
  return Compare("the volume", volume, c);
}

CommandResult Runner::ExpectFlag(const Command& c) {
  std::optional<bool> value = FlagValue(world(), c.name);
  // Without a value the expectation fails even when the flag is expected to be false; a missing
  // flag is not taken as false.
  if (!value) return Fail("no shared flags in the scene (the player carries them)");
  if (*value == c.on) return Pass();
  return Fail(c.name + " is " + (*value ? "true" : "false"));
}

}  // namespace aisle::sim
