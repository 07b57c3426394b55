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
#include "tools/sim/Script.h"
#include "tools/sim/Subsystems.h"

namespace aisle::sim {
namespace {

namespace money = ShoppingScripts::Helper;
using money::Cents;

constexpr int kFramesPerSecond = 60;
constexpr double kShelfPrice = 60;
// Kept back for goods once the shelves are bought.
constexpr double kReserve = 25;
constexpr int kRowSlots = 5;
constexpr int kRows = 4;
constexpr double kStallSeconds = 120;
constexpr int kMaxCustomers = 10;
// A record is written 0.2 s after its object appears and goes with it;
// a mismatch must outlast this to count.
constexpr double kRecordGrace = 3;
constexpr double kRestartEvery = 1800;
// Notices queue behind each other, a couple of seconds each.
constexpr double kNoticeGrace = 30;

struct Good {
  const char* name;
  const char* category;
};
// The level-one goods a wall shelf takes, a row each in turn.
constexpr std::array<Good, 8> kGoods{{{"Apples", "CategoryFresh"},
                                      {"White Bread", "CategoryBakeryDairy"},
                                      {"Water Bottle", "CategoryDrinks"},
                                      {"Bananas", "CategoryFresh"},
                                      {"Milk", "CategoryBakeryDairy"},
                                      {"Cola", "CategoryDrinks"},
                                      {"Oranges", "CategoryFresh"},
                                      {"Carrots", "CategoryFresh"}}};

// Where the shelves go, fronts towards the street (-z), in buying order.
constexpr std::array<glm::vec2, 12> kSpots{{{-3, 4.4f},
                                            {-1, 4.4f},
                                            {1, 4.4f},
                                            {-5, 4.4f},
                                            {-3, 1.4f},
                                            {-1, 1.4f},
                                            {1, 1.4f},
                                            {-5, 1.4f},
                                            {-3, -1.6f},
                                            {-1, -1.6f},
                                            {1, -1.6f},
                                            {-5, -1.6f}}};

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

bool IsCustomer(const engine::GameObject& object) {
  for (const auto& component : object.components()) {
    const std::string type = component->TypeName();
    if (type == "NPC" || type.ends_with("::NPC")) return true;
  }
  return false;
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
  int unitsOrdered = 0;
  int unitsSoldAtCounter = 0;

  int frame = 0;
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
  // Boxes that could not be taken from any side (in the trash, under a
  // shelf); forgotten at a relaunch.
  std::vector<engine::Ref<engine::GameObject>> unreachable;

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
    if (result.outcome != Outcome::Passed) ++commandsFailed;
    return result.outcome == Outcome::Passed;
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
    for (engine::GameObject* o : runner->world().objects()) {
      if (o && o->activeInHierarchy() && IsCustomer(*o)) out.push_back(o);
    }
    return out;
  }

  // The placed shelf standing at spot `k`, if any.
  engine::GameObject* ShelfAt(int k) const {
    for (engine::GameObject* s : All("WallShelf")) {
      glm::vec3 p = s->transform().position();
      if (glm::distance(glm::vec2(p.x, p.z), kSpots[k]) < 0.5f) return s;
    }
    return nullptr;
  }

  int EmptyInRow(engine::GameObject& shelf, int row) const {
    int empty = 0;
    for (int i = 0; i < kRowSlots; ++i) {
      engine::GameObject* slot =
          FindBelow(shelf.transform(), "Slot" + std::to_string(row * kRowSlots + i));
      if (slot && !Holds(*slot)) ++empty;
    }
    return empty;
  }

  // ---- the invariants, every game second ----

