// The bot plays a day of the store as a player would: it names the store,
// orders wall shelves and goods on the computer, carries and unpacks the
// boxes, fills the rows, opens the door and serves at the counter. Every
// action is a line of the script language; the bot only looks at the scene
// (what stands where, the HUD's texts) to decide. A checker beside it reads
// the save and the scene every game second and stops the run at the first
// broken invariant.

#include "tools/sim/Bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <glm/geometric.hpp>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/customers/CheckoutMoney.h"
#include "game/customers/NPC.h"
#include "tools/sim/Script.h"
#include "tools/sim/Subsystems.h"

namespace aisle::sim {
namespace {

namespace money = ShoppingScripts::Helper;
using money::Cents;

constexpr int kFramesPerSecond = 60;
constexpr double kShelfPrice = 60;
// Kept back from every purchase, so the next order of goods is never short.
constexpr double kReserve = 30;
// What a unit of goods costs, about, for planning.
constexpr double kUnitCost = 2;
constexpr int kRowSlots = 5;
constexpr int kRows = 4;
// A line of an order is one box.
constexpr int kMaxLine = 12;
constexpr int kMaxLines = 5;
// A good is reordered once this many of its slots stand empty; in the last
// minutes of a day, once one does.
constexpr int kReorderAt = 3;
constexpr double kTopUpSeconds = 180;
constexpr double kStallSeconds = 120;
constexpr int kMaxCustomers = 10;
// A record is written 0.2 s after its object appears and goes with it;
// a mismatch must outlast this to count.
constexpr double kRecordGrace = 3;
constexpr double kRestartEvery = 1800;
// Notices queue behind each other, a couple of seconds each.
constexpr double kNoticeGrace = 30;
// A unit is booked as sold when paid and counted gone when its object goes,
// seconds apart; a delivery comes a moment after its order.
constexpr double kGoodsGrace = 30;
// Goods that sell out are marked up this much (customers take a good less
// often the dearer it is, none at twice its price).
constexpr double kMarkUp = 1.10;

struct Good {
  const char* name;
  const char* category;
  double price;  // the catalog's
  int level;     // orderable from the store level before it
};
// The goods a wall shelf takes; an empty row gets the orderable one on the
// fewest rows, the dearer first (a bigger sale earns a bigger margin).
constexpr std::array<Good, 28> kGoods{{
    {"Apples", "CategoryFresh", 1.2, 1},
    {"White Bread", "CategoryBakeryDairy", 1.8, 1},
    {"Water Bottle", "CategoryDrinks", 0.6, 1},
    {"Bananas", "CategoryFresh", 1.0, 1},
    {"Milk", "CategoryBakeryDairy", 1.1, 1},
    {"Cola", "CategoryDrinks", 1.2, 1},
    {"Oranges", "CategoryFresh", 1.4, 1},
    {"Carrots", "CategoryFresh", 0.9, 1},
    {"Tomatoes", "CategoryFresh", 1.6, 2},
    {"Potatoes", "CategoryFresh", 1.1, 2},
    {"Eggs", "CategoryBakeryDairy", 2.6, 2},
    {"Yogurt", "CategoryBakeryDairy", 0.8, 2},
    {"Orange Juice", "CategoryDrinks", 2.1, 2},
    {"Pasta", "CategoryPantry", 1.4, 2},
    {"Sponges", "CategoryHousehold", 1.2, 2},
    {"Dish Soap", "CategoryHousehold", 1.9, 2},
    {"Lettuce", "CategoryFresh", 1.3, 3},
    {"Croissants", "CategoryBakeryDairy", 2.4, 3},
    {"Butter", "CategoryBakeryDairy", 2.2, 3},
    {"Lemonade", "CategoryDrinks", 1.5, 3},
    {"Rice", "CategoryPantry", 2.0, 3},
    {"Paper Towels", "CategoryHousehold", 2.7, 3},
    {"Cheddar Cheese", "CategoryBakeryDairy", 3.5, 4},
    {"Chocolate", "CategoryPantry", 2.3, 4},
    {"Toothpaste", "CategoryHousehold", 1.6, 4},
    {"Watermelon", "CategoryFresh", 4.5, 5},
    {"Iced Coffee", "CategoryDrinks", 2.8, 5},
    {"Shampoo", "CategoryHousehold", 3.2, 5},
}};

const Good* GoodNamed(std::string_view name) {
  for (const Good& g : kGoods) {
    if (name == g.name) return &g;
  }
  return nullptr;
}

// Where shelves go, fronts towards the street (-z), in buying order: rows
// across the main room with aisles between them, then rows against the
// back wall and across the middle of each expansion. The rooms open with
// their blockers gone. A wall shelf keeps another's ghost off its trigger
// box (3.4 by 1.9, about it), so shelves in a row stand 2.7 apart.
enum class Room { Main, Side, Back };
struct Spot {
  glm::vec2 at;
  Room room;
};
constexpr std::array<Spot, 20> kSpots{{
    {{-4.3f, 4.4f}, Room::Main},  {{-1.6f, 4.4f}, Room::Main},  {{1.1f, 4.4f}, Room::Main},
    {{-4.3f, 1.4f}, Room::Main},  {{-1.6f, 1.4f}, Room::Main},  {{1.1f, 1.4f}, Room::Main},
    {{-4.3f, -1.6f}, Room::Main}, {{-1.6f, -1.6f}, Room::Main}, {{1.1f, -1.6f}, Room::Main},
    {{10.4f, 3.35f}, Room::Side}, {{13.3f, 3.35f}, Room::Side}, {{12.3f, 0.0f}, Room::Side},
    {{-7.6f, 11.3f}, Room::Back}, {{-4.9f, 11.3f}, Room::Back}, {{-2.2f, 11.3f}, Room::Back},
    {{0.5f, 11.3f}, Room::Back},  {{-7.6f, 8.5f}, Room::Back},  {{-4.9f, 8.5f}, Room::Back},
    {{-2.2f, 8.5f}, Room::Back},  {{0.5f, 8.5f}, Room::Back},
}};

// The expansions in buying order: the customisation entry, its blocker, its
// price and the store level from which it can be bought.
struct Expansion {
  const char* entry;
  const char* blocker;
  Room room;
  double price;
  int level;
  int shelvesBefore;  // saved for once this many shelves stand
  int card;           // its place on the customisation carousel
};
constexpr std::array<Expansion, 2> kExpansions{{
    {"CustomiseExpandOne", "BoxOne", Room::Side, 400, 2, 8, 1},
    {"CustomiseExpandTwo", "BoxTwo", Room::Back, 900, 5, 12, 2},
}};
constexpr double kColourPrice = 50;

// Leftover boxes wait in the staff room, clear of the trash and the door.
constexpr std::array<glm::vec2, 4> kStorage{
    {{3.7f, 7.2f}, {3.7f, 8.4f}, {4.7f, 8.9f}, {3.7f, 9.4f}}};

const glm::vec3 kCounterSpot{6.05f, 0, -3.4f};
const glm::vec3 kQueueFront{3.95f, 0, -2.7f};

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The number a HUD text starts with ("250.00$", "9.6<color=...>$"), skipping
// a leading label up to the first digit.
std::optional<double> LeadingNumber(const std::string& text) {
  size_t start = text.find_first_of("0123456789-");
  if (start == std::string::npos) return std::nullopt;
  const char* begin = text.c_str() + start;
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin) return std::nullopt;
  return value;
}

engine::GameObject* FindBelow(engine::Transform& parent, std::string_view name) {
  for (int i = 0; i < parent.childCount(); ++i) {
    engine::Transform* child = parent.GetChild(i);
    if (child->gameObject().name() == name) return &child->gameObject();
    if (engine::GameObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

// An active child holds a unit.
bool Holds(const engine::GameObject& slot) {
  const engine::Transform& t = slot.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    if (t.GetChild(i)->gameObject().activeInHierarchy()) return true;
  }
  return false;
}

std::string Fixed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

struct Bot::Impl {
  BotOptions options;
  std::unique_ptr<Runner> runner;
  std::string broken;      // the first broken invariant
  std::string unrunnable;  // a command the game could not take at all
  int restarts = 0;
  int commandsFailed = 0;

  // The ledger: what the cash must be, in cents.
  Cents expected = 0;
  bool ledgerOpen = false;
  size_t notificationsSeen = 0;
  Cents sales = 0;
  int salesCount = 0;
  // The goods' ledger, in units: ordered, thrown away in the trash, sold
  // and paid at the counter, and held by customers at a relaunch (gone with
  // it; the bot empties the store first, so this stays 0).
  int unitsOrdered = 0;
  int unitsThrown = 0;
  // Boxes dropped into the trash with the units in them; thrown once gone.
  std::vector<std::pair<engine::Ref<engine::GameObject>, int>> inTrash;
  int unitsSoldAtCounter = 0;
  int unitsClosedOut = 0;
  int unitsWalkedOut = 0;  // taken out by customers turned back at the shut door
  // A difference between the census and the ledger, and since when.
  double goodsMismatchSince = -1;
  std::string goodsMismatch;

  int frame = 0;
  double relaunchedAt = -10;
  bool unflushed = false;  // the store had writes not yet saved after the last frame
  double recordMismatchSince = -1;
  double aheadSince = -1;
  Cents lastAhead = 0;
  // Objects are told apart by handle, not address: a freed object's address
  // may come back for a new one, and where it does depends on the heap.
  struct Seen {
    engine::Ref<engine::GameObject> object;
    glm::vec3 position{};
    double since = 0;
  };
  std::map<const engine::GameObject*, Seen> customers;
  std::ofstream csv;
  // Boxes that could not be taken from any side; forgotten at a relaunch.
  std::vector<engine::Ref<engine::GameObject>> unreachable;
  // Shelves that would not go onto a spot, with the tries; left where they
  // stand after a few.
  std::map<const engine::GameObject*, int> moveTries;
  std::vector<engine::Ref<engine::GameObject>> settled;
  // What each row carries, by its shelf and number; forgotten at a relaunch
  // (a stocked row says it by its goods).
  std::map<std::pair<const engine::GameObject*, int>, const Good*> rowGoods;
  // Goods whose rows were found sold out; they get the mark-up.
  std::vector<const Good*> soldOut;
  bool colourDone = false;

  double Now() const { return runner->secondsRun(); }
  bool Stopped() const { return !broken.empty() || !unrunnable.empty(); }

  // ---- acting: one line of the script language ----

  bool Do(const std::string& line) {
    if (Stopped()) return false;
    ParseResult parsed = ParseScript(line);
    if (std::getenv("AISLE_BOT_TRACE")) {
      std::fprintf(stderr, "[bot t=%.2f cash=%.2f ledger=%.2f] %s\n", Now(),
                   runner->store().GetFloat("CashValue"), money::FromCents(expected), line.c_str());
    }
    if (parsed.error || parsed.script.commands.empty()) {
      unrunnable = "the bot wrote a bad line: " + line;
      return false;
    }
    CommandResult result = runner->Execute(parsed.script.commands.front());
    if (result.outcome == Outcome::Unrunnable) {
      unrunnable = line + ": " + result.message;
      return false;
    }
    if (result.outcome != Outcome::Passed) {
      ++commandsFailed;
      if (std::getenv("AISLE_BOT_TRACE")) std::fprintf(stderr, "  -> %s\n", result.message.c_str());
    }
    return result.outcome == Outcome::Passed;
  }

  // Presses a button of the computer's list, scrolling the list up a row
  // and a half at a time while the button is below the screen.
  bool PressOnList(const std::string& button) {
    for (int k = 0; k < 8; ++k) {
      if (Usable(button) && Do("press " + Quoted(button))) return true;
      Do("drag 900 200 900 533 0.3");
      Do("frames 20");
    }
    return false;
  }

  // Opens a page of the catalog at its top.
  void ShowCategory(const std::string& category) {
    Do("press " + category);
    Do("frames 1");
    Do("drag 900 200 900 1000 0.2");
    Do("drag 900 200 900 1000 0.2");
    Do("frames 20");
  }

  // ---- looking ----

  std::vector<engine::GameObject*> All(const std::string& name, bool inactive = false) const {
    return runner->Lookup(name, inactive);
  }

  bool Shown(const std::string& name) const {
    for (engine::GameObject* o : All(name)) {
      if (Subsystems::Shown(*o)) return true;
    }
    return false;
  }

  bool Usable(const std::string& name) const {
    for (engine::GameObject* o : All(name)) {
      if (Subsystems::Shown(*o) && Subsystems::Interactable(*o).value_or(false)) return true;
    }
    return false;
  }

  std::string Text(const std::string& name) const {
    for (engine::GameObject* o : All(name)) {
      if (std::optional<std::string> t = Subsystems::TextOf(*o)) return *t;
    }
    return {};
  }

  bool Flag(const std::string& name) {
    ParseResult parsed = ParseScript("expect flag " + name + " true");
    return runner->Execute(parsed.script.commands.front()).outcome == Outcome::Passed;
  }

  double Cash() const { return LeadingNumber(Text("CashValue")).value_or(0); }
  int Level() const { return static_cast<int>(runner->store().GetFloat("LevelStore")); }

  // The address of `object` among all of its name: "Name#K".
  std::string AddressOf(const engine::GameObject& object) const {
    std::vector<engine::GameObject*> all = All(object.name());
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i] == &object) return Quoted(object.name() + "#" + std::to_string(i + 1));
    }
    return Quoted(object.name());
  }

