/*
 * Checks the saved text that records placed objects, one slash-separated line per object. Most
 * tests put text in the store, call the hub to add, save, update or remove, and then compare the
 * whole container, so a change to a neighbouring line fails too. Two tests call the line helpers
 * directly and need no hub. The store belongs to the fixture and outlives a hub, so a second hub
 * over the same store plays the part of a restart. A line with an instance is found by it; one
 * without is matched on its leading fields.
 */
#include <gtest/gtest.h>

#include "StoreScene.h"
#include "game/core/RecordLine.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"
#include "game/player/ShopBox.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;
using ShoppingScripts::Helper::BuildRecordLine;

namespace {

// A hub alone is enough for the record operations.
class Records : public ::testing::Test {
 protected:
  Records() { hub = NewHub(); }

  // Assigning the new world destroys the old one with its objects, so every pointer taken from it
  // dangles afterwards. A caller must store the result in `hub` and create its boxes again.
  ShoppingController* NewHub() {
    world = std::make_unique<engine::World>();
    return world->CreateObject("Manager")->AddComponent<ShoppingController>();
  }
  // Reads through the backend, while SetContainer writes straight to the test store, so the tests
  // also rely on both reaching the same data.
  std::string Container() const {
    return ShopBackend::GetValueFromString(ShopStrings::ContainerGamePlay);
  }
  void SetContainer(const std::string& text) {
    save.store().SetString(ShopStrings::ContainerGamePlay, text);
  }
  // A box's line as it builds it.
  static std::string Box(int count, const glm::vec3& pos, std::string_view instance = {},
                         int inUse = 0) {
    // The in-use mark goes before the count here, the reverse of this helper's own parameters. The
    // fixed turn of 90 means that two lines differ just in what a test passes in.
    return BuildRecordLine("Interactive Box", "Apples", "apple_icon", inUse, count, pos, {0, 90, 0},
                           instance);
  }
  void Save(const engine::GameObject& box, int count, const std::string& instance,
            const glm::vec3& pos) {
    // Icon comes before title in this call, the other way round from BuildRecordLine. The rotation
    // equals the one in Box, so a save changes the position alone.
    hub->SaveDataObject(&box, "apple_icon", "Apples", count, instance, pos, {0, 90, 0}, false);
  }

  // Declared before the world so that it is destroyed after it: objects being torn down still have
  // a store.
  test::TestStore save;
  std::unique_ptr<engine::World> world;
  ShoppingController* hub = nullptr;
};

}  // namespace

TEST(RecordLines, EditKeepsDropsAndReplacesEachLineInOrder) {
  // Line ends of any kind split lines; a line of too few fields reaches the
  // edit without fields.
  const std::string container =
      "Box/A/a/0/1/(0.00, 0.00, 0.00)/(0.00, 0.00, 0.00)/1\r\nshort/line\n\n"
      "Box/B/b/0/2/(0.00, 0.00, 0.00)/(0.00, 0.00, 0.00)/2\r"
      "Box/C/c/0/3/(0.00, 0.00, 0.00)/(0.00, 0.00, 0.00)/3";
  std::vector<std::string> seen;
  // Lives outside the callback because the callback returns a view of it, which must stay valid
  // while the edit uses it.
  const std::string replacement = "Box/B/b/0/9/(1.00, 0.00, 0.00)/(0.00, 0.00, 0.00)/2";
  std::string out = ShoppingScripts::Helper::EditRecordLines(
      container, [&](std::string_view line, const auto& fields) -> std::optional<std::string_view> {
        seen.emplace_back(fields ? std::string(fields->title) : "-");
        // An empty optional drops the line; returning a view keeps that text in the line's place.
        if (!fields || fields->title == "A") return std::nullopt;
        if (fields->title == "B") return replacement;
        return line;
      });
  // Four calls, not five: the empty piece between the two line feeds never reaches the callback.
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "-", "B", "C"}));
  // Whatever ends the input used, the kept lines are joined by a single line feed, with none after
  // the last.
  EXPECT_EQ(out, replacement + "\nBox/C/c/0/3/(0.00, 0.00, 0.00)/(0.00, 0.00, 0.00)/3");
  EXPECT_EQ(ShoppingScripts::Helper::EditRecordLines(
                "", [](std::string_view line, const auto&) { return std::optional(line); }),
            "");
}

