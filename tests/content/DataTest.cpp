// The data files load, and a bad file is refused with a message that names
// the file, the entry and the field.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "content/Data.h"

namespace {

using aisle::content::ParseCatalog;
using aisle::content::ParseCustomers;
using aisle::content::ParseStoreLayout;
using nlohmann::json;

// Each loader takes the JSON text and the name to use for it in messages. An ASSERT leaves the
// test at once, so when the catalog fails, the customers and the store are not tried in that run.
TEST(Data, BuiltinFilesLoad) {
  auto catalog = ParseCatalog(aisle::content::BuiltinCatalogJson(), "catalog.json");
  ASSERT_TRUE(catalog) << catalog.error;
  auto customers = ParseCustomers(aisle::content::BuiltinCustomersJson(), "customers.json");
  ASSERT_TRUE(customers) << customers.error;
  auto store = ParseStoreLayout(aisle::content::BuiltinStoreJson(), "store.json");
  ASSERT_TRUE(store) << store.error;
}

// The test compares whole texts, so a change of a single space in a source file shows up until the
// program is built again with it.
TEST(Data, BuiltinCopiesMatchTheSourceFiles) {
  // The program carries the files as they were when it was built.
  for (auto [file, builtin] : {std::pair{"catalog.json", aisle::content::BuiltinCatalogJson()},
                               std::pair{"customers.json", aisle::content::BuiltinCustomersJson()},
                               std::pair{"store.json", aisle::content::BuiltinStoreJson()}}) {
    auto text = aisle::content::ReadTextFile(std::string(AISLE_CONTENT_SOURCE_DIR) + "/" + file);
    // The value may be read only after this check. A file that can't be read ends the test, while
    // a mismatch below lets the loop go on to the next file.
    ASSERT_TRUE(text) << text.error;
    EXPECT_EQ(*text.value, builtin) << file;
  }
}

// The smallest catalog that the tests below need: two goods, one piece of furniture and one
// customisation. It is built anew on each call, so a caller may change its copy freely. The order
// matters, because Cola and Shelf reach their entries by index, and the bad cases rely on the
// names, icons and model being distinct here.
json SmallCatalog() {
  return json::parse(R"({
    "categories": [
      {"name": "Drinks", "button": "CategoryDrinks", "items": [
        {"name": "Cola", "description": "A can.", "price": 1.2, "level": 1, "icon": "icon_cola",
         "model": [{"shape": "Cylinder", "size": [0.07, 0.13, 0.07], "color": "#D32F2F"}]},
        {"name": "Water", "description": "A bottle.", "price": 0.6, "level": 2, "icon": "icon_water",
         "model": [{"shape": "Cylinder", "size": [0.07, 0.2, 0.07], "color": "#81D4FA"}]}]},
      {"name": "Furniture", "button": "CategoryFurniture", "furniture": true, "items": [
        {"name": "Wall Shelf", "description": "A shelf.", "price": 60, "level": 1, "icon": "icon_shelf",
         "addToBasket": true, "bigBox": true,
         "unit": {"model": "WallShelf", "kind": "shelf", "size": [1.4, 1.35, 0.4], "rows": 4,
                  "slotsPerRow": 5, "color": "#D35400", "trim": "#F5CBA7"}}]}],
    "customisations": [
      {"name": "CustomiseColor", "title": "COLOUR", "description": "Paint.", "price": 50, "level": 1,
       "action": "colorize"}]
  })");
}

