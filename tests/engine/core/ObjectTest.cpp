/*
 * Checks how a World creates, finds, copies and destroys game objects and their components. Each
 * test builds a small hierarchy in its own World, acts on it, and reads the result through Ref
 * handles, lookups or recorded callbacks. Destroy takes effect during a later Step, so the tests
 * step the world before expecting a target to be gone, while DestroyImmediate needs no step. The
 * lookup tests alternate changes and queries on one world, because a remembered answer that missed
 * a change would show up there.
 */
#include <gtest/gtest.h>

#include <random>

#include "Recorder.h"
#include "engine/core/World.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::World;

namespace {

// Delays are counted in steps of this length, so 30 steps make half a second.
constexpr float kFrame = 1.0f / 60.0f;

// Holds handles to parts of its own hierarchy and to the outside.
class Wiring : public engine::Behaviour<Wiring> {
 public:
  Ref<GameObject> self;
  Ref<GameObject> child;
  Ref<Transform> childTransform;
  Ref<Wiring> sibling;
  // Points beyond the copied tree, so a copy must keep it as it is, while the handles above must
  // move to the copy's own parts.
  Ref<GameObject> outside;
  std::vector<Ref<GameObject>> list;
  int value = 0;
};

// Carries no state of its own, so it serves where only presence, the enabled flag or being found
// matters.
class Marker : public engine::Behaviour<Marker> {};

// An interface that is not the first base: found through a cast that moves
// the pointer.
struct Priced {
  virtual ~Priced() = default;
  virtual float price() const = 0;
};
class Goods : public engine::Behaviour<Goods>, public Priced {
 public:
  float price() const override { return 2; }
};
// Nothing can derive from it, yet it is still a Goods and a Priced, so lookups for either of those
// must return it too.
class Discounted final : public Goods {
 public:
  float price() const override { return 1; }
};

// Each N makes a separate final type, a cheap way to fill an object with unrelated components.
template <int N>
class Part final : public engine::Behaviour<Part<N>> {};

}  // namespace

// A final class is told apart from more other types than a lookup keeps in
// mind, in every order, and found once it comes.
TEST(Objects, AFinalTypeIsFoundAmongManyOthers) {
  World world;
  GameObject* o = world.CreateObject("o");
  o->AddComponent<Part<0>>();
  o->AddComponent<Part<1>>();
  o->AddComponent<Part<2>>();
  o->AddComponent<Part<3>>();
  o->AddComponent<Part<4>>();
  o->AddComponent<Part<5>>();
  o->AddComponent<Part<6>>();
  o->AddComponent<Part<7>>();
  o->AddComponent<Part<8>>();
  o->AddComponent<Goods>();
  // The later rounds repeat the same questions, so an answer remembered from the first round has
  // to agree with a fresh one.
  for (int round = 0; round < 3; ++round) {
    // The object does hold a Goods, but a base is not a Discounted, so the answer is null.
    EXPECT_EQ(o->GetComponent<Discounted>(), nullptr);
    EXPECT_NE(o->GetComponent<Part<8>>(), nullptr);
    EXPECT_NE(o->GetComponent<Part<0>>(), nullptr);
    EXPECT_EQ(o->GetComponents<Part<4>>().size(), 1u);
  }
  Discounted* cheap = o->AddComponent<Discounted>();
  // The type was reported missing three times above; that answer must not stick once the component
  // is added.
  EXPECT_EQ(o->GetComponent<Discounted>(), cheap);
  // The plain Goods and the Discounted both count as Goods, which makes 2.
  EXPECT_EQ(o->GetComponents<Goods>().size(), 2u);
}

TEST(Objects, DestroyedObjectsReadAsNoneThroughEveryHandle) {
  World world;
  GameObject* parent = world.CreateObject("parent");
  GameObject* child = world.CreateObject("child", &parent->transform());
  Marker* marker = child->AddComponent<Marker>();
  Ref<GameObject> parentRef(parent), childRef(child);
  Ref<Marker> markerRef(marker);
  Ref<Transform> transformRef(&child->transform());
  // A handle converted to a base type has to go empty together with the one it was made from.
  Ref<engine::Component> asBase = markerRef;

  world.Destroy(parent);
  EXPECT_TRUE(parentRef);  // gone at the end of the frame, not before
  // Destroying the parent takes the child, its transform and its marker along, so this one step
  // empties all five handles.
  world.Step(kFrame);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(markerRef);
  EXPECT_FALSE(transformRef);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(markerRef.get(), nullptr);
  EXPECT_EQ(world.Find("child"), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), nullptr);
}

