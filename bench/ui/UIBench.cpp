// Hit testing and the draw list over a HUD-sized UI, and axis reads.

#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace {

// `panels` panels of 20 buttons, each with a label: 41 objects a panel.
struct Scene {
  // The canvas object itself is left out of the 41 a panel: 1 panel + 20 buttons + 20 labels. The
  // panels are siblings, so with several of them the buttons of one lie exactly over those of the
  // next.
  explicit Scene(int panels) : ui(engine::UISystem::Of(world)) {
    engine::GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    for (int p = 0; p < panels; ++p) {
      engine::GameObject* panel = world.CreateObject("Panel", &canvas->transform());
      auto* rt = panel->AddComponent<engine::RectTransform>();
      // Anchors on the parent's opposite corners with a zero sizeDelta stretch the panel over the
      // whole canvas; the labels below fill their buttons the same way.
      rt->anchorMin = {0, 0};
      rt->anchorMax = {1, 1};
      rt->sizeDelta = {0, 0};
      // Backdrops that let touches through: a miss walks every panel.
      panel->AddComponent<engine::Image>()->raycastTarget = false;
      for (int b = 0; b < 20; ++b) {
        engine::GameObject* button = world.CreateObject("Button", &panel->transform());
        auto* brt = button->AddComponent<engine::RectTransform>();
        // Both anchors on one point make sizeDelta the button's actual size, and the zero pivot
        // makes anchoredPosition its corner. Button 7 is in column 2, row 1, so it starts at (700,
        // 300); button 19 starts at (1300, 700) and ends at (1550, 850), which the raycast
        // benchmark relies on to miss.
        brt->anchorMin = brt->anchorMax = {0, 0};
        brt->pivot = {0, 0};
        brt->anchoredPosition = {static_cast<float>(b % 5) * 300 + 100,
                                 static_cast<float>(b / 5) * 200 + 100};
        brt->sizeDelta = {250, 150};
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>();
        engine::GameObject* label = world.CreateObject("Label", &button->transform());
        auto* lrt = label->AddComponent<engine::RectTransform>();
        lrt->anchorMin = {0, 0};
        lrt->anchorMax = {1, 1};
        lrt->sizeDelta = {0, 0};
        auto* text = label->AddComponent<engine::Text>();
        text->text = "Buy <color=#14EE00>$</color>";
        // The label covers its whole button, so it must not take the touch meant for the button.
        text->raycastTarget = false;
      }
    }
  }
  // Must stay declared before `ui`: members are initialised in declaration order, and `ui` is
  // fetched from this world.
  engine::World world;
  engine::UISystem& ui;
};

void BM_RaycastThroughPanels(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(scene.ui.Raycast({1900, 1000}));  // misses every button
  state.SetLabel(std::to_string(state.range(0) * 41) + " objects");
}
BENCHMARK(BM_RaycastThroughPanels)->Arg(1)->Arg(10)->Arg(25);

// The point (200, 150) is inside button 0, which spans (100, 100) to (350, 250) on each of the ten
// panels. Down and up share pointer 0 and the same place, so each iteration is one complete tap;
// no click listeners are attached.
void BM_TapAButton(benchmark::State& state) {
  Scene scene(10);
  for (auto _ : state) {
    scene.ui.PointerDown(0, {200, 150});
    scene.ui.PointerUp(0, {200, 150});
  }
}
BENCHMARK(BM_TapAButton);

void BM_BuildDrawList(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  // Taking the size gives the optimiser a result it must keep, so the list is really built.
  for (auto _ : state) benchmark::DoNotOptimize(scene.ui.BuildDrawList().size());
  state.SetLabel(std::to_string(state.range(0) * 41) + " objects");
}
BENCHMARK(BM_BuildDrawList)->Arg(1)->Arg(10)->Arg(25);

void BM_ParseRichText(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::ParseRichText("1234.5<color=#14EE00>$</color>"));
}
BENCHMARK(BM_ParseRichText);

void BM_GetAxis(benchmark::State& state) {
  engine::World world;
  engine::Input& input = world.GetOrAddSystem<engine::Input>();
  for (const char* n : {"Horizontal", "Vertical", "Depth", "RotationX", "RotationY"})
    input.SetAxis(n, 0.5f);
  // Horizontal now has a value from a source besides the one set directly, so the timed read meets
  // both kinds.
  input.SetSourceAxis(input.NewSourceId(), "Horizontal", 0.7f);
  for (auto _ : state) benchmark::DoNotOptimize(input.GetAxis("Horizontal"));
}
BENCHMARK(BM_GetAxis);

}  // namespace
