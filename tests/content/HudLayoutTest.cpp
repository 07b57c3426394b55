// The store HUD laid out on the screens it must fit, 16:9 and 20:9: nothing
// the player presses or must read lies under the banner ad, a notification
// or another panel.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/Game.h"
#include "engine/ads/Ads.h"
#include "engine/core/World.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace {

using engine::GameObject;
using engine::UIRect;

// One screen the HUD is laid out on; the name marks its failures, and the pixels are width, then
// height.
struct Screen {
  const char* name;
  glm::vec2 pixels;
};

// Each height comes in both shapes, so the 20:9 rows change only the width: 1280 against 1600 at
// 720 pixels, 1920 against 2400 at 1080.
const Screen kScreens[] = {
    {"1280x720", {1280, 720}},
    {"1920x1080", {1920, 1080}},
    {"20:9 1600x720", {1600, 720}},
    {"20:9 2400x1080", {2400, 1080}},
};

const char* const kMenuButtons[] = {"SettingBtn", "SoundBtn", "ActiveEraser", "EmptyHand"};

class HudLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<engine::World>();
    aisle::InstallGame(*world_);
    ASSERT_TRUE(world_->scenes().LoadSceneNow(aisle::kStoreScene));
  }

  // The element of that name, shown, as the game shows it.
  GameObject* Shown(const std::string& name) {
    // The search takes in inactive objects, since much of the HUD may be hidden when the scene
    // loads. The first match is used.
    auto all = world_->FindAll(name, true);
    if (all.empty()) {
      ADD_FAILURE() << "no " << name;
      return nullptr;
    }
    // Activating the element alone is not enough, because an inactive ancestor would keep it
    // hidden, so the walk goes up to the root. Nothing switches these back, so what one screen's
    // pass has shown stays shown for the next.
    for (engine::Transform* t = &all.front()->transform(); t; t = t->parent()) {
      t->gameObject().SetActive(true);
    }
    return all.front();
  }
  // A missing object gives an empty rectangle, which the test later reports by name.
  UIRect Rect(GameObject* object) {
    return object ? engine::UISystem::Of(*world_).ScreenRectOf(*object) : UIRect{};
  }
  // Notifications as an order of three lines stacks them: the heading and
  // one a line.
  std::vector<GameObject*> Notifications(int count) {
    // The original has to be active and its parents shown before it is copied; the copies go under
    // the same parent, so they stack where it would.
    GameObject* pref = Shown("NotificationPref");
    std::vector<GameObject*> notes;
    for (int i = 0; i < count; ++i) {
      GameObject* copy = world_->Instantiate(*pref, pref->transform().parent());
      copy->SetActive(true);
      notes.push_back(copy);
    }
    // With the original hidden, only the copies are left showing. The layout is then applied by
    // hand, because the test steps no frames and reads the rectangles straight away.
    pref->SetActive(false);
    engine::UISystem::Of(*world_).ApplyLayouts();
    return notes;
  }

  std::unique_ptr<engine::World> world_;
};

// The comparisons are strict, so rectangles that only share an edge are apart: one ending at x =
// 100 and one starting at x = 100 do not overlap.
bool Overlap(const UIRect& a, const UIRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Coordinates are cut to whole pixels, so an overlap of less than a pixel can print as two
// touching edges.
std::string Describe(const UIRect& r) {
  return "[" + std::to_string(int(r.min.x)) + ", " + std::to_string(int(r.min.y)) + " .. " +
         std::to_string(int(r.max.x)) + ", " + std::to_string(int(r.max.y)) + "]";
}

TEST_F(HudLayout, NothingToPressOrReadLiesUnderTheBannerOrTheNotifications) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    // The size must be set before the notifications are stacked and any rectangle is read, as all
    // of them are in this screen's pixels.
    engine::UISystem::Of(*world_).SetScreenSize(screen.pixels);
    const std::vector<GameObject*> notes = Notifications(4);
    // The banner's box at the top right, as the window draws it.
    const float s = screen.pixels.y / 1080;
    // y grows upwards here, so the top right corner is the screen's full size. At 1600x720 the
    // scale is 720 / 1080, about 0.67, and the box reaches back from (1600, 720) by two thirds of
    // the banner's width and height.
    const UIRect banner{{screen.pixels.x - engine::kBannerWidth * s,
                         screen.pixels.y - engine::kBannerHeight * s},
                        screen.pixels};
    struct Pair {
      std::string a;
      UIRect ra;
      std::string b;
      UIRect rb;
    };
    // Only the pairs listed here are compared; a new panel or button is not covered until it is
    // added to them.
    std::vector<Pair> apart;
    const UIRect offline = Rect(Shown("InternetPanel"));
    apart.push_back({"InternetPanel", offline, "NamePlate", Rect(Shown("NamePlate"))});
    for (size_t i = 0; i < notes.size(); ++i) {
      apart.push_back({"InternetPanel", offline, "notification " + std::to_string(i + 1),
                       Rect(notes[i])});
    }
    for (const char* button : kMenuButtons) {
      const UIRect r = Rect(Shown(button));
      apart.push_back({button, r, "InternetPanel", offline});
      apart.push_back({button, r, "the banner", banner});
      apart.push_back({button, r, "AdCountdownPanel", Rect(Shown("AdCountdownPanel"))});
      apart.push_back({button, r, "NamePlate", Rect(Shown("NamePlate"))});
      for (size_t i = 0; i < notes.size(); ++i) {
        apart.push_back({button, r, "notification " + std::to_string(i + 1), Rect(notes[i])});
      }
    }
    const UIRect prompt = Rect(Shown("DataPrompt"));
    const UIRect countdown = Rect(Shown("AdCountdownPanel"));
    for (size_t i = 0; i < notes.size(); ++i) {
      const std::string note = "notification " + std::to_string(i + 1);
      apart.push_back({"DataPrompt", prompt, note, Rect(notes[i])});
      apart.push_back({"AdCountdownPanel", countdown, note, Rect(notes[i])});
    }
    for (const char* other : {"AimOutline", "BtnInteract", "PickUp", "RotateLeft", "RotateRight",
                              "LeaveCash", "MoveStick", "LookStick"}) {
      apart.push_back({"DataPrompt", prompt, other, Rect(Shown(other))});
    }
    for (const Pair& p : apart) {
      EXPECT_FALSE(p.ra.empty()) << p.a << " is off the screen";
      EXPECT_FALSE(p.rb.empty()) << p.b << " is off the screen";  // else it overlaps nothing
      EXPECT_FALSE(Overlap(p.ra, p.rb))
          << p.a << " " << Describe(p.ra) << " overlaps " << p.b << " " << Describe(p.rb);
    }
    // The copies go at once, or the next screen would stack its four on top of these.
    for (GameObject* note : notes) world_->DestroyImmediate(note);
  }
}

}  // namespace