TEST(Objects, DelayedDestroyWaitsItsTime) {
  World world;
  Ref<GameObject> obj(world.CreateObject("late"));
  world.Destroy(obj.get(), 0.5f);
  // The delay of 0.5 s is 30 frames. After 29 frames, about 0.483 s, the object must still be
  // there; the two steps further down leave one frame of slack for rounding in the summed time.
  for (int i = 0; i < 29; ++i) world.Step(kFrame);
  EXPECT_TRUE(obj);
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_FALSE(obj);
}

TEST(Objects, DestroyCallsOnDisableThenOnDestroyForTheWholeTree) {
  test::Journal journal;  // outlives the world, which reports to it as it goes
  World world;
  GameObject* parent = world.CreateObject("parent");
  parent->AddComponent<test::Recorder>(&journal, "p");
  world.CreateObject("child", &parent->transform())->AddComponent<test::Recorder>(&journal, "c");
  // Drops whatever the setup above wrote, so that only the destruction and its frame are recorded.
  journal.clear();
  world.Destroy(parent);
  world.Step(kFrame);
  // The step may write frame callbacks before the destruction, so only the last four entries are
  // compared.
  std::vector<std::string> tail(journal.end() - 4, journal.end());
  // The whole tree is disabled before the first part of it is destroyed, with the parent ahead of
  // the child in both passes.
  EXPECT_EQ(tail, (test::Journal{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

TEST(Objects, DestroyingAComponentLeavesTheObject) {
  World world;
  GameObject* obj = world.CreateObject("obj");
  Ref<Marker> marker(obj->AddComponent<Marker>());
  // Given a component instead of an object, Destroy removes just that component, and the object
  // can still be found by name.
  world.Destroy(marker.get());
  world.Step(kFrame);
  EXPECT_FALSE(marker);
  EXPECT_EQ(obj->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(world.Find("obj"), obj);
}

TEST(Objects, CopiedTemplatePointsInsideItselfAndKeepsOutsideHandles) {
  World world;
  GameObject* outside = world.CreateObject("outside");
  GameObject* tmpl = world.CreateTemplate("Crate");
  GameObject* lid = world.CreateObject("Lid", &tmpl->transform());
  Wiring* wiring = tmpl->AddComponent<Wiring>();
  Wiring* lidWiring = lid->AddComponent<Wiring>();
  wiring->self = tmpl;
  wiring->child = lid;
  wiring->childTransform = &lid->transform();
  wiring->sibling = lidWiring;
  wiring->outside = outside;
  // One inner and one outer handle share the list, so the copy has to decide for each element and
  // not for the field as a whole.
  wiring->list = {lid, outside};
  wiring->value = 7;
  tmpl->SetLayer(6);
  tmpl->SetTag("Box");
  lid->transform().SetLocalPosition({0, 1, 0});

  EXPECT_EQ(world.Find("Crate"), nullptr);  // templates are never found
  EXPECT_EQ(world.LoadTemplate("Crate"), tmpl);

  GameObject* copy = world.Instantiate(*tmpl);
  Wiring* cw = copy->GetComponent<Wiring>();
  ASSERT_NE(cw, nullptr);
  // The check for a missing child lets the assertion below report a failed copy instead of
  // crashing here.
  GameObject* copyLid =
      copy->transform().GetChild(0) ? &copy->transform().GetChild(0)->gameObject() : nullptr;
  ASSERT_NE(copyLid, nullptr);
  EXPECT_EQ(copy->name(), "Crate");
  EXPECT_EQ(copy->layer(), 6);
  EXPECT_EQ(copy->tag(), "Box");
  EXPECT_EQ(cw->value, 7);
  EXPECT_EQ(cw->self.get(), copy);
  EXPECT_EQ(cw->child.get(), copyLid);
  EXPECT_EQ(cw->childTransform.get(), &copyLid->transform());
  // A handle to a component must land on the matching component of the copied child, not on the
  // template's.
  EXPECT_EQ(cw->sibling.get(), copyLid->GetComponent<Wiring>());
  EXPECT_EQ(cw->outside.get(), outside);
  ASSERT_EQ(cw->list.size(), 2u);
  EXPECT_EQ(cw->list[0].get(), copyLid);
  EXPECT_EQ(cw->list[1].get(), outside);
  EXPECT_EQ(copyLid->transform().localPosition(), glm::vec3(0, 1, 0));
  // The template is untouched.
  EXPECT_EQ(wiring->child.get(), lid);
  // The original lid sits under a template and is hidden from Find, so the copy's lid is the one
  // that comes back.
  EXPECT_EQ(world.Find("Lid"), copyLid);
}

TEST(Objects, CopyKeepsActiveFlagAndComponentState) {
  World world;
  GameObject* source = world.CreateObject("source");
  source->AddComponent<Marker>()->SetEnabled(false);
  GameObject* hidden = world.CreateObject("hidden", &source->transform());
  hidden->SetActive(false);
  GameObject* copy = world.Instantiate(*source);
  EXPECT_FALSE(copy->GetComponent<Marker>()->enabled());
  EXPECT_FALSE(copy->transform().GetChild(0)->gameObject().activeSelf());
  // Copying through a component copies the object it sits on and returns the matching component of
  // the new object.
  Marker* viaComponent = world.Instantiate(*source->GetComponent<Marker>());
  ASSERT_NE(viaComponent, nullptr);
  EXPECT_NE(&viaComponent->gameObject(), source);
}

TEST(Objects, FindsByTypeNameTagChildrenAndParents) {
  World world;
  GameObject* root = world.CreateObject("root");
  GameObject* mid = world.CreateObject("mid", &root->transform());
  GameObject* leaf = world.CreateObject("leaf", &mid->transform());
  Marker* leafMarker = leaf->AddComponent<Marker>();
  Marker* rootMarker = root->AddComponent<Marker>();
  leaf->SetTag("Goods");

  EXPECT_EQ(world.Find("leaf"), leaf);
  EXPECT_EQ(world.FindWithTag("Goods"), leaf);
  EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 2u);
  EXPECT_EQ(mid->GetComponentInChildren<Marker>(), leafMarker);
  // The search upwards starts at the object itself, so the leaf finds its own marker before the
  // root's.
  EXPECT_EQ(leaf->GetComponentInParent<Marker>(), leafMarker);
  EXPECT_EQ(mid->GetComponentInParent<Marker>(), rootMarker);
  // Each part of the path names a child one level further down.
  EXPECT_EQ(root->transform().Find("mid/leaf"), &leaf->transform());

  // Switching off the middle object also takes the leaf out of the lookups, although the leaf was
  // never switched off itself. Passing true to a lookup brings inactive parts back in.
  mid->SetActive(false);
  EXPECT_EQ(world.Find("leaf"), nullptr);
  EXPECT_EQ(world.FindWithTag("Goods"), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), rootMarker);
  EXPECT_EQ(world.FindObjectsOfType<Marker>(true).size(), 2u);
  EXPECT_EQ(mid->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(mid->GetComponentInChildren<Marker>(true), leafMarker);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
}

// Lookups by type are kept between frames: each must still see what was
// added or destroyed since, through bases and interfaces too.
TEST(Objects, TypeLookupsSeeChangesAndFindThroughBasesAndInterfaces) {
  World world;
  GameObject* a = world.CreateObject("a");
  Goods* goods = a->AddComponent<Goods>();
  EXPECT_EQ(world.FindObjectsOfType<Priced>().size(), 1u);
  EXPECT_EQ(world.FindObjectOfType<Discounted>(), nullptr);

  GameObject* b = world.CreateObject("b");
  Discounted* cheap = b->AddComponent<Discounted>();
  std::vector<Priced*> priced = world.FindObjectsOfType<Priced>();
  ASSERT_EQ(priced.size(), 2u);
  // The cast moves the pointer to the Priced part of the object, and the lookup must return that
  // same address. The older component comes first.
  EXPECT_EQ(priced[0], static_cast<Priced*>(goods));
  EXPECT_EQ(priced[1]->price(), 1.0f);
  EXPECT_EQ(world.FindObjectOfType<Discounted>(), cheap);
  EXPECT_EQ(b->GetComponent<Goods>(), cheap);
  EXPECT_EQ(a->GetComponent<Discounted>(), nullptr);

  // Switching objects on and off changes the answers too.
  b->SetActive(false);
  EXPECT_EQ(world.FindObjectsOfType<Priced>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Priced>(true).size(), 2u);
  EXPECT_EQ(world.FindObjectOfType<Discounted>(), nullptr);
  // Created below a switched-off parent, so it counts as inactive from the start and the search
  // for Goods still finds one.
  GameObject* under = world.CreateObject("under", &b->transform());
  under->AddComponent<Goods>();
  EXPECT_EQ(world.FindObjectsOfType<Goods>().size(), 1u);
  // Under an inactive parent this object drops out as well, which leaves no active Priced. Moving
  // it back to the top restores it without touching its own flag.
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(world.FindObjectOfType<Priced>(), nullptr);
  a->transform().SetParent(nullptr);
  b->SetActive(true);
  // The first object, the discounted one and the one created below it are all active now, hence 3.
  EXPECT_EQ(world.FindObjectsOfType<Goods>().size(), 3u);
  EXPECT_EQ(world.FindObjectOfType<Discounted>(), cheap);
  world.DestroyImmediate(under);

  world.Destroy(a);
  world.Step(kFrame);
  EXPECT_EQ(world.FindObjectsOfType<Goods>(), std::vector<Goods*>{cheap});
  EXPECT_EQ(world.FindObjectOfType<Priced>(), static_cast<Priced*>(cheap));
  // Removes the component alone; its object lives on but no longer answers for Priced.
  world.Destroy(cheap);
  world.Step(kFrame);
  EXPECT_EQ(world.FindObjectOfType<Priced>(), nullptr);
}

// A lookup between changes takes in only what came and went since the last
// one: whatever the mix (added, destroyed at once or at the frame's end,
// whole objects or single components, a long quiet stretch between two
// lookups), the answer is every live one, in creation order.
TEST(Objects, TypeLookupsKeepUpWithComingAndGoingInCreationOrder) {
  World world;
  // A fixed seed replays the same mix on every run, so a failing round can be reproduced.
  std::mt19937 random(7);
  std::vector<Ref<Goods>> made;  // in creation order
  // Works out the right answer without any lookup: handles to destroyed parts read as none, and
  // what remains keeps the order of creation.
  auto expected = [&] {
    std::vector<Goods*> live;
    for (const Ref<Goods>& g : made) {
      if (g) live.push_back(g.get());
    }
    return live;
  };
  auto add = [&](int n) {
    for (int i = 0; i < n; ++i) {
      GameObject* o = world.CreateObject("o");
      if (random() % 3 == 0) o->AddComponent<Marker>();
      // About one in four is the derived type, so the lookup has to merge two concrete types into
      // one creation order.
      made.emplace_back(random() % 4 == 0 ? o->AddComponent<Discounted>() : o->AddComponent<Goods>());
    }
  };
  auto remove = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Goods* g = made[random() % made.size()].get();
      // The pick may have been destroyed in an earlier round, as its handle stays in the list.
      if (!g) continue;
      // Covers three ways to go: the object at once, the component alone through Destroy, and the
      // whole object through Destroy.
      switch (random() % 3) {
        case 0: world.DestroyImmediate(&g->gameObject()); break;
        case 1: world.Destroy(g); break;
        default: world.Destroy(&g->gameObject()); break;
      }
    }
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    add(static_cast<int>(random() % 12));
    EXPECT_EQ(world.FindObjectsOfType<Goods>(true), expected());
    remove(static_cast<int>(random() % 8));
    // Every third round adds more while destroys may still be waiting, so a single step has
    // arrivals and departures to settle together.
    if (round % 3 == 0) add(3);
    world.Step(kFrame);
    EXPECT_EQ(world.FindObjectsOfType<Goods>(true), expected());
  }
  // Thousands gone between two lookups.
  add(5000);
  EXPECT_EQ(world.FindObjectsOfType<Goods>(true), expected());
  for (Ref<Goods>& g : made) {
    // About seven in eight of those still alive go, with no lookup in between to take the losses
    // in small portions.
    if (g && random() % 8 != 0) world.DestroyImmediate(&g->gameObject());
  }
  // These arrive after the mass removal and must still come last in the answer.
  add(4);
  EXPECT_EQ(world.FindObjectsOfType<Goods>(true), expected());
}

TEST(Objects, MissingThingsReadAsNone) {
  World world;
  engine::LogCapture log;
  EXPECT_EQ(world.Find("nothing"), nullptr);
  EXPECT_EQ(world.LoadTemplate("nothing"), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), nullptr);
  GameObject* obj = world.CreateObject("obj");
  EXPECT_EQ(obj->GetComponent<Marker>(), nullptr);
  // An index past the last child gives null, so callers can probe for a child without asking for
  // the count first.
  EXPECT_EQ(obj->transform().GetChild(3), nullptr);
  EXPECT_EQ(obj->transform().Find("a/b"), nullptr);
  EXPECT_FALSE(world.scenes().LoadScene("Nowhere"));
  EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST(Objects, ReparentingUnderItsOwnChildIsRefused) {
  World world;
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b", &a->transform());
  engine::LogCapture log;
  // The target already sits below the object, so this would close a loop that a walk up the
  // parents could never leave. It is refused with one error and the tree stays as it was.
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST(Objects, AHandleOutlivesItsWorld) {
  Ref<GameObject> ref;
  {
    World world;
    // The world ends at the closing brace while the handle lives on, so testing the handle
    // afterwards must not depend on the world.
    ref = world.CreateObject("gone");
  }
  EXPECT_FALSE(ref);
}

TEST(Objects, CopyUnderItselfCopiesTheTreeAsItWas) {
  World world;
  GameObject* shelf = world.CreateObject("shelf");
  for (const char* name : {"a", "b", "c"}) world.CreateObject(name, &shelf->transform());
  Transform& b = *shelf->transform().GetChild(1);

  // Under the original itself, and under one of its own children.
  GameObject* copy = world.Instantiate(*shelf, &shelf->transform());
  // The copy joins the very tree it is taken from, yet must not include itself: it gets the three
  // children that were there before.
  EXPECT_EQ(copy->transform().childCount(), 3);
  EXPECT_EQ(shelf->transform().childCount(), 4);
  GameObject* deeper = world.Instantiate(*shelf, &b);
  EXPECT_EQ(deeper->transform().childCount(), 4);  // a, b, c and the first copy
  // The copied b has no children, because the new copy was hung below the original b only after
  // the tree had been taken as it was.
  EXPECT_EQ(deeper->transform().GetChild(1)->childCount(), 0);
  EXPECT_EQ(b.childCount(), 1);
}

namespace {
class PoseProbe : public engine::Behaviour<PoseProbe> {
 public:
  // Starts away from the expected pose, so a probe that never woke cannot pass.
  glm::vec3 awakeAt{-1};
  void Awake() override { awakeAt = transform().position(); }
};
}  // namespace

TEST(Objects, CopyAtAPoseWakesThere) {
  World world;
  GameObject* prefab = world.CreateTemplate("Customer");
  prefab->AddComponent<PoseProbe>();
  GameObject* street = world.CreateObject("street");
  street->transform().SetPosition({10, 0, 0});
  const glm::quat facing = engine::EulerToQuat({0, 90, 0});

  GameObject* loose = world.Instantiate(*prefab, {1, 0, 2}, facing);
  // The pose is meant in world space. With the street at x = 10, the copy needs a local x of -9 to
  // stand at x = 1.
  GameObject* under = world.Instantiate(*prefab, {1, 0, 2}, facing, &street->transform());
  for (GameObject* copy : {loose, under}) {
    // Compares the position noted during Awake, which is right only if the pose and the parent
    // were set before the callback ran.
    EXPECT_NEAR(glm::distance(copy->GetComponent<PoseProbe>()->awakeAt, glm::vec3(1, 0, 2)), 0,
                1e-5f);
    EXPECT_NEAR(glm::distance(copy->transform().position(), glm::vec3(1, 0, 2)), 0, 1e-5f);
  }
}