TEST(Data, SmallCatalogReadsEveryField) {
  // The document goes through dump so that the loader gets text, as it does for a real file.
  auto loaded = ParseCatalog(SmallCatalog().dump(), "catalog.json");
  ASSERT_TRUE(loaded) << loaded.error;
  const auto& catalog = *loaded.value;
  ASSERT_EQ(catalog.categories.size(), 2u);
  const auto* water = catalog.Find("Water");
  ASSERT_NE(water, nullptr);
  EXPECT_FLOAT_EQ(water->price, 0.6f);
  EXPECT_EQ(water->level, 2);
  EXPECT_EQ(water->icon, "icon_water");
  // Water has no "bigBox" key, so this also holds the rule that the flag may be left out and then
  // reads as false.
  EXPECT_FALSE(water->bigBox);
  EXPECT_EQ(water->model.at(0).shape, engine::MeshShape::Cylinder);
  // Colours are stored as fractions of 255. Water is #81D4FA, so blue is the last pair: FA is 250,
  // and 250 / 255 is about 0.98.
  EXPECT_FLOAT_EQ(water->model.at(0).color.b, 0xFA / 255.0f);
  const auto* shelf = catalog.Find("Wall Shelf");
  ASSERT_NE(shelf, nullptr);
  ASSERT_TRUE(shelf->unit);
  // Furniture goes by the model of its unit, "WallShelf", and not by its display name "Wall
  // Shelf", which has a space.
  EXPECT_EQ(shelf->modelName(), "WallShelf");
  EXPECT_TRUE(shelf->bigBox);
  EXPECT_TRUE(shelf->addToBasket);
  // The two lists split the items by kind: Cola and Water on one side, the wall shelf on the
  // other.
  EXPECT_EQ(catalog.Goods().size(), 2u);
  EXPECT_EQ(catalog.Furniture().size(), 1u);
  EXPECT_EQ(catalog.customisations.at(0).action, "colorize");
}

// One way to spoil a good document. The test loop makes a fresh document, lets the change edit it
// in place, loads it and looks for each piece in the error. The label is only for the failure
// output.
struct BadCase {
  const char* label;
  std::function<void(json&)> change;
  // Every piece must appear in the message.
  std::vector<std::string> says;
};

// This returns a reference into the document, so edits through it change the caller's copy. The
// index operator of a non-const json adds a missing key instead of failing, so if the layout of
// SmallCatalog changes, these paths must change with it.
json& Cola(json& doc) { return doc["categories"][0]["items"][0]; }
json& Shelf(json& doc) { return doc["categories"][1]["items"][0]; }