  std::vector<engine::GameObject*> Customers() const {
    std::vector<engine::GameObject*> out;
    for (NPC* npc : runner->world().FindObjectsOfType<NPC>()) out.push_back(&npc->gameObject());
    return out;
  }

  bool RoomOpen(Room room) const {
    if (room == Room::Main) return true;
    for (const Expansion& e : kExpansions) {
      if (e.room == room) return !Shown(e.blocker);
    }
    return false;
  }

  std::vector<engine::GameObject*> Shelves() const { return All("WallShelf"); }

  // The placed shelf standing at spot `k`, if any.
  engine::GameObject* ShelfAt(int k) const {
    for (engine::GameObject* s : Shelves()) {
      glm::vec3 p = s->transform().position();
      if (glm::distance(glm::vec2(p.x, p.z), kSpots[k].at) < 0.5f) return s;
    }
    return nullptr;
  }

  engine::GameObject* Slot(engine::GameObject& shelf, int row, int i) const {
    return FindBelow(shelf.transform(), "Slot" + std::to_string(row * kRowSlots + i));
  }

  engine::GameObject* RowObject(engine::GameObject& shelf, int row) const {
    return FindBelow(shelf.transform(), "Row" + std::to_string(row));
  }

  int EmptyInRow(engine::GameObject& shelf, int row) const {
    int empty = 0;
    for (int i = 0; i < kRowSlots; ++i) {
      engine::GameObject* slot = Slot(shelf, row, i);
      if (slot && !Holds(*slot)) ++empty;
    }
    return empty;
  }

