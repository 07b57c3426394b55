#pragma once
// A small screen-space UI to test against: a 1920x1080 screen, a canvas on
// the same reference resolution, and helpers that place elements by their
// bottom-left corner in canvas units.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace test {

// Takes scene-bound calls: "Hit" counts, "Take" keeps the argument.
class Target : public engine::Behaviour<Target> {
 public:
  int hits = 0;
  std::vector<engine::Arg> taken;
  std::span<const engine::NamedMethod> Methods() const override {
    static const engine::NamedMethod methods[] = {
        {"Hit",
         [](engine::Component& self, const engine::Arg&) { ++static_cast<Target&>(self).hits; }},
        {"Take", [](engine::Component& self,
                    const engine::Arg& arg) { static_cast<Target&>(self).taken.push_back(arg); }},
    };
    return methods;
  }
};

class UITest : public ::testing::Test {
 protected:
  UITest() : ui(engine::UISystem::Of(world)) {
    ui.SetScreenSize({1920, 1080});
    canvas = MakeCanvas("Canvas");
  }

  engine::GameObject* MakeCanvas(const std::string& name, int order = 0) {
    engine::GameObject* o = world.CreateObject(name);
    o->AddComponent<engine::RectTransform>();
    o->AddComponent<engine::Canvas>()->sortingOrder = order;
    return o;
  }

  // A fixed-size element with its bottom-left corner at `corner` of its parent.
  engine::GameObject* Element(const std::string& name, engine::GameObject* parent, glm::vec2 corner,
                              glm::vec2 size) {
    engine::GameObject* o = world.CreateObject(name, &parent->transform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = corner;
    rt->sizeDelta = size;
    return o;
  }

  engine::GameObject* Panel(const std::string& name, engine::GameObject* parent, glm::vec2 corner,
                            glm::vec2 size) {
    engine::GameObject* o = Element(name, parent, corner, size);
    o->AddComponent<engine::Image>();
    return o;
  }

  engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, glm::vec2 corner,
                             glm::vec2 size = {200, 100}) {
    engine::GameObject* o = Panel(name, parent, corner, size);
    auto* b = o->AddComponent<engine::Button>();
    b->AddListener([this, name] { clicks.push_back(name); });
    return b;
  }

  void Tap(glm::vec2 p, int id = 0) {
    ui.PointerDown(id, p);
    ui.PointerUp(id, p);
  }

  engine::World world;
  engine::UISystem& ui;
  engine::GameObject* canvas = nullptr;
  std::vector<std::string> clicks;
};

}  // namespace test