// Each case starts from a catalog that loads, as the test above shows, so the refusal comes from
// the change. Names are checked against each other across kinds: goods called "WallShelfGhost"
// clash with the ghost of the furniture model "WallShelf", though no entry in the document spells
// that name out.
TEST(Data, BadCatalogIsRefusedNamingFileEntryAndField) {
  const BadCase cases[] = {
      {"missing price",
       [](json& d) { Cola(d).erase("price"); },
       {"catalog.json", "categories[0] \"Drinks\"", "items[0] \"Cola\"", "\"price\"", "missing"}},
      {"missing model",
       [](json& d) { Cola(d).erase("model"); },
       {"\"Cola\"", "\"model\"", "missing"}},
      {"slash in a name",
       [](json& d) { Cola(d)["name"] = "Cola/Light"; },
       {"items[0] \"Cola/Light\"", "\"name\"", "\"/\""}},
      {"line break in a name",
       [](json& d) { Cola(d)["name"] = "Cola\nLight"; },
       {"items[0]", "\"name\"", "line break"}},
      {"slash in an icon",
       [](json& d) { Cola(d)["icon"] = "icons/cola"; },
       {"\"Cola\"", "\"icon\"", "\"/\""}},
      {"negative price",
       [](json& d) { Cola(d)["price"] = -1.5; },
       {"\"Cola\"", "\"price\"", "negative", "-1.5"}},
      {"free goods",
       [](json& d) { Cola(d)["price"] = 0; },
       {"\"Cola\"", "\"price\"", "greater than 0"}},
      {"level below range",
       [](json& d) { Cola(d)["level"] = 0; },
       {"\"Cola\"", "\"level\"", "0 is out of range 1 to 10"}},
      {"level above range",
       [](json& d) { Cola(d)["level"] = 11; },
       {"\"level\"", "11 is out of range"}},
      {"fractional level", [](json& d) { Cola(d)["level"] = 2.5; }, {"\"level\"", "whole number"}},
      {"price beyond a float",
       [](json& d) { Cola(d)["price"] = 1e39; },
       {"\"Cola\"", "\"price\"", "finite", "1e+39"}},
      {"size beyond a float",
       [](json& d) {
         // 1e39 fits a double but not a float, whose largest value is about 3.4e38. The JSON
         // parser therefore accepts it, and the loader has to notice the overflow itself.
         Cola(d)["model"][0]["size"] = {0.1, 1e39, 0.1};
       },
       {"\"Cola\"", "\"size\"", "finite"}},
      {"rows beyond a whole number",
       [](json& d) { Shelf(d)["unit"]["rows"] = 1e20; },
       {"\"Wall Shelf\"", "\"rows\"", "1e+20 is out of range"}},
      {"price as text",
       [](json& d) { Cola(d)["price"] = "1.2"; },
       {"\"price\"", "must be a number"}},
      {"duplicate name",
       [](json& d) { d["categories"][0]["items"][1]["name"] = "Cola"; },
       {"items[1] \"Cola\"", "\"name\"", "used by another"}},
      {"duplicate icon",
       [](json& d) { d["categories"][0]["items"][1]["icon"] = "icon_cola"; },
       {"items[1] \"Water\"", "\"icon\"", "used by another"}},
      {"goods in a big box", [](json& d) { Cola(d)["bigBox"] = true; }, {"\"Cola\"", "\"bigBox\""}},
      {"flag as text",
       [](json& d) { Cola(d)["addToBasket"] = "yes"; },
       {"\"addToBasket\"", "true or false"}},
      {"bad colour",
       [](json& d) { Cola(d)["model"][0]["color"] = "red"; },
       {"\"Cola\"", "\"color\"", "#RRGGBB"}},
      {"bad shape",
       [](json& d) { Cola(d)["model"][0]["shape"] = "Cone"; },
       {"\"shape\"", "\"Cone\""}},
      {"flat size",
       [](json& d) {
         // One zero among the three sides is enough for a refusal, even with the other two above
         // 0.
         Cola(d)["model"][0]["size"] = {0.1, 0, 0.1};
       },
       {"\"size\"", "greater than 0"}},
      {"furniture without a way in",
       [](json& d) { Shelf(d)["bigBox"] = false; },
       {"\"Wall Shelf\"", "\"bigBox\"", "exactly one"}},
      {"shelf model named without its word",
       [](json& d) { Shelf(d)["unit"]["model"] = "WallRack"; },
       {"\"Wall Shelf\"", "\"model\"", "\"WallRack\"", "shelf"}},
      {"model clashing with a goods name",
       [](json& d) {
         // Three edits make one fault. A unit of kind "shelf" must have that word in its model, as
         // the case above shows, so "Cola" would break two rules at once. As decor with no rows,
         // the clash with the goods name is what is left to report.
         Shelf(d)["unit"]["model"] = "Cola";
         Shelf(d)["unit"]["kind"] = "decor";
         Shelf(d)["unit"]["rows"] = 0;
       },
       {"\"model\"", "\"Cola\"", "used by another"}},
      {"goods named as the big box",
       [](json& d) { Cola(d)["name"] = "BigBox"; },
       {"\"BigBox\"", "\"name\"", "game's own templates"}},
      {"decor modelled as the small box",
       [](json& d) {
         // The name is one the game keeps for itself, so it is refused although nothing else in
         // this catalog uses it. The kind and the rows change for the same reason as in the case
         // of the clashing model.
         Shelf(d)["unit"]["model"] = "Interactive Box";
         Shelf(d)["unit"]["kind"] = "decor";
         Shelf(d)["unit"]["rows"] = 0;
       },
       {"\"Wall Shelf\"", "\"model\"", "game's own templates"}},
      {"goods named as a furniture ghost",
       [](json& d) { Cola(d)["name"] = "WallShelfGhost"; },
       {"\"WallShelfGhost\"", "used by another"}},
      {"negative customisation price",
       [](json& d) { d["customisations"][0]["price"] = -5; },
       {"customisations[0] \"CustomiseColor\"", "\"price\"", "negative"}},
      {"customisation named as a save key",
       [](json& d) { d["customisations"][0]["name"] = "CashValue"; },
       {"\"CashValue\"", "\"name\"", "save keys"}},
      {"customisation named as a colour key",
       [](json& d) { d["customisations"][0]["name"] = "_Colorr"; },
       {"\"_Colorr\"", "save keys"}},
      {"two customisations of one name",
       [](json& d) { d["customisations"].push_back(d["customisations"][0]); },
       {"\"CustomiseColor\"", "used by another"}},
      {"unknown customisation",
       [](json& d) { d["customisations"][0]["action"] = "teleport"; },
       {"\"action\"", "\"teleport\""}},
      {"customisation picture that is no name",
       [](json& d) { d["customisations"][0]["icon"] = "cards/colour"; },
       {"customisations[0] \"CustomiseColor\"", "\"icon\""}},
      {"no categories",
       [](json& d) { d["categories"] = json::array(); },
       {"\"categories\"", "empty"}},
      {"model part far out",
       [](json& d) {
         // The sample part has no "at", so this adds the key. 1e30 is still a finite float, so a
         // check for overflow alone would let it through; the limit of 1000 is what stops it.
         Cola(d)["model"][0]["at"] = {0, 1e30, 0};
       },
       {"\"Cola\"", "\"at\"", "1e+30", "-1000 to 1000"}},
      {"huge furniture",
       [](json& d) {
         // The limit of 1000 holds for sizes as well as places, and one side beyond it is enough.
         Shelf(d)["unit"]["size"] = {1.4, 1.35, 5000};
       },
       {"\"Wall Shelf\"", "\"size\"", "5000", "-1000 to 1000"}},
  };
  for (const BadCase& c : cases) {
    // A new document for each case keeps the changes from adding up, so a case can't be refused
    // for the fault of an earlier one.
    json doc = SmallCatalog();
    c.change(doc);
    auto loaded = ParseCatalog(doc.dump(), "catalog.json");
    // A case that loads when it should not ends the whole test here, and the cases after it don't
    // run. A missing piece below is only noted, so one run shows all the pieces that a message
    // lacks.
    ASSERT_FALSE(loaded) << c.label;
    for (const std::string& piece : c.says) {
      EXPECT_NE(loaded.error.find(piece), std::string::npos)
          << c.label << ": \"" << piece << "\" not in: " << loaded.error;
    }
  }
}