  // The good a row holds, by its units' name; null when it is empty.
  const Good* GoodOnRow(engine::GameObject& shelf, int row) const {
    for (int i = 0; i < kRowSlots; ++i) {
      engine::GameObject* slot = Slot(shelf, row, i);
      if (!slot) continue;
      const engine::Transform& t = slot->transform();
      for (int c = 0; c < t.childCount(); ++c) {
        const engine::GameObject& unit = t.GetChild(c)->gameObject();
        if (unit.activeInHierarchy()) return GoodNamed(unit.name());
      }
    }
    return nullptr;
  }

  int OnRacks() const {
    int racks = 0;
    for (engine::GameObject* s : Shelves()) {
      for (int r = 0; r < kRows; ++r) racks += kRowSlots - EmptyInRow(*s, r);
    }
    return racks;
  }

  // The units in a box: the goods below it.
  static int UnitsBelow(const engine::Transform& t) {
    int n = 0;
    for (int i = 0; i < t.childCount(); ++i) {
      const engine::Transform* child = t.GetChild(i);
      n += GoodNamed(child->gameObject().name()) ? 1 : UnitsBelow(*child);
    }
    return n;
  }
  int UnitsIn(engine::GameObject& box) const { return UnitsBelow(box.transform()); }
  int InBoxes() const {
    int n = 0;
    for (engine::GameObject* box : All("Interactive Box")) n += UnitsIn(*box);
    return n;
  }

  // The good a box holds, by its units' name.
  const Good* GoodInBox(engine::GameObject& box) const {
    for (const Good& g : kGoods) {
      if (FindBelow(box.transform(), g.name)) return &g;
    }
    return nullptr;
  }

  // ---- the invariants, every game second ----

  void Fail(const std::string& what) {
    if (!broken.empty()) return;
    std::ostringstream out;
    out << "invariant broken at t=" << Fixed(Now()) << " s: " << what << "\n  cash stored "
        << Fixed(runner->store().GetFloat("CashValue")) << ", ledger "
        << Fixed(money::FromCents(expected)) << ", customers " << Customers().size() << ", shelves "
        << Shelves().size() << ", boxes " << All("Interactive Box").size() << ", sales "
        << salesCount << " (" << Fixed(money::FromCents(sales)) << ")";
    broken = out.str();
  }

  void ReadNotifications() {
    const auto& list = runner->notifications();
    if (list.size() < notificationsSeen) notificationsSeen = 0;  // a new scene
    for (; notificationsSeen < list.size(); ++notificationsSeen) {
      const std::string& text = list[notificationsSeen].text;
      static const std::string kEmployee = "EMPLOYEE SOLD: $";
      if (text.rfind(kEmployee, 0) == 0) {
        std::optional<Cents> sold = money::ParseAmount(text.substr(kEmployee.size()));
        if (!sold) {
          Fail("an employee sale reads " + Quoted(text));
          continue;
        }
        expected += *sold + money::EmployeeMargin(*sold);
        sales += *sold;
        ++salesCount;
      }
    }
  }

  void CheckCash() {
    const float cash = runner->store().GetFloat("CashValue");
    if (!std::isfinite(cash)) return Fail("the cash is not finite");
    if (cash < 0) return Fail("the cash is below zero");
    if (!ledgerOpen) return;
    // The employee's sales are heard from their notices, which the hub shows
    // one after another: cash ahead of the ledger is a sale still to be
    // announced, for a while. Cash behind it never is.
    const Cents ahead = money::ToCents(cash) - expected;
    if (ahead == 0) {
      aheadSince = -1;
      lastAhead = 0;
      return;
    }
    if (ahead > 0 && (aheadSince < 0 || ahead < lastAhead)) aheadSince = Now();
    lastAhead = ahead;
    if (ahead < 0 || Now() - aheadSince > kNoticeGrace) {
      Fail("the cash is " + Fixed(cash) + ", its start plus sales and margins minus orders is " +
           Fixed(money::FromCents(expected)));
    }
  }

  void CheckCustomers() {
    std::vector<engine::GameObject*> now = Customers();
    if (static_cast<int>(now.size()) > kMaxCustomers) {
      return Fail(std::to_string(now.size()) + " customers in the scene, more than ten");
    }
    std::map<const engine::GameObject*, Seen> next;
    for (engine::GameObject* c : now) {
      const glm::vec3 p = c->transform().position();
      auto it = customers.find(c);
      Seen seen{c, p, Now()};
      if (it != customers.end() && it->second.object == c &&
          glm::distance(it->second.position, p) < 0.05f) {
        seen = it->second;
      }
      if (Now() - seen.since > kStallSeconds) {
        return Fail(c->name() + " has stood at (" + Fixed(p.x) + ", " + Fixed(p.z) + ") for " +
                    Fixed(Now() - seen.since) + " s");
      }
      next[c] = seen;
    }
    customers = std::move(next);
  }

