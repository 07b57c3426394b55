#include "UIFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"

using engine::GameObject;
using engine::Input;
using engine::Joystick;

namespace test {
namespace {

// A movement stick on the left (centre 300,300, radius 200) and a look stick
// on the right (centre 1600,300).
class JoystickTest : public UITest {
 protected:
  JoystickTest() {
    move = MakeStick("Move", {100, 100}, "Horizontal", "Vertical");
    look = MakeStick("Look", {1400, 100}, "RotationX", "RotationY");
  }
  Joystick* MakeStick(const std::string& name, glm::vec2 corner, std::string x, std::string y) {
    GameObject* area = Panel(name, canvas, corner, {400, 400});
    GameObject* knob = world.CreateObject(name + "Handle", &area->transform());
    auto* h = knob->AddComponent<engine::RectTransform>();
    h->sizeDelta = {100, 100};
    auto* stick = area->AddComponent<Joystick>();
    stick->horizontalAxis = std::move(x);
    stick->verticalAxis = std::move(y);
    stick->deadZone = 0.2f;
    stick->handle = h;
    return stick;
  }
  float Axis(const char* name) { return world.GetOrAddSystem<Input>().GetAxis(name); }

  Joystick* move;
  Joystick* look;
};

TEST_F(JoystickTest, DragBecomesAxesWithADeadZone) {
  struct Case {
    glm::vec2 finger;
    float x, y;
  };
  const Case cases[] = {
      {{300, 300}, 0, 0},      // centre
      {{330, 300}, 0, 0},      // 0.15: inside the dead zone
      {{350, 300}, 0.25f, 0},  // past it: the deflection as it is
      {{300, 500}, 0, 1},      // the rim
      {{300, 0}, 0, -1},       // past the rim: held at full deflection
      {{600, 600}, 0.7071068f, 0.7071068f},
  };
  ui.PointerDown(3, {300, 300});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.finger.x << "," << c.finger.y);
    ui.PointerMove(3, c.finger);
    EXPECT_NEAR(Axis("Horizontal"), c.x, 1e-5f);
    EXPECT_NEAR(Axis("Vertical"), c.y, 1e-5f);
  }
  // The handle follows the finger up to the rim, in the stick's own units.
  glm::vec2 knob = move->handle->anchoredPosition;
  EXPECT_NEAR(knob.x, 141.42136f, 1e-3f);
  EXPECT_NEAR(knob.y, 141.42136f, 1e-3f);

  ui.PointerUp(3, {600, 600});
  EXPECT_EQ(Axis("Horizontal"), 0);
  EXPECT_EQ(Axis("Vertical"), 0);
  EXPECT_EQ(move->handle->anchoredPosition, glm::vec2(0));
}

TEST_F(JoystickTest, TwoFingersDriveTwoSticksAtOnce) {
  ui.PointerDown(1, {400, 300});
  ui.PointerDown(2, {1600, 400});
  ui.PointerDown(3, {300, 100});  // a second finger on a held stick changes nothing
  EXPECT_NEAR(Axis("Horizontal"), 0.5f, 1e-5f);
  EXPECT_NEAR(Axis("RotationY"), 0.5f, 1e-5f);
  ui.PointerUp(3, {300, 100});
  EXPECT_NEAR(Axis("Horizontal"), 0.5f, 1e-5f);
  ui.PointerUp(1, {400, 300});
  EXPECT_EQ(Axis("Horizontal"), 0);
  EXPECT_NEAR(Axis("RotationY"), 0.5f, 1e-5f);
}

TEST_F(JoystickTest, HidingOrPausingReleasesTheStick) {
  ui.PointerDown(1, {500, 300});
  ASSERT_EQ(Axis("Horizontal"), 1);
  move->gameObject().SetActive(false);  // the register hides the stick panel
  EXPECT_EQ(Axis("Horizontal"), 0);
  ui.PointerUp(1, {500, 300});

  ui.PointerDown(2, {1800, 300});
  ASSERT_EQ(Axis("RotationX"), 1);
  world.SetApplicationPaused(true);
  EXPECT_EQ(Axis("RotationX"), 0);
  EXPECT_FALSE(look->held());
}

TEST_F(JoystickTest, StickAndScriptFeedsCombineByMagnitude) {
  Input& input = world.GetOrAddSystem<Input>();
  input.SetAxis("Horizontal", 0.3f);
  ui.PointerDown(1, {200, 300});  // stick at -0.5
  EXPECT_NEAR(input.GetAxis("Horizontal"), -0.5f, 1e-5f);
  ui.PointerUp(1, {200, 300});
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-5f);  // the script value is held
}

}  // namespace
}  // namespace test