// All three loaders get the same broken texts under the same made-up path, so the message has to
// use the name that was passed in and not a fixed one such as "customers.json".
TEST(Data, BrokenJsonNamesTheFile) {
  struct Case {
    const char* text;
    std::vector<std::string> says;
  };
  // The texts break in different ways: one stops in the middle, one is well formed but holds a
  // number too large for a double, whose limit is about 1.8e308, and one is empty. Empty text is
  // an error, not an empty catalog.
  const Case cases[] = {
      {"{\"categories\": [", {"my/catalog.json: not valid JSON"}},
      // The JSON library throws another kind of error for a number past a double.
      {"{\"categories\": [{\"price\": 1e400}]}", {"my/catalog.json: not valid JSON", "1e400"}},
      {"", {"my/catalog.json: not valid JSON"}},
  };
  // The error of each loader, empty when it loaded.
  const std::function<std::string(std::string_view)> loaders[] = {
      [](std::string_view t) { return ParseCatalog(t, "my/catalog.json").error; },
      [](std::string_view t) { return ParseCustomers(t, "my/catalog.json").error; },
      [](std::string_view t) { return ParseStoreLayout(t, "my/catalog.json").error; },
  };
  for (const Case& c : cases) {
    // Three texts with three loaders give nine loads. An empty error means that the loader
    // accepted the text.
    for (const auto& load : loaders) {
      const std::string error = load(c.text);
      ASSERT_FALSE(error.empty()) << c.text;
      for (const std::string& piece : c.says) {
        EXPECT_NE(error.find(piece), std::string::npos)
            << c.text << ": \"" << piece << "\" not in: " << error;
      }
    }
  }
}

