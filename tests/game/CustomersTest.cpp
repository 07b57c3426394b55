/*
 * Steps simulated customers through a small shop scene, frame by frame, and checks what they do
 * from spawning to being removed at the exit. A test places units and sets the store's state with
 * the fixture's helpers, adds a spawner or single customers, advances the world with Frames,
 * RunFor or RunUntil, then reads customer fields, queue counts, notifications and the log. The
 * eachFrame hook checks or interferes while time runs, and so must be set before the stepping it
 * should cover. Goods are counted in several places (slots, rows, hub, counter), so tests that
 * change one by hand adjust the others to match, unless the mismatch is what they test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <set>

#include "Customers.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Outline.h"
#include "game/customers/AiGender.h"
#include "game/customers/CardID.h"
#include "game/customers/CashPositionIndex.h"
#include "game/customers/ItemInfo.h"
#include "game/customers/RandomAudioPlayer.h"
#include "game/guidance/MeshOutlines.h"

namespace {

using ShoppingScripts::Enum::Genders;

class Customers : public ::testing::Test, public test::CustomerShop {
 protected:
  // Compares whole strings, so a message that differs by one character is not counted. Nothing
  // here clears the notifications within a test, so the result is a running total.
  int Count(const std::string& text) const {
    return static_cast<int>(std::count(notifications.begin(), notifications.end(), text));
  }
  // The spawner's count always matches the customers alive, and stays in 0..10.
  void WatchCount(ShoppingNPC* spawner) {
    // The lambda keeps the raw spawner pointer, so the spawner has to outlive the stepping that
    // follows. An ASSERT in here leaves only the lambda: it marks the test as failed but does not
    // end the test body.
    eachFrame = [this, spawner] {
      const int alive = static_cast<int>(Alive().size());
      ASSERT_EQ(spawner->TotalItems, alive);
      ASSERT_GE(alive, 0);
      ASSERT_LE(alive, 10);
    };
  }
  // Distance over the floor only, with height ignored: (0,0,0) to (3,5,4) gives 5. A customer's
  // height therefore never decides whether it stands on its spot.
  static float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
  }
  // A customer at the waypoint that is done idling.
  NPC* Shopper(glm::vec3 at = {0, 0, -6}, const std::string& look = "Customer_A") {
    // The frame runs before WaitingTime is zeroed, so whatever the customer's first frame does to
    // the field is overwritten. The idling then ends in the following frames.
    NPC* c = Customer(at, look);
    Frames(1);
    c->WaitingTime = 0;
    return c;
  }

  // As a member it is constructed after the CustomerShop base, and it lives to the end of the
  // test, so its counts cover the whole test body.
  engine::LogCapture log;
};

// ---- the spawner ----

TEST_F(Customers, FirstCustomerAtOnceTheNextAfterTheCountdown) {
  ShoppingNPC* spawner = Spawner();
  Frames(1);
  EXPECT_EQ(spawner->TotalItems, 1);
  EXPECT_EQ(Alive().size(), 1u);
  // Read only after the first customer has come, so this is the wait for the second one.
  const float countdown = spawner->TimeBtw;
  EXPECT_GE(countdown, 5);
  EXPECT_LE(countdown, 12);
  // Stops just short of the countdown, then goes just past it. With a countdown of 7 s the checks
  // fall at 6.9 s, still one customer, and at 7.2 s, two.
  RunFor(countdown - 0.1f);
  EXPECT_EQ(spawner->TotalItems, 1);
  RunFor(0.3f);
  EXPECT_EQ(spawner->TotalItems, 2);
}

TEST_F(Customers, NeverMoreThanTenAndAReplacementTheNextFrame) {
  ShoppingNPC* spawner = Spawner();
  // Far more buyers than the limit are asked for, so it is the limit of ten that stops the
  // spawner. Thirty frames are half a second, much less than the shortest countdown of 5 s, so
  // these ten do not wait for it.
  spawner->RandomTotalBuyers = 40;
  WatchCount(spawner);
  Frames(30);
  EXPECT_EQ(spawner->TotalItems, 10);
  world->Destroy(&Alive().front()->gameObject());
  Frames(1);  // gone at the end of this frame
  // Nine, not ten: the place is freed in one frame and filled in the next. The count watcher is
  // still active and checks both frames.
  EXPECT_EQ(spawner->TotalItems, 9);
  Frames(1);
  EXPECT_EQ(spawner->TotalItems, 10);
}

// Draws looks by calling the spawner's two methods directly, in the order draw, then remember.
// With eight looks and five remembered, a new draw differs from the five before it, so six in a
// row are distinct. With three looks there are fewer looks than places in the memory, so only a
// run of three can be distinct.
TEST_F(Customers, LooksDoNotRepeatTheLastFive) {
  struct Case {
    int looks;
    int window;  // spawns in a row that never repeat
  };
  for (const Case& c : {Case{3, 3}, Case{8, 6}}) {
    SCOPED_TRACE(c.looks);
    ShoppingNPC* spawner = Spawner(c.looks);
    std::vector<engine::GameObject*> drawn;
    for (int i = 0; i < 40; ++i) {
      drawn.push_back(spawner->GetUniqueNPC());
      spawner->AddToRecentlySpawned(drawn.back());
      // The memory drops old entries instead of growing with the 40 draws.
      EXPECT_LE(spawner->recentlySpawnedNPCs.size(), 5u);
    }
    // Three looks are checked in separate blocks of three, starting at 0, 3, 6 and so on, because
    // a window across two blocks, such as draws 2 to 4, may repeat a look. Eight looks are checked
    // with a sliding window that starts at each draw from 0 to 34.
    for (size_t i = 0; i + c.window <= drawn.size(); i += (c.looks == 3 ? 3 : 1)) {
      std::set<engine::GameObject*> distinct(drawn.begin() + static_cast<long>(i),
                                             drawn.begin() + static_cast<long>(i + c.window));
      EXPECT_EQ(distinct.size(), static_cast<size_t>(c.window)) << "from spawn " << i;
    }
    // The frame lets the removal take effect before the next case creates a spawner with another
    // number of looks.
    world->Destroy(&spawner->gameObject());
    Frames(1);
  }
}

TEST_F(Customers, ExitDiffersFromTheStartAndOnePointServesAsBoth) {
  ShoppingNPC* spawner = Spawner();
  // Asking for ten buyers fills the shop within a few frames, which gives ten start and exit pairs
  // to compare at once.
  spawner->RandomTotalBuyers = 10;
  Frames(12);
  ASSERT_EQ(Alive().size(), 10u);
  for (NPC* c : Alive()) EXPECT_NE(c->EndPosition.get(), c->StartPosition.get());

  // A removed point is passed over; with one left it is start and exit.
  world->Destroy(&spawnPoints[1]->gameObject());
  // The customers present were given their points while both existed, so they are cleared out as
  // well. Those that come next have to choose with one point gone.
  for (NPC* c : Alive()) world->Destroy(&c->gameObject());
  Frames(3);
  for (NPC* c : Alive()) {
    EXPECT_EQ(c->StartPosition.get(), spawnPoints[0]);
    EXPECT_EQ(c->EndPosition.get(), spawnPoints[0]);
  }
  // Neither passing over a removed point nor using one point twice is worth a warning.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(Customers, WithoutSpawnPointsNothingComesAndOneWarningSaysWhy) {
  ShoppingNPC* spawner = Spawner();
  spawner->PointSpawn.clear();
  // Two seconds of frames with nothing to spawn from: the warning must come once, not once a
  // frame.
  Frames(120);
  EXPECT_EQ(spawner->TotalItems, 0);
  EXPECT_TRUE(Alive().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("no spawn point"));
}

// ---- turning back ----

TEST_F(Customers, AClosedStoreSendsThemBackOnceEach) {
  // Open() is not called, and the store is closed until it is. Customers therefore turn back with
  // the closed message.
  ShoppingNPC* spawner = Spawner();
  WatchCount(spawner);
  ASSERT_TRUE(RunUntil([&] { return Count("COMBACK LATER SHOP IS CLOSED!") >= 1; }, 60));
  NPC* first = nullptr;
  for (NPC* c : Alive()) {
    if (c->IsGoAway) first = c;
  }
  ASSERT_NE(first, nullptr);
  // The reference turns false once the customer is destroyed, which is how the test sees it leave.
  // The exit is copied now because it cannot be read through the customer afterwards.
  engine::Ref<NPC> gone = first;
  glm::vec3 last = first->transform().position();
  const glm::vec3 exit = first->EndPosition->position();
  ASSERT_TRUE(RunUntil(
      [&] {
        // Samples the position for as long as the customer exists, so the last sample is where it
        // stood just before removal. The 0.2 added to the reach below allows for movement after
        // that sample.
        if (gone) last = gone->transform().position();
        return !gone;
      },
      60));
  EXPECT_LT(Flat(last, exit), NPC::kExitReach + 0.2f);
  // One message per customer that turned back.
  RunFor(60);
  EXPECT_GE(Count("COMBACK LATER SHOP IS CLOSED!"), 2);
  EXPECT_EQ(Count("COMBACK LATER SHOP IS EMPTY!"), 0);
}

TEST_F(Customers, RemovedOnceAtThirtyFramesASecond) {
  // Two physics steps a frame near the exit must count the customer out once.
  ShoppingNPC* spawner = Spawner();
  // Counting one customer out twice would put TotalItems one below the number alive, and the
  // watcher would fail on that very frame.
  WatchCount(spawner);
  ASSERT_TRUE(
      RunUntil([&] { return Count("COMBACK LATER SHOP IS CLOSED!") >= 3; }, 240, 1.0f / 30.0f));
}

// The store is open but has no unit and so no goods. That must give the empty message and never
// the closed one.
TEST_F(Customers, AnEmptyStoreSendsThemBack) {
  Open();
  ShoppingNPC* spawner = Spawner();
  WatchCount(spawner);
  ASSERT_TRUE(RunUntil([&] { return Count("COMBACK LATER SHOP IS EMPTY!") >= 2; }, 120));
  EXPECT_EQ(Count("COMBACK LATER SHOP IS CLOSED!"), 0);
}

TEST_F(Customers, GoodsOnlyOnAUnitInUseSendThemBackSilently) {
  Open();
  ShoppingShelf* unit = Unit("WallShelf", {0, 0, 4}, {3});
  // With three goods on the unit the store is not empty, so no notification is due. The flag is
  // set by hand to stand for another customer, which leaves this one nothing to choose.
  unit->IsOnUse = true;  // someone else's
  Frames(1);
  NPC* c = Shopper();
  ASSERT_TRUE(RunUntil([&] { return c->IsGoAway; }, 5));
  EXPECT_TRUE(log.Contains("No available racks with items in any shelf."));
  EXPECT_TRUE(notifications.empty());
}

// ---- shopping and queueing ----

TEST_F(Customers, TheyTakeOneToSixGoodsAndQueueAtTheCounter) {
  Open();
  ShoppingShelf* unit = Unit("WallShelf", {0, 0, 4}, {6, 6, 6});
  ShoppingNPC* spawner = Spawner();
  WatchCount(spawner);
  // Three clients means three finished shopping trips at the same unit, each begun after the one
  // before had let go of it.
  ASSERT_TRUE(RunUntil([&] { return counter->TotalClients >= 3; }, 400));
  int taken = 0;
  for (const auto& client : counter->Clients) {
    NPC* c = client->gameObject().GetComponent<NPC>();
    ASSERT_NE(c, nullptr);
    EXPECT_GE(c->Items.size(), 1u);
    EXPECT_LE(c->Items.size(), 6u);
    taken += static_cast<int>(c->Items.size());
    for (const auto& item : c->Items) {
      ASSERT_TRUE(item);
      // A taken good hangs under the customer that took it, so it moves along with them and no
      // longer counts as a child of its slot.
      EXPECT_TRUE(item->transform().IsChildOf(c->transform()));
    }
  }
  // The racks' counts follow the goods that left them.
  int counted = 0;
  // Three tallies have to agree: the goods on the unit, the rows' own totals and the hub's total.
  // If the clients took 4, 6 and 2 goods, each of the three must read 18 - 12 = 6.
  for (const auto& rack : unit->Shelfs) counted += rack->TotalItems;
  EXPECT_EQ(Goods(*unit), 18 - taken);
  EXPECT_EQ(counted, 18 - taken);
  EXPECT_EQ(scene.hub->TotalItems, 18 - taken);
  // And so do the slot records of the rows they took from.
  int recorded = 0;
  for (const auto& rack : unit->Shelfs) {
    for (size_t i = 0; i < rack->SlotsMenu.size(); ++i) {
      const engine::Transform& slot = *rack->SlotsMenu[i];
      // The key is built from the unit's id, the slot's name and the slot's index in its row, so
      // the index has to follow the order of SlotsMenu.
      const std::string key =
          Racks::SlotKey(rack->UnitID(), slot.gameObject().name(), static_cast<int>(i));
      const std::string record = save.store().GetString(key);
      // A slot without a record has nothing to compare. Where there is one, its "/active" ending
      // must be present exactly when the slot still holds a good.
      if (record.empty()) continue;
      ++recorded;
      EXPECT_EQ(record.ends_with("/active"), slot.childCount() > 0)
          << key << " " << record << " "
          << (slot.childCount() ? slot.GetChild(0)->gameObject().name() : "");
    }
  }
  // Without this the loop above would also pass if it had skipped every slot.
  EXPECT_GT(recorded, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(Customers, TheQueueFormsBehindTheAnchorHalfAUnitApart) {
  Open();
  std::vector<NPC*> queue;
  for (int i = 0; i < 3; ++i) {
    // Three customers start at x = -4, -2.5 and -1 and join one frame apart, so their order in the
    // queue is known.
    NPC* c = Customer({-4.0f + 1.5f * static_cast<float>(i), 0, 0});
    Frames(1);
    // Marking the last step and starting GoToPose by hand skips the shopping and sends the
    // customer straight to the checkout.
    c->LastStep = true;
    c->StartSequence(c->GoToPose());
    queue.push_back(c);
  }
  ASSERT_TRUE(RunUntil(
      [&] {
        return std::all_of(queue.begin(), queue.end(), [](NPC* c) { return c->IsArrivedCashier; });
      },
      30));
  for (int k = 0; k < 3; ++k) {
    // Customer 0 stands on the anchor, customer 1 half a unit behind it and customer 2 a whole
    // unit behind. The tolerance of 0.35 is below the spacing of 0.5, so standing exactly on a
    // neighbour's spot fails.
    const glm::vec3 spot =
        payingZone->position() - 0.5f * static_cast<float>(k) * payingZone->forward();
    EXPECT_LT(Flat(queue[k]->transform().position(), spot), 0.35f) << "customer " << k;
  }
  EXPECT_EQ(counter->TotalClients, 3);
  // The anchor keeps its own list of those queueing, which has to match the counter's total.
  EXPECT_EQ(payingZone->gameObject().GetComponent<CashPositionIndex>()->ListNPC.size(), 3u);
}

TEST_F(Customers, TheCheckoutIsChosenByTheQueuesLength) {
  struct Case {
    bool employee;
    int counterClients, employeeClients;
    int toEmployeeOf100;  // expected, within the tolerance below
  };
  // Without an employee they go to the counter. A counter queue longer by two sends them to the
  // employee (3 against 1), but longer by one does not (2 against 1). With equal queues about 70
  // in 100 choose the employee.
  const Case cases[] = {
      {false, 0, 0, 0}, {true, 3, 1, 100}, {true, 2, 1, 0}, {true, 0, 0, 70}, {true, 1, 1, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.employee << " " << c.counterClients << " " << c.employeeClients);
    SideCashier* employee = c.employee ? Employee({-6, 0, 4}) : nullptr;
    int toEmployee = 0;
    for (int i = 0; i < 100; ++i) {
      // Each customer raises the count of the queue it joins, so both queues are set back before
      // the next draw. Otherwise the second customer would already face other lengths than the
      // case names.
      counter->TotalClients = c.counterClients;
      counter->Clients.clear();
      if (employee) {
        employee->TotalClients = c.employeeClients;
        employee->Clients.clear();
      }
      NPC* customer = Customer({0, 0, 0});
      Frames(1);
      customer->StartSequence(customer->GoToPose());
      // The choice is read from which count went up. No frame is needed in between, as
      // StartSequence has already joined the customer to a queue when it returns.
      if (employee && employee->TotalClients > c.employeeClients) {
        ++toEmployee;
        EXPECT_EQ(customer->queueZone(), employee->ArrivePoint.get());
        EXPECT_EQ(employee->Clients.back().get(), &customer->transform());
      } else {
        EXPECT_EQ(counter->TotalClients, c.counterClients + 1);
        EXPECT_EQ(customer->queueZone(), payingZone);
      }
      world->Destroy(&customer->gameObject());
      Frames(1);
    }
    // For a chance of 0.7 over 100 draws the standard deviation is about 4.6, so 12 leaves a
    // little more than two and a half of them on either side.
    EXPECT_NEAR(toEmployee, c.toEmployeeOf100, 12);
    if (employee) world->Destroy(&employee->gameObject());
    Frames(1);
  }
}

TEST_F(Customers, TheReachFollowsTheUnitAndTheHeightOfTheSlot) {
  Open();
  struct Case {
    const char* unit;
    int row;            // the only row with a good; rows stand 0.6 apart from 0.3
    const char* reach;  // empty: takes nothing
  };
  // Rows 0, 1 and 2 stand at 0.3, 0.9 and 1.5, which gives a low, middle and high reach on
  // ordinary units. Chest freezers give a low reach at any of the heights tried, whatever the
  // letter case of the name, and from a plant nothing is taken.
  const Case cases[] = {{"WallShelf", 0, "LowPick"},     {"WallShelf", 1, "MiddlePick"},
                        {"DrinksFridge", 2, "HighPick"}, {"ChestFreezerShelf", 2, "LowPick"},
                        {"ChestFREEZER", 1, "LowPick"},  {"PottedPlant", 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    std::vector<int> goods(3, 0);
    goods[static_cast<size_t>(c.row)] = 1;
    ShoppingShelf* unit = Unit(c.unit, {0, 0, 4}, goods);
    Frames(1);
    NPC* customer = Shopper();
    std::string seen;
    // A reach lasts only part of the trip and is over by the time RunUntil returns, so the
    // animator is watched on each frame and the first state ending in "Pick" is kept.
    eachFrame = [&] {
      if (!customer->Anim) return;
      std::string state = customer->Anim->GetCurrentAnimatorStateInfo(0).name;
      if (state.ends_with("Pick") && seen.empty()) seen = state;
    };
    ASSERT_TRUE(RunUntil([&] { return customer->LastStep; }, 60));
    // The hook refers to the customer and to locals of this loop pass, so it must be gone before
    // they are.
    eachFrame = nullptr;
    EXPECT_EQ(seen, c.reach);
    EXPECT_EQ(customer->Items.size(), std::string(c.reach).empty() ? 0u : 1u);
    EXPECT_FALSE(unit->IsOnUse);
    world->Destroy(&customer->gameObject());
    world->Destroy(&unit->gameObject());
    // The hub and the counter outlive the case, so they are put back by hand. The next case then
    // starts with no goods counted and no queue.
    scene.hub->TotalItems = 0;
    counter->Clients.clear();
    counter->TotalClients = 0;
    Frames(1);
  }
}

TEST_F(Customers, AllButTheLastReachAreCutShort) {
  Open();
  Unit("WallShelf", {0, 0, 4}, {0, 6, 0});
  Frames(1);
  NPC* customer = Shopper();
  // The watch begins once the customer stands at its unit, before its first take, so that each
  // take is timed.
  ASSERT_TRUE(RunUntil([&] { return customer->IsHoldWaiting; }, 30));
  std::vector<double> taken;
  size_t had = 0;
  eachFrame = [&] {
    if (customer->Items.size() != had) {
      had = customer->Items.size();
      taken.push_back(world->time().time);
    }
  };
  ASSERT_TRUE(RunUntil([&] { return customer->LastStep; }, 60));
  ASSERT_GE(taken.size(), 1u);
  // A middle reach of 4.4 s: the clip less 3.7 s after the take, then three
  // frames and 1 s to the next take; the last take waits out the whole clip.
  for (size_t i = 1; i < taken.size(); ++i) {
    // The expected gap is 0.7 + 0.05 + 1.0 = 1.75 s. A customer that takes a single good has no
    // gap, and then only the final wait below is checked.
    EXPECT_NEAR(taken[i] - taken[i - 1], (4.4 - 3.7) + 3.0 / 60 + 1.0, 0.05);
  }
  EXPECT_NEAR(world->time().time - taken.back(), 4.4, 0.1);
}

// ---- faults that used to stall or corrupt the store ----

TEST_F(Customers, AUnitIsHeldByOneCustomerThroughAnEmptyStore) {
  Open();
  ShoppingShelf* unit = Unit("WallShelf", {0, 0, 4}, {0, 6, 0});
  Frames(1);
  NPC* first = Shopper();
  ASSERT_TRUE(RunUntil([&] { return first->IsHoldWaiting; }, 30));
  // The store reads empty for a moment (the player's count says so), then
  // holds goods again.
  scene.hub->TotalItems = 0;
  RunFor(0.5f);
  // Half a second is about thirty frames, yet the message came once. Meanwhile the customer keeps
  // its unit instead of letting go of it.
  EXPECT_EQ(Count("COMBACK LATER SHOP IS EMPTY!"), 1);
  EXPECT_TRUE(unit->IsOnUse);
  scene.hub->TotalItems = Goods(*unit);
  Frames(2);
  // The second customer arrives while the first still holds the only unit. It must leave without
  // selecting it, and without disturbing the first one's hold.
  NPC* second = Shopper({1, 0, -6});
  ASSERT_TRUE(RunUntil([&] { return second->IsGoAway; }, 20));
  EXPECT_FALSE(second->SelectedShelf);
  EXPECT_TRUE(first->holdsUnit());
  ASSERT_TRUE(RunUntil([&] { return first->LastStep; }, 60));
  EXPECT_FALSE(unit->IsOnUse);
  EXPECT_FALSE(first->holdsUnit());
}

TEST_F(Customers, EmptiedWhileItWalksToItsUnitItWaitsAWhileThenLeaves) {
  Open();
  ShoppingShelf* unit = Unit("WallShelf", {0, 0, 4}, {0, 2, 0});
  Frames(1);
  NPC* customer = Shopper();
  // The unit is held from the moment it is chosen, before the customer gets there. The half second
  // that follows is therefore spent walking.
  ASSERT_TRUE(RunUntil([&] { return customer->holdsUnit(); }, 10));
  RunFor(0.5f);
  scene.hub->TotalItems = 0;  // the last goods went meanwhile
  engine::Ref<NPC> alive = customer;
  // Ends one second before the patience runs out: the customer is still there and still holds its
  // unit, but has not begun to shop. It leaves only after that, and the unit must be free once it
  // is gone.
  RunFor(NPC::kEmptyStorePatience - 1);
  ASSERT_TRUE(alive);
  EXPECT_TRUE(unit->IsOnUse);
  EXPECT_FALSE(customer->IsHoldWaiting);
  EXPECT_EQ(Count("COMBACK LATER SHOP IS EMPTY!"), 1);
  ASSERT_TRUE(RunUntil([&] { return !alive; }, 60));
  EXPECT_FALSE(unit->IsOnUse);
}

TEST_F(Customers, AUnitLetGoWhenTheStoreClosedIsNotTakenBackFromAnother) {
  Open();
  ShoppingShelf* unit = Unit("WallShelf", {0, 0, 4}, {0, 3, 0});
  Frames(1);
  NPC* first = Shopper();
  ASSERT_TRUE(RunUntil([&] { return first->holdsUnit(); }, 10));
  // Closing makes the customer let go of its unit, and two frames are enough for that.
  flags->IsClosed = true;
  Frames(2);
  EXPECT_FALSE(first->holdsUnit());
  EXPECT_FALSE(unit->IsOnUse);
  unit->IsOnUse = true;  // another customer's now
  Open();
  // On reopening, the first customer finds its former unit in use. It must neither select it again
  // nor clear a flag that now belongs to someone else.
  Frames(5);
  EXPECT_FALSE(first->holdsUnit());
  EXPECT_FALSE(first->SelectedShelf);
  EXPECT_TRUE(unit->IsOnUse);
  // Free again, a customer that let go of it takes it back.
  unit->IsOnUse = false;
  NPC* third = Shopper({1, 0, -6});
  ASSERT_TRUE(RunUntil([&] { return third->holdsUnit(); }, 10));
  flags->IsClosed = true;
  Frames(2);
  Open();
  Frames(2);
  EXPECT_TRUE(third->holdsUnit());
  EXPECT_TRUE(unit->IsOnUse);
}

TEST_F(Customers, ASlotEmptiedMeanwhileIsChosenAgain) {
  Open();
  // The customer means to take several; once it reaches for the first, the
  // row it chose is emptied by someone else.
  ShoppingShelf* unit = Unit("WallShelf", {0, 0, 4}, {0, 6, 1});
  Frames(1);
  NPC* customer = Shopper();
  bool stolen = false;
  // Acts once, on the first frame of a reach, when the customer has chosen its slot but taken
  // nothing. The last row is spared so that one good remains to be found.
  eachFrame = [&] {
    if (stolen || !customer->Anim) return;
    if (!customer->Anim->GetCurrentAnimatorStateInfo(0).name.ends_with("Pick")) return;
    stolen = true;
    for (const auto& rack : unit->Shelfs) {
      for (const auto& slot : rack->SlotsMenu) {
        if (slot->childCount() == 0 || rack.get() == unit->Shelfs[2].get()) continue;
        // The good is detached from the slot before the row is told to take it. The hub then ends
        // at zero: seven goods, less the six removed here, less the one the customer takes.
        slot->GetChild(0)->SetParent(nullptr);
        rack->TakeItem(slot.get());
      }
    }
  };
  ASSERT_TRUE(RunUntil([&] { return customer->LastStep; }, 90));
  ASSERT_TRUE(stolen);
  // It took the one good that was left, once.
  EXPECT_EQ(customer->Items.size(), 1u);
  EXPECT_EQ(Goods(*unit), 0);
  EXPECT_EQ(scene.hub->TotalItems, 0);
}

TEST_F(Customers, AUnitTakenAwayWhileTheyShopSendsThemToPay) {
  Open();
  ShoppingShelf* unit = Unit("WallShelf", {0, 0, 4}, {0, 6, 6});
  Frames(1);
  NPC* customer = Shopper();
  ASSERT_TRUE(RunUntil([&] { return customer->Items.size() == 1; }, 60));
  // The player clears the unit away with the eraser.
  scene.hub->TotalItems -= Goods(*unit);
  world->Destroy(&unit->gameObject());
  ASSERT_TRUE(RunUntil([&] { return customer->LastStep; }, 30));
  EXPECT_EQ(customer->Items.size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return customer->IsArrivedCashier; }, 60));
}

TEST_F(Customers, WrongCountsDoNotHoldACustomerAtItsUnit) {
  Open();
  // The row says it holds five but its slots are empty; one good elsewhere.
  ShoppingShelf* unit = Unit("WallShelf", {0, 0, 4}, {0, 1, 0});
  // Row and hub are raised together, so the store claims six goods while one exists. The customer
  // must give up on the empty row and still find the real good in the next one.
  unit->Shelfs[0]->TotalItems = 5;
  scene.hub->TotalItems += 5;
  Frames(1);
  NPC* customer = Shopper();
  ASSERT_TRUE(RunUntil([&] { return customer->LastStep; }, 60));
  EXPECT_EQ(customer->Items.size(), 1u);
}

TEST_F(Customers, SpotsTheMeshCannotReachStillCountAsReached) {
  Open();
  // The unit's standing point and the queue anchor are inside solid blocks.
  ShoppingShelf* unit = Unit("WallShelf", {0, 0, 4}, {0, 2, 0});
  {
    engine::World::BuildScope scope(*world);
    Box("Pillar", {0, 1, 3}, {1.2f, 2, 1.2f});
    Box("Crate", payingZone->position() + glm::vec3(0, 1, 0), {1.5f, 2, 1.5f});
  }
  // The blocks were added after the scene was set up, so the walkable mesh is built again to leave
  // them out before anyone walks.
  nav->Build();
  Frames(1);
  NPC* customer = Shopper();
  ASSERT_TRUE(RunUntil([&] { return customer->IsArrivedCashier; }, 120));
  EXPECT_FALSE(unit->IsOnUse);
}

TEST_F(Customers, FacingTheirOwnSpotTurnsThemByNothing) {
  Open();
  // The point to face starts out on the waypoint itself, so the direction to it shrinks to nothing
  // as the customer arrives.
  lookAt->SetPosition(waypoint->position());
  NPC* customer = Customer({0, 0, -8});
  ASSERT_TRUE(RunUntil([&] { return customer->Arrived; }, 20));
  // Straight above the customer, the point has no horizontal direction at all. Normalising a zero
  // vector gives NaN, which would then stay in the rotation, hence the four finite checks below.
  lookAt->SetPosition(customer->transform().position() + glm::vec3(0, 1.4f, 0));
  // A longer wait keeps the customer idling, and so facing the point, for the whole second that
  // follows. The check on WaitingTime confirms that it had not moved on.
  customer->TimeFixed = customer->WaitingTime = 5;
  RunFor(1);
  EXPECT_GT(customer->WaitingTime, 0);
  const glm::quat q = customer->transform().rotation();
  EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
}

TEST_F(Customers, WithoutPropsOrVoicesTheyWarnAndShopAnyway) {
  Open();
  // The look must be registered under its name before Shopper can ask for it.
  Look("Bare", {.props = false, .gendered = false});
  Unit("WallShelf", {0, 0, 4}, {0, 2, 0});
  Frames(1);
  NPC* customer = Shopper({0, 0, -6}, "Bare");
  ASSERT_TRUE(RunUntil([&] { return customer->IsArrivedCashier; }, 90));
  EXPECT_GE(customer->Items.size(), 1u);
  EXPECT_TRUE(log.Contains("has no \"Shopping Basket\""));
  EXPECT_TRUE(log.Contains("has no \"Paper bag\""));
  // Served, it leaves all the same.
  ASSERT_TRUE(ServeFirst());
  engine::Ref<NPC> gone = customer;
  ASSERT_TRUE(RunUntil([&] { return !gone; }, 60));
}

TEST_F(Customers, CardAndCashAreMarked) {
  NPC* customer = Customer({0, 0, -6});
  Frames(1);
  // All three props must exist before two of them are dereferenced, so this is an ASSERT. Both the
  // card and the cash carry a CardID.
  ASSERT_TRUE(customer->Bankcard && customer->CashHandy && customer->ShoppingBasket);
  EXPECT_NE(customer->Bankcard->gameObject().GetComponent<CardID>(), nullptr);
  EXPECT_NE(customer->CashHandy->gameObject().GetComponent<CardID>(), nullptr);
}

TEST_F(Customers, TheEntranceGreetsThemByGenderAndHandsThemABasket) {
  auto& audio = engine::AudioSystem::Of(*world);
  engine::GameObject* voiceObject = world->CreateObject("RandomAudioPlayer");
  auto* source = voiceObject->AddComponent<engine::AudioSource>();
  auto* voices = voiceObject->AddComponent<RandomAudioPlayer>();
  // One clip in each list makes the random choice certain, so the clip's name shows which list was
  // used.
  voices->maleVoiceClips = {audio.AddClip("hello_m", 1)};
  voices->femaleVoiceClips = {audio.AddClip("hello_f", 1)};
  {
    engine::World::BuildScope scope(*world);
    engine::GameObject* entrance = world->CreateObject("Basket Pick");
    entrance->transform().SetPosition({0, 1, -3});
    auto* volume = entrance->AddComponent<engine::BoxCollider>();
    // The trigger spans z from -3.5 to -2.5, across the way from the start at z = -6 to the unit
    // at z = 4, so the customer has to walk through it.
    volume->SetSize({4, 2, 1});
    volume->SetIsTrigger(true);
  }
  Open();
  Look("Customer_F", {.gender = Genders::Female});
  Unit("WallShelf", {0, 0, 4}, {0, 2, 0});
  Frames(1);
  NPC* customer = Shopper({0, 0, -6}, "Customer_F");
  ASSERT_FALSE(customer->ShoppingBasket->gameObject().activeSelf());
  ASSERT_TRUE(RunUntil([&] { return customer->ShoppingBasket->gameObject().activeSelf(); }, 20));
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip->name, "hello_f");
}

// ---- the checkout hint ----

TEST_F(Customers, TheFirstCustomerEverBlinksTheCheckoutHintForEightSeconds) {
  Open();
  auto* outline = world->CreateObject("counter_checkout")->AddComponent<engine::Outline>();
  outline->SetEnabled(false);
  outlines->Cashier = outline;
  Unit("WallShelf", {0, 0, 4}, {0, 6, 0});
  Frames(1);
  NPC* first = Shopper();
  ASSERT_TRUE(RunUntil([&] { return first->LastStep; }, 60));
  EXPECT_TRUE(outline->enabled());
  // Both values are saved at once, not when the hint ends. They keep the hint from showing again
  // for the second customer below.
  EXPECT_EQ(save.store().GetInt("cashieroutline"), 1);
  EXPECT_EQ(save.store().GetInt("TutorialCompleted"), 1);
  // Gone before the hint goes out: it goes out all the same.
  world->Destroy(&first->gameObject());
  // Checked on both sides of eight seconds: at 7.8 s still blinking, at 8.2 s over. The blinking
  // state is asked for because a blinking outline may be off at the moment of the check.
  RunFor(7.8f);
  EXPECT_TRUE(outlines->blinking(outlines->Cashier));
  RunFor(0.4f);
  EXPECT_FALSE(outlines->blinking(outlines->Cashier));
  EXPECT_FALSE(outline->enabled());

  NPC* second = Shopper();
  ASSERT_TRUE(RunUntil([&] { return second->LastStep; }, 60));
  EXPECT_FALSE(outline->enabled());
}

// ---- voices ----

TEST_F(Customers, GreetingsFollowTheGender) {
  auto& audio = engine::AudioSystem::Of(*world);
  engine::GameObject* object = world->CreateObject("RandomAudioPlayer");
  auto* source = object->AddComponent<engine::AudioSource>();
  auto* voices = object->AddComponent<RandomAudioPlayer>();
  voices->maleVoiceClips = {audio.AddClip("hello_m", 1)};
  voices->femaleVoiceClips = {audio.AddClip("hello_f", 1)};
  voices->ByeMaleAudioClips = {audio.AddClip("bye_m", 1)};
  Frames(1);
  ASSERT_EQ(RandomAudioPlayer::Instance(), voices);
  // A second one removes itself.
  world->CreateObject("RandomAudioPlayer")->AddComponent<RandomAudioPlayer>();
  // The surplus player is gone after one frame, and the first one stays the instance the customers
  // use.
  Frames(1);
  EXPECT_EQ(world->FindObjectsOfType<RandomAudioPlayer>().size(), 1u);

  engine::GameObject* him = world->CreateObject("Him");
  him->AddComponent<AiGender>()->gender = Genders::Male;
  engine::GameObject* her = world->CreateObject("Her");
  her->AddComponent<AiGender>()->gender = Genders::Female;
  engine::GameObject* nobody = world->CreateObject("Nobody");
  voices->PlayVoiceClip(*him);
  EXPECT_EQ(source->clip->name, "hello_m");
  voices->PlayVoiceClip(*her);
  EXPECT_EQ(source->clip->name, "hello_f");
  voices->PlayRandomByeClip(*him);
  EXPECT_EQ(source->clip->name, "bye_m");
  // The male goodbye may still be playing, so it is stopped first. Silence afterwards then shows
  // that nothing new was started for a list without clips.
  source->Stop();
  voices->PlayRandomByeClip(*her);  // no female goodbyes: silence
  EXPECT_FALSE(source->isPlaying());
  voices->PlayVoiceClip(*nobody);
  EXPECT_TRUE(log.Contains("AiGender component not found on the AI object."));
}

}  // namespace