  void Fail(const std::string& what) {
    if (!broken.empty()) return;
    std::ostringstream out;
    out << "invariant broken at t=" << Fixed(Now()) << " s: " << what << "\n  cash stored "
        << Fixed(runner->store().GetFloat("CashValue")) << ", ledger "
        << Fixed(money::FromCents(expected)) << ", customers " << Customers().size() << ", shelves "
        << All("WallShelf").size() << ", boxes " << All("Interactive Box").size() << ", sales "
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

  void WriteRow() {
    if (!csv.is_open()) return;
    int racks = 0;
    for (int k = 0; k < static_cast<int>(kSpots.size()); ++k) {
      if (engine::GameObject* s = ShelfAt(k)) {
        for (int r = 0; r < kRows; ++r) racks += kRowSlots - EmptyInRow(*s, r);
      }
    }
    int inBoxes = 0;
    for (engine::GameObject* box : All("Interactive Box")) {
      for (int i = 0; i < 12; ++i) {
        engine::GameObject* slot = FindBelow(box->transform(), "Slot" + std::to_string(i));
        if (slot && slot->transform().childCount() > 0) ++inBoxes;
      }
    }
    int queue = 0;
    const std::vector<engine::GameObject*> now = Customers();
    for (engine::GameObject* c : now) {
      const glm::vec3 p = c->transform().position();
      if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(3.0f, -2.7f)) < 2.0f) ++queue;
    }
    const engine::KeyValueStore& store = runner->store();
    csv << Fixed(Now()) << ',' << Fixed(store.GetFloat("CashValue")) << ','
        << store.GetFloat("LevelStore") << ',' << store.GetFloat("LevelPicker") << ',' << racks
        << ',' << inBoxes << ',' << unitsOrdered << ',' << now.size() << ',' << queue << ','
        << salesCount << ',' << Fixed(money::FromCents(sales)) << ','
        << Fixed(salesCount ? money::FromCents(sales) / salesCount : 0) << '\n';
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
    if (frame % (kFramesPerSecond * 60) == 0) WriteRow();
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
    expected = money::ToCents(runner->store().GetFloat("CashValue"));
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
  void Order(int units) {
    const std::optional<double> total = LeadingNumber(Text("TotalPrice"));
    if (!total || !Usable("OrderBtn")) return;
    const Cents before = money::ToCents(runner->store().GetFloat("CashValue"));
    Do("press OrderBtn");
    const Cents after = money::ToCents(runner->store().GetFloat("CashValue"));
    if (after != before) {
      expected -= money::ToCents(*total);
      unitsOrdered += units;
    }
    Do("frames 1");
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
    Order(0);
    CloseComputer();
    Do("until count BigBox >= 1 within 3");
    Do("wait 1");
    PlaceLoose();
  }

  // Is `shelf` standing on one of the spots?
  bool OnSpot(const engine::GameObject& shelf) const {
    const glm::vec3 p = shelf.transform().position();
    for (const glm::vec2& at : kSpots) {
      if (glm::distance(glm::vec2(p.x, p.z), at) < 0.5f) return true;
    }
    return false;
  }

  int FreeSpot() const {
    for (int k = 0; k < static_cast<int>(kSpots.size()); ++k) {
      if (!ShelfAt(k)) return k;
    }
    return -1;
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
      for (engine::GameObject* s : All("WallShelf")) {
        if (!OnSpot(*s)) loose = s;
      }
      const int spot = FreeSpot();
      if (!loose || spot < 0) break;
      const glm::vec3 p = loose->transform().position();
      Do("teleport " + Fixed(p.x) + " 0 " + Fixed(std::min(p.z + 1.8f, 5.0f)));
      Do("aim " + AddressOf(*loose));
      Do("frames 2");
      if (!Usable("MoveBtn")) break;
      Do("press MoveBtn");
      Do("frames 2");
      // Looking down at 30 degrees from 2.8 units away meets the floor
      // there; a spot the piece does not fit is not tried again.
      bool fits = false;
      // Customers walking through make a spot unusable for a moment.
      for (int round = 0; round < 4 && !fits; ++round) {
        if (round > 0) Do("wait 2");
        for (int k = spot; k < static_cast<int>(kSpots.size()) && !fits; ++k) {
          if (ShelfAt(k)) continue;
          // The eye is 1.62 above the floor: from d away, look down atan(1.62 / d).
          constexpr std::array<std::pair<float, float>, 3> kViews{
              {{2.8f, 30}, {1.6f, 45.4f}, {1.2f, 53.5f}}};
          for (size_t v = 0; v < kViews.size() && !fits; ++v) {
            const glm::vec2 at = kSpots[k];
            Do("teleport " + Fixed(at.x) + " 0 " + Fixed(at.y - kViews[v].first));
            Do("look 0 " + Fixed(kViews[v].second));
            Do("frames 3");
            fits = Usable("PlaceBtn");
          }
        }
      }
      // Somewhere, then, rather than stay with the piece in hand.
      for (int turn = 0; turn < 8 && !fits; ++turn) {
        Do("teleport 0 0 0");
        Do("look " + std::to_string(turn * 45) + " 30");
        Do("frames 3");
        fits = Usable("PlaceBtn");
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
        unrunnable = "no place for a shelf in the store";
        break;
      }
      Do("press PlaceBtn");
      Do("frames 2");
      Do("wait 0.5");
    }
  }

