#include <gtest/gtest.h>

#include <functional>

#include "PhysicsScene.h"

using test::ContactLog;
using test::PhysicsScene;

namespace {

// A trigger volume 2 wide around the origin and a walker 10 units to its left.
struct Crossing : PhysicsScene {
  engine::BoxCollider* volume = Box("CashierTrigger", {0, 1, 0}, {2, 2, 2}, 0, true);
  ContactLog* volumeLog = volume->gameObject().AddComponent<ContactLog>();
  engine::GameObject* walker = world.CreateObject("Walker");
  ContactLog* walkerLog = walker->AddComponent<ContactLog>();

  Crossing() { walker->transform().SetPosition({-10, 1, 0}); }

  engine::CapsuleCollider* Capsule() {
    auto* c = walker->AddComponent<engine::CapsuleCollider>();
    c->SetRadius(0.4f);
    c->SetHeight(1.8f);
    return c;
  }
};

}  // namespace

TEST(Triggers, ABodyWalkingThroughEntersStaysEveryStepAndLeavesOnce) {
  Crossing scene;
  scene.Capsule();
  scene.walker->AddComponent<engine::Rigidbody>()->isKinematic = true;
  // 0.1 a step from x = -3 to 3; the capsule (radius 0.4) overlaps the
  // volume (half width 1) while |x| < 1.4.
  scene.walker->transform().SetPosition({-3, 1, 0});
  float enteredAt = 0, leftAt = 0;
  int steps = 0;
  for (int i = 1; i <= 60; ++i) {
    scene.walker->transform().SetPosition({-3 + 0.1f * i, 1, 0});
    const int enters = scene.volumeLog->enter, exits = scene.volumeLog->exit;
    scene.Steps(1);
    if (scene.volumeLog->enter > enters) enteredAt = -3 + 0.1f * i;
    if (scene.volumeLog->exit > exits) leftAt = -3 + 0.1f * i;
    if (scene.volumeLog->enter > scene.volumeLog->exit) ++steps;
  }
  EXPECT_NEAR(enteredAt, -1.3f, 0.11f);
  EXPECT_NEAR(leftAt, 1.5f, 0.11f);
  for (ContactLog* log : {scene.volumeLog, scene.walkerLog}) {
    EXPECT_EQ(log->enter, 1);
    EXPECT_EQ(log->exit, 1);
    EXPECT_EQ(log->stay, steps - 1);  // every step inside but the entering one
  }
  EXPECT_GT(steps, 25);
  EXPECT_EQ(scene.volumeLog->others, std::vector<std::string>{"Walker"});
  EXPECT_EQ(scene.walkerLog->others, std::vector<std::string>{"CashierTrigger"});
}