TEST(Data, NamesWithControlOrInvisibleCharactersAreRefusedAndShownEscaped) {
  struct Case {
    // This is a std::string and not a plain pointer because one of the names holds a zero byte.
    std::string name;
    std::string shown;  // how the message writes the name
  };
  // The length 10 counts four letters, the zero byte and five letters. Without it the string would
  // end at the zero byte and become plain "Cola", which is a good name, and the case would load.
  const Case cases[] = {
      {std::string("Cola\0Light", 10), "\"Cola\\x00Light\""},
      {"Cola\nLight", "\"Cola\\nLight\""},
      {"Cola\rLight", "\"Cola\\rLight\""},
      {"Cola\tLight", "\"Cola\\tLight\""},
      {"Cola\x7fLight", "\"Cola\\x7fLight\""},
      {"Cola\u0085Light", "\"Cola\\x85Light\""},    // next line (C1)
      {"Cola\u202eLight", "\"Cola\\u202eLight\""},  // right-to-left override
      {"Cola\u2028Light", "\"Cola\\u2028Light\""},  // line separator
      {"Cola\u2066Light", "\"Cola\\u2066Light\""},  // left-to-right isolate
      {"Cola\u200fLight", "\"Cola\\u200fLight\""},  // right-to-left mark
      {"Cola\u200bLight", "\"Cola\\u200bLight\""},  // zero-width space
      {"Cola\u2060Light", "\"Cola\\u2060Light\""},  // word joiner
      {"Cola\ufeffLight", "\"Cola\\ufeffLight\""},  // zero-width no-break space
  };
  for (const Case& c : cases) {
    json doc = SmallCatalog();
    Cola(doc)["name"] = c.name;
    // Writing and parsing the JSON gives the same characters back, so the loader sees the real
    // control character and not its escape.
    auto loaded = ParseCatalog(doc.dump(), "catalog.json");
    ASSERT_FALSE(loaded) << c.shown;
    // The message leads from the file through the category and the item to the field. The item is
    // looked for together with its escaped name.
    for (const std::string& piece : {std::string("catalog.json"), std::string("\"Drinks\""),
                                     "items[0] " + c.shown, std::string("field \"name\"")}) {
      EXPECT_NE(loaded.error.find(piece), std::string::npos)
          << "\"" << piece << "\" not in: " << loaded.error;
    }
    // The message stays one plain line.
    EXPECT_EQ(loaded.error.find(c.name), std::string::npos) << loaded.error;
    // The cast is needed where char is signed: the bytes of a non-ASCII letter would be negative
    // there and count as below 0x20.
    for (char ch : loaded.error)
      EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << loaded.error;
  }
  // Letters of any script and marks of a name's own are names.
  json doc = SmallCatalog();
  // The check has to work on whole characters, not bytes. U+65E5 is stored as E6 97 A5, and its
  // middle byte taken alone would look like one of the control characters from 80 to 9F. The
  // Arabic word shows that right-to-left letters are fine; only the invisible direction marks are
  // refused.
  Cola(doc)["name"] = "Caf\u00e9 \u65e5\u672c \u0627\u0644\u0639\u0631\u0628\u064a\u0629";
  EXPECT_TRUE(ParseCatalog(doc.dump(), "catalog.json"));
}