  struct Need {
    int spot;
    int row;
    int units;
    const Good* good;
  };

  std::vector<Need> RowsToFill() const {
    std::vector<Need> needs;
    for (int k = 0; k < static_cast<int>(kSpots.size()); ++k) {
      engine::GameObject* shelf = ShelfAt(k);
      if (!shelf) continue;
      for (int r = 0; r < kRows; ++r) {
        const int empty = EmptyInRow(*shelf, r);
        if (empty >= 3) needs.push_back({k, r, empty, &kGoods[(k * kRows + r) % kGoods.size()]});
      }
    }
    return needs;
  }

  void Restock() {
    std::vector<Need> needs = RowsToFill();
    if (needs.empty()) return;
    // One line a good in a basket, as far as the cash goes.
    // Boxes already delivered first.
    std::vector<Need> fromFloor;
    std::vector<const Good*> used;
    for (const Need& n : needs) {
      if (std::find(used.begin(), used.end(), n.good) != used.end() || !BoxOf(*n.good)) continue;
      used.push_back(n.good);
      fromFloor.push_back(n);
    }
    if (!fromFloor.empty()) {
      for (const Need& n : fromFloor) {
        ServeIfWaiting();
        CarryAndFill(n);
      }
      return;
    }
    std::vector<Need> ordered;
    double cash = Cash();
    for (const Need& n : needs) {
      const bool taken = std::any_of(ordered.begin(), ordered.end(),
                                     [&](const Need& o) { return o.good == n.good; });
      if (taken || ordered.size() >= 4) continue;
      ordered.push_back(n);
    }
    if (!OpenComputer()) return;
    int units = 0;
    std::vector<Need> inBasket;
    for (const Need& n : ordered) {
      const std::string item = n.good->name;
      Do(std::string("press ") + n.good->category);
      Do("frames 1");
      const std::optional<double> price = LeadingNumber(Text(item + "/Price"));
      if (!price || *price * n.units > cash) continue;
      Do("type " + Quoted(item + "/Adding/Quantity/QuantityField") + " " + std::to_string(n.units));
      Do("frames 1");
      if (!Usable(item + "/Adding/BasketBtn")) continue;
      Do("press " + Quoted(item + "/Adding/BasketBtn"));
      Do("frames 1");
      cash -= *price * n.units;
      units += n.units;
      inBasket.push_back(n);
    }
    const int boxesBefore = static_cast<int>(All("Interactive Box").size());
    Order(units);
    CloseComputer();
    Do("until count \"Interactive Box\" >= " +
       std::to_string(boxesBefore + static_cast<int>(inBasket.size())) + " within 3");
    Do("wait 0.5");
    for (const Need& n : inBasket) {
      ServeIfWaiting();
      CarryAndFill(n);
    }
  }