TEST_F(Records, LineFormat) {
  EXPECT_EQ(Box(8, {2.5f, 0.27f, -4.1f}),
            "Interactive Box/Apples/apple_icon/0/8/(2.50, 0.27, -4.10)/(0.00, 90.00, 0.00)");
  EXPECT_EQ(Box(8, {0, 0, 0}, "17"),
            "Interactive Box/Apples/apple_icon/0/8/(0.00, 0.00, 0.00)/(0.00, 90.00, 0.00)/17");
}

TEST_F(Records, AddToAnEmptyContainerStoresTheTextAsItIs) {
  // The second text has too few fields for a record, yet an empty container takes it unchecked.
  // With a line already stored, malformed ids are refused, as MalformedIdsChangeNothing shows.
  for (std::string text : {Box(8, {1, 0, 0}, "1"), std::string("a/b/c")}) {
    SetContainer("");
    hub->AddDataObject(text);
    EXPECT_EQ(Container(), text);
    EXPECT_EQ(ShopBackend::GetValueFromString(ShopStrings::ContainerShelf), text);
  }
}

TEST_F(Records, AddAppendsNewLinesOnceAndToleratesLineEnds) {
  SetContainer("x/y/z/0/1/(0.00, 0.00, 0.00)/(0.00, 0.00, 0.00)\r\n\r\n");
  std::string a = Box(8, {1, 0, 0}, "1");
  hub->AddDataObject(a);
  hub->AddDataObject(a);
  // The second add finds its line and appends nothing. The blank line and the carriage returns
  // after the first record are gone, leaving one line feed as separator.
  EXPECT_EQ(Container(), "x/y/z/0/1/(0.00, 0.00, 0.00)/(0.00, 0.00, 0.00)\n" + a);
  EXPECT_EQ(ShopBackend::GetValueFromString(ShopStrings::ContainerShelf), Container());
}

TEST_F(Records, MalformedIdsChangeNothing) {
  const std::string stored = Box(8, {1, 0, 0}, "1");
  // In turn: no text at all, a line that stops after an incomplete position, an empty first field,
  // and an in-use mark that is not a number.
  for (std::string id :
       {std::string(), std::string("Interactive Box/Apples/apple_icon/0/8/(0)"),
        std::string("/Apples/apple_icon/0/8/(0, 0, 0)/(0, 0, 0)/2"),
        std::string("Interactive Box/Apples/apple_icon/x/8/(0, 0, 0)/(0, 0, 0)")}) {
    SCOPED_TRACE(id);
    SetContainer(stored);
    hub->AddDataObject(id);
    hub->RemoveObject(id);
    hub->UpdateDataObject(id, 1, nullptr);
    EXPECT_EQ(Container(), stored);
  }
}

// The old containment test took the count-8 line for the count-80 one.
TEST_F(Records, CountEightAndCountEightyStayIndependent) {
  for (bool legacy : {true, false}) {
    SCOPED_TRACE(legacy ? "lines without instance" : "lines with instance");
    SetContainer("");
    // Up to the count, the shorter line is a prefix of the longer: `.../0/8` begins `.../0/80`.
    // Whole fields have to be compared, with or without an instance.
    std::string eighty = Box(80, {1, 0, 0}, legacy ? "" : "1");
    std::string eight = Box(8, {2, 0, 0}, legacy ? "" : "2");
    hub->AddDataObject(eighty);
    hub->AddDataObject(eight);
    EXPECT_EQ(Container(), eighty + "\n" + eight);
    hub->RemoveObject(eight);
    EXPECT_EQ(Container(), eighty);
  }
}