TEST(Data, BadCustomerLookIsRefused) {
  const BadCase cases[] = {
      {"missing gender",
       [](json& d) { d["looks"][0].erase("gender"); },
       {"customers.json", "looks[0] \"A\"", "\"gender\"", "missing"}},
      {"unknown gender",
       [](json& d) { d["looks"][0]["gender"] = "Robot"; },
       {"\"gender\"", "\"Robot\""}},
      {"giant", [](json& d) { d["looks"][0]["height"] = 3.5; }, {"\"height\"", "out of range"}},
  };
  for (const BadCase& c : cases) {
    json doc = json::parse(R"({"looks": [{"name": "A", "gender": "Male", "height": 1.8, "build": 1,
      "skin": "#E0AC69", "hair": "#3B2A1A", "hairStyle": "short", "shirt": "#2E86C1",
      "trousers": "#34495E", "shoes": "#212121"}]})");
    // The unchanged look has to load first. Otherwise a fault in the sample itself could pass for
    // the refusal that the case is about.
    ASSERT_TRUE(ParseCustomers(doc.dump(), "customers.json"));
    c.change(doc);
    auto loaded = ParseCustomers(doc.dump(), "customers.json");
    ASSERT_FALSE(loaded) << c.label;
    for (const std::string& piece : c.says) {
      EXPECT_NE(loaded.error.find(piece), std::string::npos)
          << c.label << ": \"" << piece << "\" not in: " << loaded.error;
    }
  }
}

// The cases start from the built-in store, not a small sample, so their indexes rely on its
// content: the second opening of the first wall is a door, the third wall begins with an expansion
// opening, and there are at least five signs. After a change to store.json, check these paths too.
// That the unchanged store loads is covered by BuiltinFilesLoad.
TEST(Data, BadStoreLayoutIsRefused) {
  const BadCase cases[] = {
      {"wall without its word",
       [](json& d) { d["building"]["walls"][0]["name"] = "front"; },
       {"store.json", "building > walls[0]", "\"name\"", "\"wall\""}},
      {"door not named door",
       [](json& d) { d["building"]["walls"][0]["openings"][1]["name"] = "FrontEntrance"; },
       {"openings[1]", "must start with \"door\""}},
      {"overlapping openings",
       [](json& d) { d["building"]["walls"][0]["openings"][1]["from"] = 2.0; },
       {"openings[1]", "without overlapping"}},
      {"computer misnamed",
       [](json& d) { d["computer"]["name"] = "Terminal"; },
       {"computer", "\"InteractComputer\""}},
      {"missing palette colour",
       [](json& d) { d["palette"].erase("road"); },
       {"palette", "\"road\"", "missing"}},
      {"car on a missing route",
       [](json& d) { d["street"]["cars"][0]["route"] = 5; },
       {"cars[0]", "\"route\"", "out of range"}},
      {"player beyond a float",
       [](json& d) {
         // The height is past the largest float, so the message speaks of a finite number and not
         // of the limit of 1000.
         d["player"]["at"] = {0, 1e39, 0};
       },
       {"player", "\"at\"", "finite"}},
      {"road beyond a float",
       [](json& d) { d["street"]["road"]["rect"][2] = 1e39; },
       {"road", "\"rect\"", "finite"}},
      {"no spawn points",
       [](json& d) { d["street"]["spawnPoints"] = json::array(); },
       {"street", "\"spawnPoints\"", "empty"}},
      // Names the game finds by their fixed spelling.
      {"player renamed",
       [](json& d) { d["player"]["name"] = "Hero"; },
       {"player", "\"Hero\" must be \"Player\""}},
      {"bin renamed",
       [](json& d) { d["trash"]["name"] = "Bin"; },
       {"trash", "\"Bin\" must be \"Dumpset\""}},
      {"expansion renamed",
       [](json& d) { d["building"]["walls"][2]["openings"][0]["name"] = "BoxThree"; },
       {"building", "\"walls\"", "\"BoxOne\""}},
      {"sign on a door",
       [](json& d) { d["building"]["signs"][4]["on"] = "doorFront"; },
       {"signs[4]", "\"on\"", "\"doorFront\" is not an expansion opening"}},
      // Layout numbers the builders take from the file.
      {"no facade band",
       [](json& d) { d["building"].erase("facadeBand"); },
       {"building", "\"facadeBand\"", "missing"}},
      {"flat basket stack",
       [](json& d) {
         d["street"]["basketStack"]["size"] = {0.4, 0, 0.5};
       },
       {"basketStack", "\"size\""}},
      {"door cutscene too short",
       [](json& d) { d["doorCutscene"]["seconds"] = 0.1; },
       {"doorCutscene", "\"seconds\"", "out of range"}},
      {"eraser without a place",
       [](json& d) { d["player"]["eraser"].erase("at"); },
       {"player > eraser", "\"at\"", "missing"}},
      // A store is a few dozen units across; far coordinates once blew up the walkable mesh.
      {"far desk",
       [](json& d) {
         // Numbers appear in messages in a short form with six digits, which turns to an exponent
         // from a million on. So -1e6 is looked for as "-1e+06", while the 1e5 of the huge desk is
         // looked for as "100000".
         d["desk"]["at"] = {-1e6, 0, 0};
       },
       {"store.json", "desk", "\"at\"", "-1e+06", "-1000 to 1000"}},
      {"desk past a float's reach",
       [](json& d) {
         // 1e30 still fits a float, so the desk would pass a check for finite numbers. Its place
         // has to be refused for being too far out.
         d["desk"]["at"] = {1e30, 0, 0};
       },
       {"desk", "\"at\"", "1e+30"}},
      {"huge desk",
       [](json& d) {
         d["desk"]["size"] = {1e5, 0.78, 0.8};
       },
       {"desk", "\"size\"", "100000", "-1000 to 1000"}},
      {"far floor",
       [](json& d) { d["building"]["floors"][0]["rect"][0] = -3e7; },
       {"floors[0]", "\"rect\"", "-3e+07"}},
      {"far road line",
       [](json& d) { d["street"]["road"]["lines"][0] = 5e4; },
       {"road", "\"lines\"", "50000"}},
      {"far tree",
       [](json& d) {
         // A braced list becomes a JSON object only when it is made of pairs that start with a
         // string. Two plain numbers give an array, which is the form of a tree's place.
         d["street"]["trees"][0] = {-1e8, 3};
       },
       {"street", "\"trees\"", "-1e+08"}},
      {"window sill deep underground",
       [](json& d) { d["building"]["walls"][0]["openings"][0]["bottom"] = -1e6; },
       {"openings[0]", "\"bottom\"", "-1e+06"}},
  };
  for (const BadCase& c : cases) {
    // The text is parsed again for each case, so every change meets the store as it was built in.
    json doc = json::parse(aisle::content::BuiltinStoreJson());
    c.change(doc);
    auto loaded = ParseStoreLayout(doc.dump(), "store.json");
    ASSERT_FALSE(loaded) << c.label;
    for (const std::string& piece : c.says) {
      EXPECT_NE(loaded.error.find(piece), std::string::npos)
          << c.label << ": \"" << piece << "\" not in: " << loaded.error;
    }
  }
}

