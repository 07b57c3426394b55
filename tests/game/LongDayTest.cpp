// A long day of an open store: customers keep coming, shop, queue and are
// served while the shelves are refilled, and nobody ever stalls. CI plays a
// few minutes of it; AISLE_LONG_RUN_HOURS=10 plays a whole ten-hour day
// (build/ci/tests/game_tests --gtest_filter='LongDay.*').

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "Customers.h"
#include "engine/core/Log.h"
#include "game/customers/ItemInfo.h"

namespace {

float Hours() {
  const char* text = std::getenv("AISLE_LONG_RUN_HOURS");
  const float hours = text ? std::strtof(text, nullptr) : 0.0f;
  return hours > 0 ? hours : 0.1f;  // six minutes
}

class LongDay : public ::testing::Test, public test::CustomerShop {
 protected:
  // Puts a good in every empty slot of the unit, as the player does.
  void Restock(ShoppingShelf& unit) {
    for (const auto& rack : unit.Shelfs) {
      for (const auto& slot : rack->SlotsMenu) {
        if (slot->childCount() > 0) continue;
        engine::GameObject* item = world->CreateObject("Apples", slot.get());
        auto* info = item->AddComponent<ItemInfo>();
        info->ItemName = "Apples";
        info->Priceitem = 1.5f;
        rack->UpdateShelfData();
      }
    }
  }
  // Serves the first customer of a queue once it has stood there a while.
  void Serve(CashRegister& checkout, double now, double& since) {
    NPC* first = nullptr;
    for (const auto& client : checkout.Clients) {
      if (client) {
        first = client->gameObject().GetComponent<NPC>();
        break;
      }
    }
    if (!first || !first->IsArrivedCashier) {
      since = now;
      return;
    }
    if (now - since < 6) return;
    first->FinishShopping = first->IsGoAway = true;
    std::erase_if(checkout.Clients, [&](const engine::Ref<engine::Transform>& c) {
      return !c || c.get() == &first->transform();
    });
    --checkout.TotalClients;
    ++served;
    since = now;
  }

  int served = 0;
};

TEST_F(LongDay, NobodyStallsAndTheCountStaysInBounds) {
  engine::LogCapture log;
  Open();
  std::vector<ShoppingShelf*> units = {Unit("WallShelf", {-3, 0, 4}, {6, 6, 6}),
                                       Unit("DrinksFridge", {3, 0, 4}, {6, 6}),
                                       Unit("ChestFreezer", {-3, 0, 9}, {6, 6})};
  Employee({-8, 0, 4});
  ShoppingNPC* spawner = Spawner(8);
  double counterSince = 0, restocked = 0;
  double worstWait = 0;
  int most = 0;
  const double seconds = Hours() * 3600.0;
  const int frames = static_cast<int>(seconds * 60);
  for (int f = 0; f < frames; ++f) {
    world->Step(test::kFrame);
    const double now = world->time().time;
    const std::vector<NPC*> alive = Alive();
    ASSERT_EQ(spawner->TotalItems, static_cast<int>(alive.size())) << "at " << now << " s";
    ASSERT_LE(alive.size(), 10u);
    most = std::max(most, static_cast<int>(alive.size()));
    for (NPC* c : alive) {
      const double wait = now - c->lastProgressTime();
      worstWait = std::max(worstWait, wait);
      ASSERT_LE(wait, 120.0) << c->gameObject().name() << " stalled at " << now << " s";
    }
    // The employee cashier serves its own queue; the counter needs a player.
    Serve(*counter, now, counterSince);
    if (now - restocked > 45) {
      for (ShoppingShelf* unit : units) Restock(*unit);
      restocked = now;
    }
  }
  EXPECT_EQ(most, 10);
  EXPECT_GT(served, static_cast<int>(seconds / 60));
  // The only warnings of a day are the unsaved-shelf ones of this fixture.
  std::map<std::string, int> warnings;
  for (const engine::LogLine& line : log.lines()) {
    if (line.level == engine::LogLevel::Warning) ++warnings[line.text];
  }
  for (const auto& [text, count] : warnings) ADD_FAILURE() << count << " x " << text;
  RecordProperty("served", served);
  RecordProperty("worstWaitSeconds", static_cast<int>(worstWait));
}

}  // namespace

namespace {

// Everything a day of the small shop shows, frame by frame, in a few numbers.
std::vector<float> PlayADay() {
  test::CustomerShop shop;
  shop.Open();
  shop.Unit("WallShelf", {-3, 0, 4}, {6, 6});
  shop.Unit("DrinksFridge", {3, 0, 4}, {6});
  shop.Spawner(8);
  std::vector<float> seen;
  for (int f = 0; f < 60 * 120; ++f) {
    shop.world->Step(test::kFrame);
    if (f % 30 != 0) continue;
    for (NPC* c : shop.Alive()) {
      const glm::vec3 p = c->transform().position();
      seen.insert(seen.end(), {p.x, p.z, static_cast<float>(c->Items.size())});
    }
    seen.push_back(static_cast<float>(shop.notifications.size()));
  }
  return seen;
}

}  // namespace

TEST(LongDayReplay, ASeedReplaysTheDayExactly) {
  const std::vector<float> first = PlayADay();
  const std::vector<float> second = PlayADay();
  ASSERT_GT(first.size(), 100u);
  EXPECT_EQ(first, second);
}