TEST_F(Records, TwoLikeBoxesKeepTwoRecordsThroughMovesARestartAndARemoval) {
  engine::GameObject* first = world->CreateObject("Interactive Box");
  engine::GameObject* second = world->CreateObject("Interactive Box");
  // Nothing is recorded between these two calls, so an id worked out from the stored lines alone
  // would come out twice.
  std::string one = hub->NewInstanceID();
  std::string two = hub->NewInstanceID();
  ASSERT_NE(one, two);

  hub->AddDataObject(Box(8, {1, 0, 0}, one));
  // The line just added already holds this pose, so the save must leave the text as it is.
  Save(*first, 8, one, {1, 0, 0});
  hub->AddDataObject(Box(8, {5, 0, 0}, two));
  Save(*second, 8, two, {5, 0, 0});
  EXPECT_EQ(Container(), Box(8, {1, 0, 0}, one) + "\n" + Box(8, {5, 0, 0}, two));

  Save(*first, 8, one, {1.5f, 0, 2});  // moving one leaves the other where it is
  EXPECT_EQ(Container(), Box(8, {1.5f, 0, 2}, one) + "\n" + Box(8, {5, 0, 0}, two));

  // A relaunch: the restored boxes record themselves again.
  hub = NewHub();
  // The boxes from before the relaunch went with their world, so both pointers are taken afresh.
  first = world->CreateObject("Interactive Box");
  second = world->CreateObject("Interactive Box");
  // This line is already stored from before the relaunch, so adding it must not make a second
  // copy.
  hub->AddDataObject(Box(8, {1.5f, 0, 2}, one));
  Save(*first, 8, one, {1.5f, 0, 2});
  hub->AddDataObject(Box(8, {5, 0, 0}, two));
  Save(*second, 8, two, {5, 0, 0});
  EXPECT_EQ(Container(), Box(8, {1.5f, 0, 2}, one) + "\n" + Box(8, {5, 0, 0}, two));

  hub->RemoveObject(Box(8, {5, 0, 0}, two));
  EXPECT_EQ(Container(), Box(8, {1.5f, 0, 2}, one));
}

TEST_F(Records, LegacyLinesStillMatchFieldByField) {
  engine::GameObject* box = world->CreateObject("Interactive Box");
  const std::string legacy = Box(8, {1, 0, 0});
  const std::string owned = Box(8, {1, 0, 0}, "4");  // same five fields, another object
  SetContainer(legacy + "\n" + owned);

  // An empty instance matches lines without one. The owned line agrees in all five leading fields
  // and still must not move.
  Save(*box, 8, "", {3, 0, 0});  // the restored legacy box moved
  EXPECT_EQ(Container(), Box(8, {3, 0, 0}) + "\n" + owned);

  ShopBox* shopBox = box->AddComponent<ShopBox>();
  hub->UpdateDataObject(Box(8, {3, 0, 0}), 3, shopBox);
  // The 3 is an amount to take off, not the new count: 8 - 3 = 5, which goes to both the component
  // and the line.
  EXPECT_EQ(shopBox->CountItems, 5);
  EXPECT_EQ(Container(), Box(5, {3, 0, 0}) + "\n" + owned);

  hub->AddDataObject(Box(5, {3, 0, 0}));  // already there
  hub->RemoveObject(Box(5, {3, 0, 0}));
  EXPECT_EQ(Container(), owned);
}