  // A box of `good` standing on the floor, full.
  engine::GameObject* BoxOf(const Good& good) const {
    for (engine::GameObject* box : All("Interactive Box")) {
      if (box->transform().parent() != nullptr) continue;  // in the hands
      if (std::any_of(unreachable.begin(), unreachable.end(),
                      [box](const engine::Ref<engine::GameObject>& r) { return r == box; })) {
        continue;
      }
      if (FindBelow(box->transform(), good.name)) return box;
    }
    return nullptr;
  }

  // Steps up to the box from one side or another until it can be taken.
  bool PickUp(engine::GameObject& box) {
    LeaveCounter();  // the counter holds the player in place
    constexpr std::array<glm::vec2, 4> kSides{{{0, 1.2f}, {1.2f, 0}, {-1.2f, 0}, {0, -1.2f}}};
    const glm::vec3 p = box.transform().position();
    for (const glm::vec2& side : kSides) {
      const float x = std::clamp(p.x + side.x, -8.5f, 8.5f);
      const float z = std::clamp(p.z + side.y, -5.6f, 5.6f);
      Do("teleport " + Fixed(x) + " 0 " + Fixed(z));
      Do("aim " + AddressOf(box));
      Do("frames 2");
      if (Usable("PickUp")) {
        Do("press PickUp");
        Do("wait 0.5");
        return Flag("IsHoldingBox");
      }
    }
    unreachable.emplace_back(&box);
    return false;
  }

  void CarryAndFill(const Need& n) {
    engine::GameObject* box = BoxOf(*n.good);
    engine::GameObject* shelf = ShelfAt(n.spot);
    if (!box || !shelf) return;
    if (!PickUp(*box)) return;
    // A customer picking goods may stand in the way: step aside and retry.
    const glm::vec2 at = kSpots[n.spot];
    constexpr std::array<float, 3> kSides{0, -0.5f, 0.5f};
    engine::GameObject* row = FindBelow(shelf->transform(), "Row" + std::to_string(n.row));
    for (int k = 0, misses = 0; row && k < kRowSlots + 10 && misses < 9; ++k) {
      Do("teleport " + Fixed(at.x + kSides[misses % kSides.size()]) + " 0 " + Fixed(at.y - 1.6f));
      Do("aim " + AddressOf(*row));
      Do("frames 2");
      if (Shown("EmptyBoxUi") || Shown("ShelfFullUi")) break;
      if (!Usable("FillShelfBtn")) {
        ++misses;
        Do("wait 0.5");
        continue;
      }
      Do("press FillShelfBtn");
      Do("wait 0.3");
    }
    // Whatever is left goes into the trash with the box.
    Do("teleport 7.6 0 8");
    Do("look 0 70");
    Do("frames 30");
    if (Usable("DropBtn")) {
      Do("press DropBtn");
      Do("wait 1.5");
      if (Shown("OpenDoorCutscene")) Do("until hidden OpenDoorCutscene within 10");
    }
    // Walking off lets the lids open again for the next box.
    Do("look 180 0");
    Do("axis Vertical 1");
    Do("wait 0.5");
    Do("axis Vertical 0");
    Do("frames 1");
  }

  void OpenDoor() {
    if (!Flag("IsClosed")) return;
    LeaveCounter();
    Do("goto doorFront");
    Do("aim doorFront");
    Do("frames 2");
    Do("press BtnInteract");
    Do("frames 1");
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
    const Cents before = money::ToCents(runner->store().GetFloat("CashValue"));
    Do("type AmountField " + Fixed(money::FromCents(cents)));
    if (Usable("BtnConfirm")) Do("press BtnConfirm");
    const Cents after = money::ToCents(runner->store().GetFloat("CashValue"));
    if (after != before) {
      expected += cents + money::RegisterMargin(cents);
      sales += cents;
      ++salesCount;
    }
    Do("frames 2");
  }

