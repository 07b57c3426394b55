// Seeded random containers for the store restore: valid lines mixed with
// lines broken in the ways a damaged or hand-edited save breaks them, and
// random slot records under the shelves. Each line stands at its own x, so
// every restored object tells which line it came from.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "FurnitureScene.h"
#include "StoreScene.h"
#include "engine/core/Log.h"
#include "game/core/RecordLine.h"
#include "game/core/ShopStrings.h"
#include "game/customers/ItemInfo.h"
#include "game/player/Racks.h"
#include "game/player/ShopBox.h"

using ShoppingScripts::ShopStrings;
using ShoppingScripts::Helper::BuildRecordLine;
using ShoppingScripts::Helper::VectorText;

namespace {

// Sets both the slots of the store scene and the usual upper limit of a line's count, so that
// MakeLine can go past it on purpose.
constexpr int kSlots = 12;
constexpr int kShelfSlots = 3;

struct Expected {
  // Otherwise "Interactive Box", "BigBox" or "piece" for any furniture, with "@origin" appended
  // when the position cannot be read.
  std::string kind;  // what the line must restore as; "" for nothing
  std::string line;
};

// All randomness of a seed comes from one engine, so the order of calls is part of the data: one
// extra draw changes everything after it. The standard leaves the distributions' algorithms open,
// so another library may build other lines from the same seed.
class Fuzz {
 public:
  explicit Fuzz(uint32_t seed) : rng_(seed) {}

  // Gives 0 to n - 1; n must be at least 1, or the distribution's range is invalid.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  // MakeLine expects nothing back for any of these, so the number parser must refuse them all:
  // part numbers, spaces around digits, a lone sign, a digit outside ASCII, and 2147483648, one
  // above the largest 32-bit int.
  std::string Garbage() {
    static const char* const kWords[] = {"",    "x",   "1.5", "1e3", "99999999999",
                                         " 1",  "--1", "0x1", "nan", "+",
                                         "1 2", "-",   "\t0", "١",   "2147483648"};
    return kWords[Pick(static_cast<int>(std::size(kWords)))];
  }
  // Each entry must fail as a vector: not finite, too few or too many parts, an empty part, or
  // 1e39, which is beyond the range of a float.
  std::string Vector() {
    static const char* const kOdd[] = {"(nan, 0, 0)",  "(inf, 1, 2)", "(1, 2)",      "",
                                       "(1e39, 0, 0)", "(1,,2)",      "(1, 2, 3, 4)"};
    return kOdd[Pick(static_cast<int>(std::size(kOdd)))];
  }

 private:
  std::mt19937 rng_;
};

class RestoreFuzz : public ::testing::Test {
 protected:
  void Launch() {
    // Drops the world of the previous seed, after which `scene` and `goods` are filled again from
    // the new one.
    world = std::make_unique<engine::World>();
    scene = test::BuildStoreScene(*world, 5, 5, kSlots);
    test::Catalog catalog = test::MakeCatalog(*world);
    goods = test::MakeGoodsTemplate(*world, "Apples");
    catalog.Add("Apples", "apple_icon", goods);
    catalog.Add("Milk", "milk_icon", test::MakeGoodsTemplate(*world, "Milk"));
    catalog.Add("Shelf", "shelf_icon",
                test::MakeFurnitureTemplate(*world, "ShelfUnit", {2, 2, 2}, kShelfSlots));
    catalog.Add("Plant", "plant_icon", test::MakeFurnitureTemplate(*world, "Plant"))
        .ShouldPlaceInside = true;
    world->Step(test::kFrame);
  }