TEST_F(Records, SaveRewritesOnlyWhatMoved) {
  engine::GameObject* box = world->CreateObject("Interactive Box");
  SetContainer("a/b/c\n" + Box(8, {1, 0, 0}, "1"));

  Save(*box, 8, "1", {1.001f, 0, 0});              // below the two decimals kept
  EXPECT_EQ(Container(), Box(8, {1, 0, 0}, "1"));  // the short line is dropped as well
  // 1.01 still differs after rounding to two decimals, whereas 1.001 becomes 1.00 and equals the
  // stored text.
  Save(*box, 8, "1", {1.01f, 0, 0});
  EXPECT_EQ(Container(), Box(8, {1.01f, 0, 0}, "1"));

  // Fields after the instance survive a rewrite.
  SetContainer(Box(8, {1, 0, 0}, "1") + "/later");
  // The ninth field is unknown to the save, so the pose has to be replaced within the line rather
  // than the line built anew.
  Save(*box, 8, "1", {2, 0, 0});
  EXPECT_EQ(Container(), Box(8, {2, 0, 0}, "1") + "/later");
}

TEST_F(Records, SaveOfALegacyLineIgnoresTheInUseMarkButNotTheCount) {
  engine::GameObject* box = world->CreateObject("Interactive Box");
  SetContainer(Box(8, {1, 0, 0}, "", 1));
  // Without an instance the count is part of the match. 7 against 8 finds nothing, and a save that
  // finds nothing adds no line.
  Save(*box, 7, "", {2, 0, 0});
  EXPECT_EQ(Container(), Box(8, {1, 0, 0}, "", 1));
  Save(*box, 8, "", {2, 0, 0});
  // The save passes no in-use mark, so the stored 1 has to be carried over.
  EXPECT_EQ(Container(), Box(8, {2, 0, 0}, "", 1));
}

TEST_F(Records, UpdateTakesThePoseFromTheIdAndNeedsTheSameInUseMark) {
  ShopBox* box = world->CreateObject("Interactive Box")->AddComponent<ShopBox>();
  box->CountItems = 8;
  SetContainer(Box(8, {1, 0, 0}, "", 1));
  hub->UpdateDataObject(Box(8, {1, 0, 0}), 3, box);  // in-use 0 against 1
  // An update that matches no line must leave the component's count alone as well as the text.
  EXPECT_EQ(box->CountItems, 8);
  EXPECT_EQ(Container(), Box(8, {1, 0, 0}, "", 1));

  SetContainer(Box(8, {1, 0, 0}, "9") + "\nshort");
  // Instance 9 finds the line although the positions differ, and the id's x of 4 replaces the
  // stored 1.
  hub->UpdateDataObject(Box(8, {4, 0, 0}, "9"), 3, box);
  EXPECT_EQ(box->CountItems, 5);
  // An update keeps the short line, unlike a save, which drops it.
  EXPECT_EQ(Container(), Box(5, {4, 0, 0}, "9") + "\nshort");
}

TEST_F(Records, InstancesAreNewAcrossRestartsAndAboveEveryStoredOne) {
  std::string a = hub->NewInstanceID();
  hub = NewHub();
  // The first id was never written to a line, so the new hub cannot learn of it from the
  // container.
  std::string b = hub->NewInstanceID();
  EXPECT_NE(a, b);
  SetContainer(Box(1, {0, 0, 0}, "41"));
  // One above the highest stored instance: 41 gives 42.
  EXPECT_EQ(hub->NewInstanceID(), "42");
}

TEST(RecordLines, SplitAtEveryLineEndAndDropEmptyPieces) {
  // Expected pieces can be views because they point at literals. Whether a carriage return and
  // line feed count as one end or two makes no difference, since the empty piece between them is
  // dropped.
  const struct {
    std::string_view text;
    std::vector<std::string_view> lines;
  } cases[] = {{"", {}},
               {"\n\r\n", {}},
               {"a", {"a"}},
               {"a\r\nb", {"a", "b"}},
               {"\r\ra\r", {"a"}},
               {"a\n\nb\r", {"a", "b"}},
               {"a\rb\nc\r\nd", {"a", "b", "c", "d"}}};
  for (const auto& c : cases) {
    EXPECT_EQ(ShoppingScripts::Helper::SplitRecordLines(c.text), c.lines) << c.text;
  }
}