// Neither side moves, but code changes a shape: the pair is tested again.
// The walker stands by a corner of the volume, where the boxes around the
// shapes overlap whether or not the shapes do.
TEST(Triggers, SeeShapesChangedWhileBothStandStill) {
  struct Case {
    const char* what;
    float radius;
    std::function<void(Crossing&, engine::CapsuleCollider&)> change;
    int enter, exit;
  };
  const Case cases[] = {
      {"walker slimmed", 0.5f, [](Crossing&, engine::CapsuleCollider& c) { c.SetRadius(0.4f); }, 1,
       1},
      {"volume moved closer", 0.4f,
       [](Crossing& s, engine::CapsuleCollider&) {
         s.volume->SetCenter({0.1f, 0, 0.1f});
       },
       1, 0},
      {"volume shrunk", 0.45f,
       [](Crossing& s, engine::CapsuleCollider&) {
         s.volume->SetSize({1.8f, 2, 1.8f});
       },
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Crossing scene;
    engine::CapsuleCollider* capsule = scene.Capsule();
    capsule->SetRadius(c.radius);
    scene.walker->AddComponent<engine::Rigidbody>()->isKinematic = true;
    scene.walker->transform().SetPosition({1.3f, 1, 1.3f});  // 0.42 from the corner
    scene.Steps(3);
    c.change(scene, *capsule);
    scene.Steps(3);
    EXPECT_EQ(scene.volumeLog->enter, c.enter);
    EXPECT_EQ(scene.volumeLog->exit, c.exit);
  }
}

TEST(Triggers, NeedAMovingBodyOrMoverOnOneSide) {
  Crossing scene;
  scene.Capsule();  // a plain collider moved by code: static as far as triggers go
  scene.walker->transform().SetPosition({0, 1, 0});
  scene.Steps(3);
  EXPECT_EQ(scene.volumeLog->enter, 0);
  EXPECT_EQ(scene.volumeLog->stay, 0);

  // A character mover counts as moving.
  auto* mover = scene.walker->AddComponent<engine::CharacterController>();
  mover->SetHeight(1.8f);
  scene.Steps(2);
  EXPECT_EQ(scene.volumeLog->enter, 1);
  EXPECT_EQ(scene.volumeLog->others, std::vector<std::string>{"Walker"});

  // So does a trigger that rides on a rigid body, meeting a plain solid.
  PhysicsScene other;
  other.Box("Counter", {0, 0, 0}, {1, 1, 1});
  engine::BoxCollider* camera = other.Box("Camera", {0, 0.6f, 0}, {0.4f, 0.4f, 0.4f}, 0, true);
  auto* log = camera->gameObject().AddComponent<ContactLog>();
  camera->gameObject().AddComponent<engine::Rigidbody>()->isKinematic = true;
  other.Steps(1);
  EXPECT_EQ(log->others, std::vector<std::string>{"Counter"});
}

// A trigger riding a body that stands still still sees plain colliders that
// code moves into it and out, and ones placed inside it.
TEST(Triggers, AStandingBodysTriggerSeesCollidersMovedOrPlacedByCode) {
  PhysicsScene scene;
  engine::BoxCollider* camera = scene.Box("Camera", {0, 1, 0}, {1, 1, 1}, 0, true);
  auto* log = camera->gameObject().AddComponent<ContactLog>();
  camera->gameObject().AddComponent<engine::Rigidbody>()->isKinematic = true;
  engine::BoxCollider* crate = scene.Box("Crate", {3, 1, 0}, {1, 1, 1});
  scene.Steps(3);
  EXPECT_EQ(log->enter, 0);

  crate->transform().SetPosition({0.5f, 1, 0});
  scene.Steps(2);
  EXPECT_EQ(log->enter, 1);
  crate->transform().SetPosition({3, 1, 0});
  scene.Steps(2);
  EXPECT_EQ(log->exit, 1);

  scene.Box("Shelf", {0, 1.2f, 0}, {0.5f, 0.5f, 0.5f});
  scene.Steps(2);
  EXPECT_EQ(log->others, (std::vector<std::string>{"Crate", "Shelf"}));
}

TEST(Triggers, DeactivatingOrDisablingInsideGivesNoLeave) {
  struct Case {
    const char* how;
    bool deactivateObject;
  };
  for (Case c : {Case{"deactivated", true}, Case{"disabled", false}}) {
    Crossing scene;
    engine::CapsuleCollider* capsule = scene.Capsule();
    scene.walker->AddComponent<engine::Rigidbody>()->isKinematic = true;
    scene.walker->transform().SetPosition({0, 1, 0});
    scene.Steps(2);
    ASSERT_EQ(scene.volumeLog->enter, 1) << c.how;
    if (c.deactivateObject) {
      scene.walker->SetActive(false);
    } else {
      capsule->SetEnabled(false);
    }
    scene.Steps(3);
    EXPECT_EQ(scene.volumeLog->exit, 0) << c.how;
    EXPECT_EQ(scene.volumeLog->stay, 1) << c.how;  // the one step before it went
    // Back inside, it enters again.
    if (c.deactivateObject) {
      scene.walker->SetActive(true);
    } else {
      capsule->SetEnabled(true);
    }
    scene.Steps(1);
    EXPECT_EQ(scene.volumeLog->enter, 2) << c.how;
  }
}

// A volume that rode on a body outlives it: the body switched off or
// destroyed leaves the volume standing on its own, and one taken away with
// its object leaves nothing of it in the world. Built body first, so the
// body is the first to go.
TEST(Triggers, AVolumeOutlivesTheBodyItRodeOn) {
  struct Case {
    const char* how;
    std::function<void(PhysicsScene&, engine::Rigidbody&)> end;
    int enters;
  };
  const Case cases[] = {
      {"body switched off", [](PhysicsScene&, engine::Rigidbody& b) { b.SetEnabled(false); }, 1},
      {"body destroyed", [](PhysicsScene& s, engine::Rigidbody& b) { s.world.Destroy(&b); }, 1},
      {"object switched off",
       [](PhysicsScene&, engine::Rigidbody& b) { b.gameObject().SetActive(false); }, 0},
  };
  for (const Case& c : cases) {
    Crossing scene;
    engine::GameObject* cart = scene.world.CreateObject("Cart");
    cart->transform().SetPosition({0, 1, 6});
    auto* body = cart->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    auto* volume = cart->AddComponent<engine::BoxCollider>();
    volume->SetSize({2, 2, 2});
    volume->SetIsTrigger(true);
    auto* log = cart->AddComponent<ContactLog>();
    scene.Steps(2);
    c.end(scene, *body);
    scene.Steps(2);
    // A body walks through where the volume stands.
    scene.Capsule();
    scene.walker->AddComponent<engine::Rigidbody>()->isKinematic = true;
    for (int i = 0; i <= 20; ++i) {
      scene.walker->transform().SetPosition({0, 1, 2 + 0.4f * i});
      scene.Steps(1);
    }
    EXPECT_EQ(log->enter, c.enters) << c.how;
    EXPECT_EQ(log->exit, c.enters) << c.how;
    scene.world.Destroy(cart);
    scene.Steps(2);
  }
}

TEST(Triggers, DestroyingTheOtherSideInACallbackIsSafe) {
  Crossing scene;
  scene.Capsule();
  scene.walker->AddComponent<engine::Rigidbody>()->isKinematic = true;
  struct Destroyer : engine::Behaviour<Destroyer> {
    void OnTriggerEnter(engine::Collider& other) override {
      world().Destroy(&other.gameObject());
      other.gameObject().SetActive(false);
    }
  };
  scene.volume->gameObject().AddComponent<Destroyer>();
  scene.walker->transform().SetPosition({0, 1, 0});
  scene.Steps(3);
  EXPECT_EQ(scene.volumeLog->exit, 0);
  EXPECT_EQ(scene.world.Find("Walker"), nullptr);
}

// Physics calls only the callbacks a component's class declares; a class
// derived from a component, by Behaviour or plainly, and its copies, still
// get the ones it adds.
TEST(Triggers, ReachCallbacksDeclaredBelowTheComponentsOwnClass) {
  struct Quiet : engine::Behaviour<Quiet> {
    int stay = 0;
  };
  struct PlainlyDerived : Quiet {
    std::unique_ptr<engine::Component> Clone() const override {
      return std::make_unique<PlainlyDerived>(*this);
    }
    void OnTriggerStay(engine::Collider&) override { ++stay; }
  };
  struct DerivedByBehaviour : engine::Behaviour<DerivedByBehaviour, Quiet> {
    void OnTriggerStay(engine::Collider&) override { ++stay; }
  };
  Crossing scene;
  scene.Capsule();
  scene.walker->AddComponent<engine::Rigidbody>()->isKinematic = true;
  scene.walker->transform().SetPosition({0, 1, 0});
  engine::GameObject& volume = scene.volume->gameObject();
  std::vector<Quiet*> listeners = {volume.AddComponent<PlainlyDerived>(),
                                   volume.AddComponent<DerivedByBehaviour>()};
  // Copies of both, made before they were ever registered and after.
  engine::GameObject* shelf = scene.world.CreateObject("Shelf");
  shelf->SetActive(false);
  shelf->AddComponent<PlainlyDerived>();
  shelf->AddComponent<DerivedByBehaviour>();
  for (const engine::GameObject* original : {shelf, &volume}) {
    engine::GameObject* copy = scene.world.Instantiate(*original);
    copy->SetActive(true);
    auto* box = copy->GetComponent<engine::BoxCollider>();
    if (!box) {
      box = copy->AddComponent<engine::BoxCollider>();
      box->SetIsTrigger(true);
      box->SetSize({2, 2, 2});
      copy->transform().SetPosition({0, 1, 0});
    }
    for (const auto& c : copy->components()) {
      if (auto* q = dynamic_cast<Quiet*>(c.get())) listeners.push_back(q);
    }
  }
  ASSERT_EQ(listeners.size(), 6u);
  scene.Steps(3);
  for (const Quiet* q : listeners) EXPECT_EQ(q->stay, 2) << q->TypeName();
}

// A callback that adds a listener to another object while a step's callbacks
// are being delivered: the callbacks still to come in that step reach it,
// those already delivered do not. Pairs go in the order their colliders
// were made, so the volume made first is met first.
TEST(Triggers, AListenerAddedByACallbackHearsTheRestOfThatStep) {
  struct AddsListener : engine::Behaviour<AddsListener> {
    engine::GameObject* to = nullptr;
    ContactLog* added = nullptr;
    void OnTriggerEnter(engine::Collider&) override {
      if (!added) added = to->AddComponent<ContactLog>();
    }
  };
  for (const bool adderFirst : {true, false}) {
    PhysicsScene scene;
    engine::BoxCollider* first = scene.Box("First", {0, 1, 0}, {2, 2, 2}, 0, true);
    engine::BoxCollider* second = scene.Box("Second", {0, 1, 0}, {2, 2, 2}, 0, true);
    engine::GameObject* walker = scene.world.CreateObject("Walker");
    walker->transform().SetPosition({0, 1, 0});
    auto* capsule = walker->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.4f);
    capsule->SetHeight(1.8f);
    walker->AddComponent<engine::Rigidbody>()->isKinematic = true;
    engine::BoxCollider* adder = adderFirst ? first : second;
    engine::BoxCollider* heard = adderFirst ? second : first;
    auto* adds = adder->gameObject().AddComponent<AddsListener>();
    adds->to = &heard->gameObject();
    scene.Steps(1);
    ASSERT_NE(adds->added, nullptr);
    EXPECT_EQ(adds->added->enter, adderFirst ? 1 : 0) << adderFirst;
    EXPECT_EQ(adds->added->stay, 0) << adderFirst;
    scene.Steps(2);
    EXPECT_EQ(adds->added->stay, 2) << adderFirst;
  }
}