  // Line `i`: valid ones stand at x = i, broken ones at x = -i, and a
  // readable line with a bad position vector comes back at the origin.
  Expected MakeLine(Fuzz& f, int i) {
    // The last title matches nothing in the catalog: furniture must come back whatever its title
    // says.
    static const struct {
      const char* kind;
      const char* title;
      const char* icon;
    } kValid[] = {{"Interactive Box", "Apples", "apple_icon"},
                  {"Interactive Box", "Milk", "milk_icon"},
                  {"BigBox", "Shelf", "shelf_icon"},
                  {"ShelfUnit", "Shelf", "shelf_icon"},
                  {"Plant", "Any title", "plant_icon"}};
    const auto& v = kValid[f.Pick(static_cast<int>(std::size(kValid)))];
    // Counts run from 0 to 12, or one time in ten from 13 to 100, still within what a box may
    // hold. A braced list is evaluated left to right, which keeps the draws in a fixed order.
    std::vector<std::string> field = {
        v.kind, v.title, v.icon, std::to_string(f.Pick(3)),
        // Now and then more units than slots: they share.
        std::to_string(f.Chance(0.1) ? kSlots + 1 + f.Pick(88) : f.Pick(kSlots + 1)),
        VectorText({static_cast<float>(i), 0, f.Pick(50) * 0.25f}),
        VectorText({0, 90.0f * f.Pick(4), 0})};
    // About three lines in ten stay without an instance, so the older seven-field form is covered
    // too.
    if (f.Chance(0.7)) field.push_back(std::to_string(i + 1));
    const bool box = field[0] == "Interactive Box" || field[0] == "BigBox";
    std::string kind = box ? field[0] : "piece";
    // Since i starts at 1, this x is below zero and cannot be mistaken for a valid line or for the
    // origin.
    const std::string broken = VectorText({-static_cast<float>(i), 0, 0});
    std::string separator = "/";

    // Half the lines stay intact through -1; the others spread over nine kinds of damage.
    switch (f.Chance(0.5) ? f.Pick(9) : -1) {
      case 0: field[3] = f.Garbage(), field[5] = broken, kind = ""; break;
      case 1: field[4] = f.Garbage(), field[5] = broken, kind = ""; break;
      case 2:  // a count no box holds
        field[0] = "Interactive Box", field[1] = "Apples", field[2] = "apple_icon";
        // At most 2000000100, which still fits an int, so the line must be refused for its size
        // and not for overflow.
        field[4] = std::to_string(101 + f.Pick(2000000000)), field[5] = broken, kind = "";
        break;
      case 3:  // unknown goods: nothing, or an empty big box
        field[2] += "x";
        // A big box keeps its kind and its positive x, because it is still expected back.
        if (field[0] != "BigBox") field[5] = broken, kind = "";
        break;
      case 4:  // a kind no furniture has, or goods that are not furniture
        field[0] = f.Chance(0.5) ? "Apples" : "Unknown furniture", field[5] = broken, kind = "";
        break;
      case 5:  // cut short
        // Leaves one to six fields, so the rotation is always missing. The marker goes in the
        // position field if that survived, otherwise in the last field left.
        field.resize(1 + f.Pick(6)), field[std::min<size_t>(5, field.size() - 1)] = broken;
        kind = "";
        break;
      case 6:  // a separator that is not one
        // The instance has to go first. The odd separator joins icon and in-use mark into one
        // field, so seven become six, too few for a line; eight would become seven.
        field.resize(7), field[5] = broken, kind = "", separator = f.Chance(0.5) ? ";" : "|";
        break;
      case 7: field[5] = f.Vector(), kind += "@origin"; break;
      // A bad rotation costs neither the object nor its place, so the expectation stays unchanged.
      case 8: field[6] = f.Vector(); break;
      default: break;
    }
    std::string line;
    for (size_t k = 0; k < field.size(); ++k) {
      // Index 3 is the join between icon and in-use mark, the one place where case 5's successor
      // puts its odd separator.
      if (k) line += k == 3 ? separator : "/";
      line += field[k];
    }
    return {kind, line};
  }

  std::unique_ptr<engine::World> world;
  test::StoreScene scene;
  engine::GameObject* goods = nullptr;
  test::TestStore save;
};

}  // namespace