  // Each placed piece and box has one record line, each line one object.
  // Right after a flush there is no grace: what was saved is what a crash
  // would relaunch on.
  void CheckRecords(bool flushed = false) {
    const std::string records = runner->store().GetString("GamePlayContainers");
    std::map<std::string, int> lines;
    std::istringstream in(records);
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      lines[line.substr(0, line.find('/'))]++;
    }
    std::map<std::string, int> objects;
    for (const char* name : {"WallShelf", "Interactive Box", "BigBox"}) {
      const int n = static_cast<int>(All(name).size());
      if (n) objects[name] = n;
    }
    // A piece being moved is hidden while its record stands.
    if (lines == objects || Flag("IsMovingObject")) {
      recordMismatchSince = -1;
      return;
    }
    if (recordMismatchSince < 0) recordMismatchSince = Now();
    if (!flushed && Now() - recordMismatchSince < kRecordGrace) return;
    std::string seen;
    for (auto& [name, n] : objects) seen += " " + name + " x" + std::to_string(n);
    std::string kept;
    for (auto& [name, n] : lines) kept += " " + name + " x" + std::to_string(n);
    Fail(std::string(flushed ? "a flush saved records that do not match the objects"
                             : "the records do not match the objects") +
         ": objects" + seen + "; records" + kept);
  }

  static std::string Places(const std::array<int, kGoodsPlaces>& n) {
    std::string out;
    for (int k = 0; k < kGoodsPlaces; ++k) {
      if (!out.empty()) out += ", ";
      out += std::string(GoodsPlaceName(static_cast<GoodsPlace>(k))) + " " +
             std::to_string(n[static_cast<size_t>(k)]);
    }
    return out;
  }

  // Goods are conserved: every unit ordered is in a box, on a rack, in a
  // customer's hands (basket or a counter), sold or thrown away. The census
  // sees where units are and where the gone ones went; the bot's ledger
  // says what it ordered, sold at the counter and threw away. Paying and a
  // unit's object going happen seconds apart, so a difference must last.
  void CheckGoods() {
    std::erase_if(inTrash, [&](const auto& thrown) {
      if (thrown.first) return false;
      unitsThrown += thrown.second;
      return true;
    });
    const GoodsCensus& g = runner->Goods();
    const int sold = g.GoneFrom(GoodsPlace::Checkout) + g.GoneFrom(GoodsPlace::Employee);
    std::string what;
    // A customer mid-pick when the door shuts may reach the exit before
    // its picking ends, and leaves with what it took: the game lets it.
    // Only then do goods go with a customer.
    if (g.GoneFrom(GoodsPlace::Customer) > unitsWalkedOut && Flag("IsClosed")) {
      unitsWalkedOut = g.GoneFrom(GoodsPlace::Customer);
    }
    if (g.GoneFrom(GoodsPlace::Rack) + g.GoneFrom(GoodsPlace::Elsewhere) > 0 ||
        g.GoneFrom(GoodsPlace::Customer) > unitsWalkedOut) {
      what = "units vanished without a sale";
    } else if (unitsOrdered != g.Live() + g.Gone() + unitsClosedOut) {
      what = std::to_string(unitsOrdered) + " units ordered, " + std::to_string(g.Live()) +
             " in the store and " + std::to_string(g.Gone() + unitsClosedOut) + " gone";
    } else if (g.GoneFrom(GoodsPlace::Box) != unitsThrown) {
      what = std::to_string(unitsThrown) + " units thrown away, " +
             std::to_string(g.GoneFrom(GoodsPlace::Box)) + " gone from boxes";
    } else if (g.GoneFrom(GoodsPlace::Checkout) != unitsSoldAtCounter) {
      what = std::to_string(unitsSoldAtCounter) + " units paid at the counter, " +
             std::to_string(g.GoneFrom(GoodsPlace::Checkout)) + " gone from it";
    }
    if (what.empty() || what != goodsMismatch) goodsMismatchSince = what.empty() ? -1 : Now();
    goodsMismatch = what;
    if (what.empty() || Now() - goodsMismatchSince <= kGoodsGrace) return;
    Fail("goods are not conserved: " + what + " (in the store: " + Places(g.live) +
         "; gone from: " + Places(g.gone) + "; sold " + std::to_string(sold) + ")");
  }

  void WriteRow() {
    if (!csv.is_open()) return;
    const int racks = OnRacks();
    const int inBoxes = InBoxes();
    int queue = 0;
    const std::vector<engine::GameObject*> now = Customers();
    for (engine::GameObject* c : now) {
      const glm::vec3 p = c->transform().position();
      if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(3.0f, -2.7f)) < 2.0f) ++queue;
    }
    const GoodsCensus& g = runner->Goods();
    const engine::KeyValueStore& store = runner->store();
    csv << Fixed(Now()) << ',' << Fixed(store.GetFloat("CashValue")) << ','
        << store.GetFloat("LevelStore") << ',' << store.GetFloat("LevelPicker") << ',' << racks
        << ',' << inBoxes << ',' << unitsOrdered << ',' << now.size() << ',' << queue << ','
        << salesCount << ',' << Fixed(money::FromCents(sales)) << ','
        << Fixed(salesCount ? money::FromCents(sales) / salesCount : 0) << ','
        << g.GoneFrom(GoodsPlace::Checkout) + g.GoneFrom(GoodsPlace::Employee) << ','
        << g.GoneFrom(GoodsPlace::Employee) << ',' << unitsThrown << ',' << Shelves().size()
        << '\n';
    csv.flush();  // a killed run keeps its day so far
  }

  void AfterFrame() {
    ++frame;
    if (!options.invariants || !broken.empty()) return;
    const bool wasUnflushed = unflushed;
    unflushed = runner->store().HasUnflushedChanges();
    if (wasUnflushed && !unflushed) CheckRecords(true);
    if (frame % kFramesPerSecond != 0) return;
    ReadNotifications();
    CheckCash();
    CheckCustomers();
    CheckRecords();
    if (ledgerOpen) CheckGoods();
    // No row in the seconds a relaunched store reloads its racks.
    if (frame % (kFramesPerSecond * 60) == 0 && Now() - relaunchedAt > 2) WriteRow();
  }

  // ---- playing ----

  void FirstLaunch() {
    Do("scene MainShopScene");
    Do("wait 6.5");
    if (Shown("PanelLoginName")) {
      Do("type fieldValue \"Bot Market\"");
      Do("frames 1");
      Do("press BtnVerifie");
      Do("frames 2");
    }
    colourDone = !runner->store().GetString("CustomiseColor").empty();
    expected = money::ToCents(runner->store().GetFloat("CashValue"));
    // A returning store's goods were ordered before this run.
    unitsOrdered = runner->Goods().Live();
    ledgerOpen = true;
  }

  void LeaveCounter() {
    if (Shown("LeaveCash")) {
      Do("press LeaveCash");
      Do("frames 1");
    }
  }

  bool OpenComputer() {
    LeaveCounter();
    Do("teleport 7.2 0 3.6");
    Do("aim InteractComputer");
    Do("frames 2");
    Do("press BtnInteract");
    Do("frames 2");
    return Shown("PanelComputer");
  }

  // Presses the order button, booking the basket's total in the ledger.
  bool Order(int units) {
    const std::optional<double> total = LeadingNumber(Text("TotalPrice"));
    if (!total || !Usable("OrderBtn")) {
      if (std::getenv("AISLE_BOT_TRACE")) {
        std::fprintf(stderr, "  -> no order: total %s, order button %s\n",
                     Text("TotalPrice").c_str(), Usable("OrderBtn") ? "usable" : "not usable");
      }
      return false;
    }
    const Cents before = money::ToCents(runner->store().GetFloat("CashValue"));
    // Booked first: the checker runs in the frame of the press.
    expected -= money::ToCents(*total);
    unitsOrdered += units;
    Do("press OrderBtn");
    const Cents after = money::ToCents(runner->store().GetFloat("CashValue"));
    // A refused order leaves the cash; an employee's sale in that frame
    // only raises it.
    const bool paid = after < before;
    if (!paid) {
      expected += money::ToCents(*total);
      unitsOrdered -= units;
    }
    Do("frames 1");
    return paid;
  }

  void CloseComputer() {
    Do("press TurnOff");
    Do("frames 1");
  }

  void BuyShelf() {
    if (!OpenComputer()) return;
    Do("press CategoryFurniture");
    Do("frames 1");
    Do("press \"Wall Shelf/Adding/BasketBtn\"");
    Do("frames 1");
    const bool paid = Order(0);
    CloseComputer();
    if (!paid) return;
    Do("until count BigBox >= 1 within 3");
    Do("wait 1");
    PlaceLoose();
  }

  // Buys a customisation entry and uses it; the ledger takes its price.
  bool BuyEntry(const std::string& entry, int card, double price) {
    if (!OpenComputer()) return false;
    Do("press Customization");
    Do("frames 1");
    // The entries stand on a carousel that keeps its card: back to the
    // first, then along to this one.
    for (int k = 0; k < 3 && Usable("CustomizeLeft"); ++k) Do("press CustomizeLeft");
    Do("wait 0.5");
    for (int k = 0; k < card; ++k) Do("press CustomizeRight");
    Do("wait 0.5");
    bool used = false;
    if (Usable(entry + "/BtnShop")) {
      const Cents before = money::ToCents(runner->store().GetFloat("CashValue"));
      expected -= money::ToCents(price);  // booked first, as for an order
      Do("press " + Quoted(entry + "/BtnShop"));
      const Cents after = money::ToCents(runner->store().GetFloat("CashValue"));
      if (after >= before) expected += money::ToCents(price);
      Do("frames 1");
    }
    if (Usable(entry + "/BtnDone")) {
      Do("press " + Quoted(entry + "/BtnDone"));
      Do("frames 2");
      used = true;
    }
    if (Shown("PanelColorize")) {
      // A warm green, the bot's own.
      Do("slide ValueR 0.2");
      Do("slide ValueG 0.55");
      Do("slide ValueB 0.3");
      Do("frames 2");
      Do("press BtnBack");
      Do("frames 1");
    }
    if (Shown("PanelComputer")) CloseComputer();
    return used;
  }

  // The next expansion still shut, if any.
  const Expansion* NextExpansion() const {
    for (const Expansion& e : kExpansions) {
      if (!RoomOpen(e.room)) return &e;
    }
    return nullptr;
  }

  // Saving for an expansion: it can be bought and the shelves it waits for stand.
  const Expansion* SavingFor() const {
    const Expansion* e = NextExpansion();
    if (!e || Level() < e->level || static_cast<int>(Shelves().size()) < e->shelvesBefore) {
      return nullptr;
    }
    return e;
  }

  // Is `shelf` standing on one of the spots?
  bool OnSpot(const engine::GameObject& shelf) const {
    const glm::vec3 p = shelf.transform().position();
    for (const Spot& s : kSpots) {
      if (glm::distance(glm::vec2(p.x, p.z), s.at) < 0.5f) return true;
    }
    return false;
  }

  int FreeSpot(int from = 0) const {
    for (int k = from; k < static_cast<int>(kSpots.size()); ++k) {
      if (RoomOpen(kSpots[k].room) && !ShelfAt(k)) return k;
    }
    return -1;
  }

  // The ghost of the piece in hand stands within reach of `at`.
  bool GhostAt(const glm::vec2& at) const {
    for (engine::GameObject* g : All("WallShelfGhost")) {
      const glm::vec3 p = g->transform().position();
      if (glm::distance(glm::vec2(p.x, p.z), at) < 0.3f) return true;
    }
    return false;
  }

  // Tries to put the piece in hand onto spot `k`: from in front, looking
  // down at the spot from a few distances, until the ghost stands there and
  // the place is free.
  bool PutOnSpot(int k) {
    // The eye is 1.62 above the floor: from d away, look down atan(1.62 / d).
    constexpr std::array<float, 4> kDistances{1.6f, 1.2f, 2.2f, 2.8f};
    const glm::vec2 at = kSpots[k].at;
    for (float d : kDistances) {
      Do("teleport " + Fixed(at.x) + " 0 " + Fixed(at.y - d));
      Do("look 0 " + Fixed(glm::degrees(std::atan2(1.62f, d))));
      Do("frames 3");
      if (Usable("PlaceBtn") && GhostAt(at)) return true;
    }
    return false;
  }

  // Unpacks the big boxes and carries every shelf off its spot to a free one.
  void PlaceLoose() {
    LeaveCounter();
    for (int tries = 0; tries < 4 && !Stopped(); ++tries) {
      std::vector<engine::GameObject*> boxes = All("BigBox");
      if (boxes.empty()) break;
      const glm::vec3 p = boxes.front()->transform().position();
      Do("teleport " + Fixed(p.x) + " 0 " + Fixed(std::min(p.z + 1.8f, 5.0f)));
      Do("aim " + AddressOf(*boxes.front()));
      Do("frames 2");
      if (!Usable("UnpackItem")) break;
      Do("press UnpackItem");
      Do("frames 2");
    }
    for (int tries = 0; tries < 4 && !Stopped(); ++tries) {
      engine::GameObject* loose = nullptr;
      for (engine::GameObject* s : Shelves()) {
        if (!OnSpot(*s) &&
            std::none_of(settled.begin(), settled.end(), [s](const auto& r) { return r == s; })) {
          loose = s;
        }
      }
      if (!loose || FreeSpot() < 0) break;
      const glm::vec3 p = loose->transform().position();
      Do("teleport " + Fixed(p.x) + " 0 " + Fixed(std::min(p.z + 1.8f, 5.0f)));
      Do("aim " + AddressOf(*loose));
      Do("frames 2");
      if (!Usable("MoveBtn")) {
        settled.emplace_back(loose);
        continue;
      }
      Do("press MoveBtn");
      Do("frames 2");
      bool fits = false;
      // Customers walking through make a spot unusable for a moment.
      for (int round = 0; round < 3 && !fits; ++round) {
        if (round > 0) Do("wait 2");
        for (int k = FreeSpot(); k >= 0 && !fits; k = FreeSpot(k + 1)) fits = PutOnSpot(k);
      }
      // Back where it came from, then, to be tried again later.
      if (!fits) {
        Do("teleport " + Fixed(p.x) + " 0 " + Fixed(p.z - 1.6f));
        Do("look 0 45.4");
        Do("frames 3");
        fits = Usable("PlaceBtn");
        if (++moveTries[loose] >= 3) settled.emplace_back(loose);
      }
      for (int tryAt = 0; tryAt < 30 && !fits; ++tryAt) {
        if (tryAt % 15 == 0 && tryAt > 0) Do("wait 5");
        const int cell = tryAt % 15;
        Do("teleport " + std::to_string(-6 + 2 * (cell % 5)) + " 0 " +
           std::to_string(-4 + 3 * (cell / 5)));
        Do("look " + std::to_string(90 * (tryAt % 4)) + " 30");
        Do("frames 3");
        fits = Usable("PlaceBtn");
      }
      if (!fits) {
        std::string where;
        for (engine::GameObject* shelf : Shelves()) {
          const glm::vec3 q = shelf->transform().position();
          where += " (" + Fixed(q.x) + ", " + Fixed(q.z) + ")";
        }
        unrunnable = "no place for a shelf in the store; shelves at" + where;
        break;
      }
      Do("press PlaceBtn");
      Do("frames 2");
      Do("wait 0.5");
    }
  }

  // ---- goods ----

  struct Row {
    engine::GameObject* shelf;
    int row;
    int empty;
    const Good* good;
  };

  // The good a row carries: what stands on it, else what the bot chose for
  // it, else one still waiting in boxes that no row wants (goods are not
  // thrown away while a row can take them), else the orderable good on the
  // fewest rows (the dearer first).
  const Good* Choose(std::map<const Good*, int>& rows, std::map<const Good*, int>& spare) const {
    const Good* best = nullptr;
    for (const Good& g : kGoods) {
      if (spare[&g] > 0 && (!best || spare[&g] > spare[best])) best = &g;
    }
    if (best) {
      spare[best] -= kRowSlots;
    } else {
      for (const Good& g : kGoods) {
        if (g.level > Level() + 1) continue;
        if (!best || rows[&g] < rows[best] || (rows[&g] == rows[best] && g.price > best->price)) {
          best = &g;
        }
      }
    }
    ++rows[best];
    return best;
  }

  std::vector<Row> Rows() {
    std::vector<Row> out;
    std::vector<size_t> open;
    std::map<const Good*, int> rows;
    for (auto& [key, good] : rowGoods) ++rows[good];
    for (engine::GameObject* shelf : Shelves()) {
      for (int r = 0; r < kRows; ++r) {
        const auto key = std::make_pair(static_cast<const engine::GameObject*>(shelf), r);
        const Good* good = GoodOnRow(*shelf, r);
        if (good) {
          rowGoods[key] = good;
        } else if (auto it = rowGoods.find(key); it != rowGoods.end()) {
          good = it->second;
        } else {
          open.push_back(out.size());
        }
        out.push_back({shelf, r, EmptyInRow(*shelf, r), good});
      }
    }
    if (open.empty()) return out;
    std::map<const Good*, int> spare = WaitingInBoxes();
    for (const Row& r : out) {
      if (r.good) spare[r.good] -= r.empty;
    }
    for (size_t k : open) {
      Row& r = out[k];
      r.good = Choose(rows, spare);
      rowGoods[{r.shelf, r.row}] = r.good;
    }
    return out;
  }

  // Units of each good in boxes standing about, neither in hand nor in the trash.
  std::map<const Good*, int> WaitingInBoxes() const {
    std::map<const Good*, int> waiting;
    for (engine::GameObject* box : All("Interactive Box")) {
      if (box->transform().parent() != nullptr || InTrash(*box)) continue;
      if (const Good* g = GoodInBox(*box)) waiting[g] += UnitsIn(*box);
    }
    return waiting;
  }

  // Units a good lacks on its rows, less what waits for it in boxes.
  std::map<const Good*, int> Lacking(const std::vector<Row>& rows) const {
    std::map<const Good*, int> lack;
    for (const Row& r : rows) lack[r.good] += r.empty;
    for (auto& [g, n] : WaitingInBoxes()) lack[g] -= n;
    return lack;
  }

  static bool InTrash(const engine::GameObject& box) {
    const glm::vec3 p = box.transform().position();
    return p.x > 5.4f && p.x < 8.6f && p.z > 7 && p.z < 9.6f;
  }

  // A box of `good` standing about, with goods in it.
  engine::GameObject* BoxOf(const Good& good) const {
    for (engine::GameObject* box : All("Interactive Box")) {
      if (box->transform().parent() != nullptr) continue;  // in the hands
      if (std::any_of(unreachable.begin(), unreachable.end(),
                      [box](const engine::Ref<engine::GameObject>& r) { return r == box; })) {
        continue;
      }
      if (InTrash(*box)) continue;
      if (GoodInBox(*box) == &good && UnitsIn(*box) > 0) return box;
    }
    return nullptr;
  }

  // Orders a good once `least` of its slots stand empty.
  void Restock(int least = kReorderAt) {
    const std::vector<Row> rows = Rows();
    if (rows.empty()) return;
    for (const Row& r : rows) {
      if (r.empty == kRowSlots &&
          std::find(soldOut.begin(), soldOut.end(), r.good) == soldOut.end()) {
        soldOut.push_back(r.good);
      }
    }
    // Boxes about first: they are paid for.
    std::vector<const Good*> fromFloor;
    for (const Row& r : rows) {
      if (r.empty > 0 && BoxOf(*r.good) &&
          std::find(fromFloor.begin(), fromFloor.end(), r.good) == fromFloor.end()) {
        fromFloor.push_back(r.good);
      }
    }
    for (const Good* g : fromFloor) {
      ServeIfWaiting();
      CarryAndFill(*g);
    }
    // Then an order of what the rows lack, the most lacking first, as far
    // as the cash goes.
    std::map<const Good*, int> lack = Lacking(Rows());
    std::vector<std::pair<int, const Good*>> wanted;
    for (auto& [g, n] : lack) {
      if (n >= least) wanted.emplace_back(n, g);
    }
    if (wanted.empty()) return;
    std::sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first
                                : std::string_view(a.second->name) < b.second->name;
    });
    if (!OpenComputer()) return;
    double budget = Cash() - kReserve / 3;
    int units = 0;
    std::vector<const Good*> inBasket;
    for (auto& [n, g] : wanted) {
      if (static_cast<int>(inBasket.size()) >= kMaxLines) break;
      const std::string item = g->name;
      ShowCategory(g->category);
      const std::optional<double> price = LeadingNumber(Text(item + "/Price"));
      if (!price || *price <= 0) continue;
      const int take = std::min({n, kMaxLine, static_cast<int>(budget / *price)});
      if (take < least) continue;
      Do("type " + Quoted(item + "/Adding/Quantity/QuantityField") + " " + std::to_string(take));
      Do("frames 1");
      const std::string before = Text("TotalPrice");
      if (!PressOnList(item + "/Adding/BasketBtn")) continue;
      Do("frames 1");
      if (Text("TotalPrice") == before) continue;
      budget -= *price * take;
      units += take;
      inBasket.push_back(g);
    }
    const int boxesBefore = static_cast<int>(All("Interactive Box").size());
    const bool paid = !inBasket.empty() && Order(units);
    CloseComputer();
    if (!paid) return;
    Do("until count \"Interactive Box\" >= " +
       std::to_string(boxesBefore + static_cast<int>(inBasket.size())) + " within 3");
    Do("wait 0.5");
    for (const Good* g : inBasket) {
      ServeIfWaiting();
      CarryAndFill(*g);
    }
  }

  // Steps up to the box from one side or another until it can be taken.
  bool PickUp(engine::GameObject& box) {
    LeaveCounter();  // the counter holds the player in place
    constexpr std::array<glm::vec2, 4> kSides{{{0, 1.2f}, {1.2f, 0}, {-1.2f, 0}, {0, -1.2f}}};
    const glm::vec3 p = box.transform().position();
    const bool staffRoom = p.z > 6;
    for (const glm::vec2& side : kSides) {
      float x = std::clamp(p.x + side.x, -8.5f, 8.5f);
      float z = std::clamp(p.z + side.y, -5.6f, 5.6f);
      if (staffRoom) {
        x = std::clamp(p.x + side.x, 3.4f, 8.6f);
        z = std::clamp(p.z + side.y, 6.4f, 9.6f);
      }
      Do("teleport " + Fixed(x) + " 0 " + Fixed(z));
      Do("aim " + AddressOf(box));
      Do("frames 2");
      if (Usable("PickUp")) {
        std::erase_if(inTrash, [&](const auto& thrown) { return thrown.first.get() == &box; });
        Do("press PickUp");
        Do("wait 0.5");
        return Flag("IsHoldingBox");
      }
    }
    unreachable.emplace_back(&box);
    return false;
  }

  // Fills one row from the box in hand until the row is full or the box empty.
  void FillRow(engine::GameObject& shelf, int row, engine::GameObject& box) {
    engine::GameObject* rowObject = RowObject(shelf, row);
    if (!rowObject) return;
    const glm::vec3 at = shelf.transform().position();
    // A customer picking goods may stand in the way: step aside and retry.
    constexpr std::array<float, 3> kSides{0, -0.5f, 0.5f};
    for (int k = 0, misses = 0; k < kRowSlots + 10 && misses < 9; ++k) {
      Do("teleport " + Fixed(at.x + kSides[misses % kSides.size()]) + " 0 " + Fixed(at.z - 1.6f));
      Do("aim " + AddressOf(*rowObject));
      Do("frames 2");
      // The notices linger after the row or box they were about.
      if (EmptyInRow(shelf, row) == 0 || UnitsIn(box) == 0) break;
      if (!Usable("FillShelfBtn")) {
        ++misses;
        Do("wait 0.5");
        continue;
      }
      Do("press FillShelfBtn");
      Do("wait 0.3");
    }
  }

  // Carries a box of `good` to every row of it that lacks units; an empty
  // box goes into the trash, one with goods left waits in the staff room.
  void CarryAndFill(const Good& good) {
    engine::GameObject* box = BoxOf(good);
    if (!box || !PickUp(*box)) return;
    for (const Row& r : Rows()) {
      if (r.good != &good || r.empty == 0) continue;
      if (UnitsIn(*box) == 0) break;
      FillRow(*r.shelf, r.row, *box);
      Do("frames 1");
    }
    PutAway(*box);
  }

  void PutAway(engine::GameObject& box) {
    const int left = UnitsIn(box);
    const int stored = static_cast<int>(std::count_if(
        kStorage.begin(), kStorage.end(), [&](const glm::vec2& at) { return BoxNear(at); }));
    if (left == 0 || stored >= static_cast<int>(kStorage.size())) {
      Do("teleport 7.6 0 8");
      Do("look 0 70");
      Do("frames 30");
      if (Usable("DropBtn")) {
        Do("press DropBtn");
        inTrash.emplace_back(&box, left);
        Do("wait 1.5");
        if (Shown("OpenDoorCutscene")) Do("until hidden OpenDoorCutscene within 10");
      }
    } else {
      for (const glm::vec2& at : kStorage) {
        if (BoxNear(at)) continue;
        // From 1.6 in front, looking down onto the spot.
        Do("teleport " + Fixed(at.x + 1.6f) + " 0 " + Fixed(at.y));
        Do("look -90 45.4");
        Do("frames 3");
        if (Usable("DropBtn")) {
          Do("press DropBtn");
          Do("wait 1.5");
          break;
        }
      }
    }
    // Walking off lets the lids open again for the next box.
    Do("look 180 0");
    Do("axis Vertical 1");
    Do("wait 0.5");
    Do("axis Vertical 0");
    Do("frames 1");
    if (Flag("IsHoldingBox")) {
      // Nowhere to put it down: into the trash after all.
      Do("teleport 7.6 0 8");
      Do("look 0 70");
      Do("frames 30");
      if (Usable("DropBtn")) {
        inTrash.emplace_back(&box, UnitsIn(box));
        Do("press DropBtn");
        Do("wait 1.5");
      }
    }
  }

  bool BoxNear(const glm::vec2& at) const {
    for (engine::GameObject* box : All("Interactive Box")) {
      const glm::vec3 p = box->transform().position();
      if (box->transform().parent() == nullptr && glm::distance(glm::vec2(p.x, p.z), at) < 0.5f) {
        return true;
      }
    }
    return false;
  }

  // The price a row's label shows, if any.
  std::optional<double> LabelPrice(engine::GameObject& shelf, int row) const {
    engine::GameObject* r = RowObject(shelf, row);
    if (!r) return std::nullopt;
    engine::GameObject* tag = FindBelow(r->transform(), "Price");
    if (!tag) return std::nullopt;
    std::optional<std::string> text = Subsystems::TextOf(*tag);
    if (!text || text->empty()) return std::nullopt;
    return LeadingNumber(*text);
  }

  // Goods that sell out are marked up a little on the prices panel.
  void SetPrices() {
    for (const Row& r : Rows()) {
      if (Stopped()) return;
      if (std::find(soldOut.begin(), soldOut.end(), r.good) == soldOut.end()) continue;
      if (GoodOnRow(*r.shelf, r.row) != r.good) continue;
      const double target = std::round(r.good->price * kMarkUp * 100) / 100;
      const std::optional<double> now = LabelPrice(*r.shelf, r.row);
      if (now && *now >= target - 0.005) continue;
      engine::GameObject* rowObject = RowObject(*r.shelf, r.row);
      engine::GameObject* tag = rowObject ? FindBelow(rowObject->transform(), "PriceTag") : nullptr;
      if (!tag) continue;
      LeaveCounter();
      const glm::vec3 at = r.shelf->transform().position();
      for (float d : {1.6f, 1.2f, 2.2f, 0.9f}) {
        Do("teleport " + Fixed(at.x) + " 0 " + Fixed(at.z - d));
        Do("aim " + AddressOf(*tag));
        Do("frames 2");
        if (Usable("ChangePriceBtn")) break;
      }
      if (!Usable("ChangePriceBtn")) continue;
      Do("press ChangePriceBtn");
      Do("frames 1");
      if (!Shown("PanelPrices")) continue;
      Do("type PriceField " + Fixed(target));
      Do("press PriceConfirm");
      Do("frames 1");
      if (Shown("PanelPrices")) Do("press PriceCancel");
      Do("frames 1");
    }
  }

  // Opens the shut door, or shuts the open one.
  void PressDoor() {
    LeaveCounter();
    Do("goto doorFront");
    Do("aim doorFront");
    Do("frames 2");
    Do("press BtnInteract");
    Do("frames 1");
  }

  void OpenDoor() {
    if (Flag("IsClosed")) PressDoor();
  }

  bool Waiting() const {
    for (engine::GameObject* c : Customers()) {
      const glm::vec3 p = c->transform().position();
      if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(kQueueFront.x, kQueueFront.z)) < 0.8f) {
        return true;
      }
    }
    return false;
  }

  void ServeIfWaiting() {
    if (Waiting()) Serve(30);
  }

  // At the counter for up to `seconds`, scanning and taking payments.
  void Serve(double seconds) {
    if (!Shown("LeaveCash")) {
      Do("teleport " + Fixed(kCounterSpot.x) + " 0 " + Fixed(kCounterSpot.z));
      Do("frames 2");
    }
    const double until = Now() + seconds;
    while (!Stopped() && Now() < until) {
      bool scanned = false;
      for (int s = 0; s < 8; ++s) {
        const std::string slotName = "CounterSlot" + std::to_string(s);
        for (engine::GameObject* slot : All(slotName)) {
          engine::Transform& t = slot->transform();
          std::map<std::string, int> seen;
          for (int i = 0; i < t.childCount(); ++i) {
            engine::GameObject& good = t.GetChild(i)->gameObject();
            const int index = ++seen[good.name()];
            if (!good.activeInHierarchy()) continue;
            Do("aim " + Quoted(slotName + "/" + good.name() + "#" + std::to_string(index)));
            Do("frames 1");
            if (Usable("BtnInteract")) {
              Do("press BtnInteract");
              scanned = true;
            }
            Do("frames 1");
          }
        }
      }
      if (scanned) Do("wait 0.5");
      if (Flag("IsCheckingMethode")) {
        TakePayment();
        continue;
      }
      if (!scanned) Do("wait 1");
      if (!Waiting() && Now() + 1 < until && seconds < 60) break;
    }
  }

  void TakePayment() {
    engine::GameObject* pay = nullptr;
    for (const char* name : {"Bankcard", "CashHandy"}) {
      std::vector<engine::GameObject*> all = All(name);
      if (!all.empty()) {
        pay = all.front();
        break;
      }
    }
    if (pay) {
      Do("aim " + AddressOf(*pay));
      Do("frames 1");
      if (Usable("BtnInteract")) Do("press BtnInteract");
      Do("frames 2");
    }
    const std::optional<double> total = LeadingNumber(Text("PriceTotal"));
    if (!total || !Shown("AmountField")) {
      Do("wait 0.5");
      return;
    }
    const Cents cents = money::ToCents(*total);
    // The receipt on the display: a row a scanned good, below its pattern row.
    int receipt = 0;
    for (engine::GameObject* list : All("ContainerItems")) {
      const engine::Transform& t = list->transform();
      for (int i = 1; i < t.childCount(); ++i) receipt += t.GetChild(i)->gameObject().activeSelf();
    }
    const Cents before = money::ToCents(runner->store().GetFloat("CashValue"));
    Do("type AmountField " + Fixed(money::FromCents(cents)));
    if (Usable("BtnConfirm")) Do("press BtnConfirm");
    const Cents after = money::ToCents(runner->store().GetFloat("CashValue"));
    if (after != before) {
      expected += cents + money::RegisterMargin(cents);
      sales += cents;
      ++salesCount;
      unitsSoldAtCounter += receipt;
    }
    Do("frames 2");
  }

  void Restart() {
    LeaveCounter();
    struct Held {
      int shelves, boxes, racks, inBoxes;
      float cash;
    };
    auto hold = [&] {
      return Held{static_cast<int>(Shelves().size()),
                  static_cast<int>(All("Interactive Box").size()), OnRacks(), InBoxes(),
                  runner->store().GetFloat("CashValue")};
    };
    // Customers take goods off the racks until the very end: the door is
    // shut and the last ones served before the relaunch, as a player closing
    // for the night would.
    if (!Flag("IsClosed")) PressDoor();
    for (int k = 0; k < 20 && !Customers().empty() && !Stopped(); ++k) Serve(15);
    LeaveCounter();
    Do("wait 3");  // the last box dropped at the bin goes
    // Sales still to be announced would be lost with their notices.
    for (int k = 0; k < 60 && money::ToCents(runner->store().GetFloat("CashValue")) != expected;
         ++k) {
      Do("wait 1");
    }
    // Boxes in the trash that are still there stay in the save.
    std::erase_if(inTrash, [&](const auto& thrown) {
      if (!thrown.first) unitsThrown += thrown.second;
      return true;
    });
    // Goods still in customers' hands go with the scene.
    const GoodsCensus& g = runner->Goods();
    unitsClosedOut += g.LiveAt(GoodsPlace::Customer) + g.LiveAt(GoodsPlace::Checkout) +
                      g.LiveAt(GoodsPlace::Employee) + g.LiveAt(GoodsPlace::Elsewhere);
    const Held before = hold();
    Do("restart");
    relaunchedAt = Now();
    Do("wait 1");
    ++restarts;
    customers.clear();
    unreachable.clear();
    settled.clear();
    moveTries.clear();
    rowGoods.clear();
    const Held after = hold();
    if (before.shelves != after.shelves || before.boxes != after.boxes ||
        before.cash != after.cash || after.racks != before.racks ||
        after.inBoxes != before.inBoxes) {
      Fail("the relaunched store differs: shelves " + std::to_string(before.shelves) + " -> " +
           std::to_string(after.shelves) + ", boxes " + std::to_string(before.boxes) + " -> " +
           std::to_string(after.boxes) + ", goods on racks " + std::to_string(before.racks) +
           " -> " + std::to_string(after.racks) + ", goods in boxes " +
           std::to_string(before.inBoxes) + " -> " + std::to_string(after.inBoxes) + ", cash " +
           Fixed(before.cash) + " -> " + Fixed(after.cash));
    }
    // After a restart the door is shut again until opened.
  }

  // What to buy next, a sensible player's order: the first shelves, then
  // the rooms as they can be had (saving for them), shelves into every room
  // opened, the colour once the store runs. Goods are bought apart, as the
  // rows lack them.
  void Buy() {
    const double cash = Cash();
    const int shelves = static_cast<int>(Shelves().size());
    if (const Expansion* e = SavingFor()) {
      if (cash >= e->price + kReserve) {
        BuyEntry(e->entry, e->card, e->price);
        return;
      }
    }
    if (!colourDone && shelves >= 4 && !SavingFor() && cash >= kColourPrice + kReserve) {
      BuyEntry("CustomiseColor", 0, kColourPrice);
      colourDone = !runner->store().GetString("CustomiseColor").empty();
      return;
    }
    // Not while a shelf stands off the spots: the spots left may not take one.
    const std::vector<engine::GameObject*> all = Shelves();
    if (SavingFor() || FreeSpot() < 0 ||
        std::any_of(all.begin(), all.end(), [&](engine::GameObject* s) { return !OnSpot(*s); })) {
      return;
    }
    // A shelf when the cash allows it after stocking the shelves standing.
    int lacking = 0;
    for (const Row& r : Rows()) lacking += r.empty;
    if (cash >= kShelfPrice + kReserve + lacking * kUnitCost) BuyShelf();
  }

  BotResult Play() {
    if (!options.csv.empty()) {
      csv.open(options.csv, std::ios::trunc);
      csv << "time,cash,level,level_progress,goods_on_racks,goods_in_boxes,goods_ordered,"
             "customers,queue,sales,sales_total,average_sale,goods_sold,goods_sold_by_employee,"
             "goods_thrown,shelves\n";
    }
    FirstLaunch();
    const double end = options.hours * 3600;
    double nextRestart = kRestartEvery;
    double nextPrices = 0;
    while (!Stopped() && Now() < end) {
      ServeIfWaiting();
      if (!All("BigBox").empty()) PlaceLoose();
      const int before = static_cast<int>(Shelves().size());
      Buy();
      if (static_cast<int>(Shelves().size()) != before) continue;
      // The day ends with every row topped up, so its save is a full store.
      // Nothing long is begun in the last half minute: the day ends on time.
      if (Cash() >= 5 && Now() < end - 30) {
        Restock(Now() >= end - kTopUpSeconds ? 1 : kReorderAt);
      }
      if (Now() >= nextPrices) {
        nextPrices = Now() + 300;
        SetPrices();
      }
      if (!Shelves().empty()) OpenDoor();
      if (Now() >= nextRestart && Now() + 60 < end) {
        nextRestart += kRestartEvery;
        Restart();
        continue;
      }
      Serve(std::min(20.0, std::max(1.0, end - Now())));
    }
    LeaveCounter();
    BotResult result;
    result.seconds = Now();
    result.restarts = restarts;
    if (!broken.empty()) {
      result.outcome = Outcome::Failed;
      result.message = broken;
    } else if (!unrunnable.empty()) {
      result.outcome = Outcome::Unrunnable;
      result.message = unrunnable;
    } else {
      const GoodsCensus& g = runner->Goods();
      std::ostringstream out;
      out << "played " << Fixed(Now() / 3600) << " h: cash "
          << Fixed(runner->store().GetFloat("CashValue")) << ", level "
          << runner->store().GetFloat("LevelStore") << ", shelves " << Shelves().size()
          << ", rooms open " << (RoomOpen(Room::Side) ? 1 : 0) + (RoomOpen(Room::Back) ? 1 : 0)
          << ", customers " << Customers().size() << ", sales " << salesCount << " ("
          << Fixed(money::FromCents(sales)) << "), " << unitsOrdered << " units ordered, "
          << g.GoneFrom(GoodsPlace::Checkout) + g.GoneFrom(GoodsPlace::Employee) << " sold ("
          << g.GoneFrom(GoodsPlace::Employee) << " by the employee), " << unitsThrown
          << " thrown away, " << restarts << " restarts, " << commandsFailed
          << " actions that found nothing to do";
      result.message = out.str();
    }
    return result;
  }
};

Bot::Bot(BotOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  RunnerOptions runnerOptions = impl_->options.runner;
  runnerOptions.goodsCensus = impl_->options.invariants;
  Impl* impl = impl_.get();
  auto previous = runnerOptions.afterFrame;
  runnerOptions.afterFrame = [impl, previous](engine::World& world) {
    if (previous) previous(world);
    impl->AfterFrame();
  };
  impl_->runner = std::make_unique<Runner>(runnerOptions);
}

Bot::~Bot() = default;

BotResult Bot::Play() { return impl_->Play(); }

Runner& Bot::runner() { return *impl_->runner; }

}  // namespace aisle::sim