// A mover's trigger callbacks reach its body's object too, the body being
// found through its parents: moved under another object by code, with what
// it hangs from, it is heard there from the next step. Only the body's
// object listens here.
TEST(Triggers, AMoverIsHeardOnTheBodyAboveItWhereverItIsMoved) {
  PhysicsScene scene;
  scene.Box("Volume", {0, 1, 0}, {2, 2, 2}, 0, true);
  engine::GameObject* cart = scene.world.CreateObject("Cart");
  cart->AddComponent<engine::Rigidbody>()->isKinematic = true;
  auto* cartLog = cart->AddComponent<ContactLog>();
  engine::GameObject* hand = scene.world.CreateObject("Hand");
  engine::GameObject* walker = scene.world.CreateObject("Walker");
  walker->transform().SetParent(&hand->transform());
  walker->transform().SetPosition({0, 1, 0});
  walker->AddComponent<engine::CharacterController>()->SetHeight(1.8f);
  scene.Steps(3);
  hand->transform().SetParent(&cart->transform());
  scene.Steps(2);
  hand->transform().SetParent(nullptr);
  scene.Steps(2);
  walker->transform().SetParent(&cart->transform());
  scene.Steps(2);
  EXPECT_EQ(cartLog->stay, 4);
  EXPECT_EQ(cartLog->enter + cartLog->exit, 0);
}