TEST_F(RestoreFuzz, EveryValidLineComesBackOnceAndNoBrokenOneAtAll) {
  // Thousands of expected complaints stay off the terminal.
  struct Quiet {
    Quiet() { engine::SetLogToTerminal(false); }
    // Runs on an early return as well, so a failed ASSERT does not leave the terminal log off for
    // later tests.
    ~Quiet() { engine::SetLogToTerminal(true); }
  } quiet;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    Fuzz f(seed);
    std::vector<Expected> lines;
    std::string container;
    for (int i = 1; i <= 400; ++i) {
      lines.push_back(MakeLine(f, i));
      static const char* const kEnds[] = {"\n", "\r\n", "\n\n", "\r"};
      // Ends go between lines, never after the last. The doubled one leaves an empty line that
      // must restore nothing.
      if (!container.empty()) container += kEnds[f.Pick(4)];
      container += lines.back().line;
    }
    save.store().SetString(ShopStrings::ContainerGamePlay, container);

    // Slot records under every shelf line, good and bad.
    for (const Expected& e : lines) {
      // Covers boxes and broken lines too, not just shelves, since the loop does not look at the
      // kind.
      for (int s = 0; s < kShelfSlots; ++s) {
        static const char* const kValues[] = {"Slot{}/Apples/1.5/active",
                                              "Slot{}/Milk/nan/active",
                                              "Slot{}/Apples/1.5/inactive",
                                              "Other/Apples/1/active",
                                              "Slot{}/Pears/1/active",
                                              "Slot{}/Apples",
                                              "",
                                              "Slot{}//1/active/x"};
        std::string value = kValues[f.Pick(static_cast<int>(std::size(kValues)))];
        // Values without the placeholder stay as they are, among them one that names no slot of
        // the shelf.
        if (auto at = value.find("{}"); at != std::string::npos)
          value.replace(at, 2, std::to_string(s));
        save.store().SetString(Racks::SlotKey(e.line, "Slot" + std::to_string(s), s), value);
      }
    }

    // Comes after the store is filled, because the restore reads the container and slot records
    // from there.
    Launch();
    for (int i = 0; i < 20; ++i) world->Step(test::kFrame);

    std::map<int, std::string> restored;  // x -> kind
    int atOrigin = 0;
    // A failed ASSERT in here returns from the lambda alone, so the loops below carry on with the
    // next object.
    auto note = [&](const engine::Transform& t, const std::string& kind) {
      int x = static_cast<int>(std::lround(t.position().x));
      // Lines with an unreadable position all land here and cannot be told apart by x, so they are
      // just counted.
      if (t.position() == glm::vec3(0)) {
        ++atOrigin;
        return;
      }
      ASSERT_GT(x, 0) << "seed " << seed << ": a broken line came back as a " << kind;
      ASSERT_FALSE(restored.count(x)) << "seed " << seed << ": line " << x << " came back twice";
      restored[x] = kind;
    };
    for (ShopBox* box : world->FindObjectsOfType<ShopBox>()) {
      note(box->transform(), box->gameObject().name());
      if (box->gameObject().name() == "Interactive Box") {
        // Holds for counts above the slot number as well: a box of 100 must really have 100 items.
        EXPECT_EQ(static_cast<int>(box->Items.size()), box->CountItems);
      }
    }
    for (ShelfReference* piece : world->FindObjectsOfType<ShelfReference>()) {
      note(piece->transform(), "piece");
      // Furniture without a rack, such as the plant, gives null and has no slots to check.
      if (auto* row = piece->gameObject().GetComponentInChildren<Racks>()) {
        for (const auto& slot : row->SlotsMenu) {
          // Whatever its record said, a slot may end up empty or with one item, never with more.
          ASSERT_LE(slot->childCount(), 1);
          if (slot->childCount()) {
            EXPECT_NE(slot->GetChild(0)->gameObject().GetComponent<ItemInfo>(), nullptr);
          }
        }
      }
    }

    int expectedAtOrigin = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Expected& e = lines[i];
      // The list starts at index 0 but the lines at x = 1, so lines[0] is looked up at 1.
      int x = static_cast<int>(i + 1);
      if (e.kind.ends_with("@origin")) {
        ++expectedAtOrigin;
        continue;
      }
      if (e.kind.empty()) continue;
      auto it = restored.find(x);
      ASSERT_NE(it, restored.end()) << "seed " << seed << ": not restored: " << e.line;
      EXPECT_EQ(it->second, e.kind) << e.line;
    }
    size_t valid = 0;
    for (const Expected& e : lines) valid += !e.kind.empty() && !e.kind.ends_with("@origin");
    // Every valid line was found above, so equal sizes mean that nothing else came back at an x of
    // its own.
    EXPECT_EQ(restored.size(), valid) << "seed " << seed;
    EXPECT_EQ(atOrigin, expectedAtOrigin) << "seed " << seed;
  }
}