  void Restart() {
    LeaveCounter();
    struct Held {
      int shelves, boxes, racks;
      float cash;
    };
    auto hold = [&] {
      int racks = 0;
      for (int k = 0; k < static_cast<int>(kSpots.size()); ++k) {
        if (engine::GameObject* s = ShelfAt(k)) {
          for (int r = 0; r < kRows; ++r) racks += kRowSlots - EmptyInRow(*s, r);
        }
      }
      return Held{static_cast<int>(All("WallShelf").size()),
                  static_cast<int>(All("Interactive Box").size()), racks,
                  runner->store().GetFloat("CashValue")};
    };
    // Customers take goods off the racks until the very end: the door is
    // shut and the last ones served before the relaunch, as a player closing
    // for the night would.
    if (!Flag("IsClosed")) {
      Do("goto doorFront");
      Do("aim doorFront");
      Do("frames 2");
      Do("press BtnInteract");
      Do("frames 1");
    }
    for (int k = 0; k < 20 && !Customers().empty() && !Stopped(); ++k) Serve(15);
    LeaveCounter();
    // Sales still to be announced would be lost with their notices.
    for (int k = 0; k < 60 && money::ToCents(runner->store().GetFloat("CashValue")) != expected;
         ++k) {
      Do("wait 1");
    }
    const Held before = hold();
    Do("restart");
    Do("wait 1");
    ++restarts;
    customers.clear();
    unreachable.clear();
    const Held after = hold();
    if (before.shelves != after.shelves || before.boxes != after.boxes ||
        before.cash != after.cash || after.racks != before.racks) {
      Fail("the relaunched store differs: shelves " + std::to_string(before.shelves) + " -> " +
           std::to_string(after.shelves) + ", boxes " + std::to_string(before.boxes) + " -> " +
           std::to_string(after.boxes) + ", goods on racks " + std::to_string(before.racks) +
           " -> " + std::to_string(after.racks) + ", cash " + Fixed(before.cash) + " -> " +
           Fixed(after.cash));
    }
    // After a restart the door is shut again until opened.
  }

  BotResult Play() {
    if (!options.csv.empty()) {
      csv.open(options.csv, std::ios::trunc);
      csv << "time,cash,level,level_progress,goods_on_racks,goods_in_boxes,goods_ordered,"
             "customers,queue,sales,sales_total,average_sale\n";
    }
    FirstLaunch();
    const double end = options.hours * 3600;
    double nextRestart = kRestartEvery;
    while (!Stopped() && Now() < end) {
      ServeIfWaiting();
      if (!All("BigBox").empty()) PlaceLoose();
      int shelves = 0;
      for (int k = 0; k < static_cast<int>(kSpots.size()); ++k) shelves += ShelfAt(k) ? 1 : 0;
      const int freeSpot = FreeSpot();
      const std::vector<Need> needs = RowsToFill();
      // A shelf when the racks are mostly stocked and the cash allows it.
      if (freeSpot >= 0 && Cash() >= kShelfPrice + kReserve &&
          (shelves == 0 || static_cast<int>(needs.size()) <= shelves)) {
        BuyShelf();
        continue;
      }
      if (!needs.empty() && Cash() >= 10) Restock();
      if (shelves > 0) OpenDoor();
      if (Now() >= nextRestart && Now() + 60 < end) {
        nextRestart += kRestartEvery;
        Restart();
        continue;
      }
      Serve(20);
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
      std::ostringstream out;
      out << "played " << Fixed(Now() / 3600) << " h: cash "
          << Fixed(runner->store().GetFloat("CashValue")) << ", level "
          << runner->store().GetFloat("LevelStore") << ", shelves " << All("WallShelf").size()
          << ", sales " << salesCount << " (" << Fixed(money::FromCents(sales)) << "), "
          << unitsOrdered << " units ordered, " << restarts << " restarts, " << commandsFailed
          << " actions that found nothing to do";
      result.message = out.str();
    }
    return result;
  }
};

Bot::Bot(BotOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  RunnerOptions runnerOptions = impl_->options.runner;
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