// A failed read gives an error that holds the path and no exception, so the caller can report it
// like a bad file.
TEST(Data, MissingFileIsReported) {
  auto text = aisle::content::ReadTextFile("/nonexistent/catalog.json");
  ASSERT_FALSE(text);
  EXPECT_NE(text.error.find("/nonexistent/catalog.json"), std::string::npos);
}

TEST(Data, AFolderInPlaceOfAFileIsReportedAsAFolder) {
  // The process id in the name keeps test runs at the same time from sharing or deleting each
  // other's folder. The inner folder bears a data file's name, as if someone had made a folder
  // where the file belongs.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("aisle-data-" + std::to_string(::getpid())) /
                                       "catalog.json";
  std::filesystem::create_directories(folder);
  auto text = aisle::content::ReadTextFile(folder);
  // The cleanup comes before the checks because a failed ASSERT returns at once and would leave
  // the folder behind. Removing the parent takes the inner folder with it.
  std::filesystem::remove_all(folder.parent_path());
  ASSERT_FALSE(text);
  EXPECT_NE(text.error.find(folder.string()), std::string::npos) << text.error;
  EXPECT_NE(text.error.find("folder"), std::string::npos) << text.error;
  // Empty text is reported as invalid JSON, so a folder read as an empty file would send the user
  // looking for a syntax error. The search minds case, so the ".json" in the path doesn't count as
  // a match.
  EXPECT_EQ(text.error.find("JSON"), std::string::npos) << text.error;
}

}  // namespace
