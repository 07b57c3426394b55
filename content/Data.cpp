/*
 * Turns the JSON texts into the game's data structs, checking fields as they are read. On the
 * first call of Data, LoadOne picks the designer's copy or the built-in one for each of the four
 * files and hands the text to a parser; the catalog, customer and store parsers run their Read
 * function inside Guard, so a refusal comes back as a Loaded with an error. Each file falls back
 * separately: a refused catalog does not discard a good store layout. The Catalog lookups return
 * pointers into the loaded data, which Data keeps unchanged for the rest of the run.
 */
#include "content/Data.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "content/DataReader.h"
#include "content/templates/Templates.h"
#include "engine/core/Log.h"
#include "game/management/CustomiseShop.h"

namespace aisle::content {

namespace data {

namespace {

ModelPart ReadPart(Reader& r, const json& part) {
  ModelPart p;
  p.shape = r.Shape(part, "shape");
  p.size = r.Size(part, "size");
  p.at = r.Vec3Or(part, "at", glm::vec3(0));
  p.rotate = r.AnglesOr(part, "rotate", glm::vec3(0));
  p.color = r.Color(part, "color");
  return p;
}

// The limits depend on the kind: a shelf, fridge or freezer needs 1 to 8 rows and 1 to 12 slots a
// row, while decor must have 0 rows, which is what makes hasRacks false for it.
FurnitureUnit ReadUnit(Reader& r, const json& unit) {
  FurnitureUnit u;
  u.model = r.Name(unit, "model");
  u.kind = r.OneOf(unit, "kind", {"shelf", "fridge", "freezer", "decor"});
  u.size = r.Size(unit, "size");
  u.rows = r.IntegerRange(unit, "rows", 0, 8);
  u.slotsPerRow = r.IntegerRange(unit, "slotsPerRow", 0, 12);
  u.color = r.Color(unit, "color");
  u.trim = r.Color(unit, "trim");
  if (u.kind != "decor") {
    if (u.rows < 1) r.Fail("rows", "a " + u.kind + " needs at least one row");
    if (u.slotsPerRow < 1) r.Fail("slotsPerRow", "a " + u.kind + " needs at least one slot a row");
    // Customers choose how to reach into a unit by these words in its name.
    std::string lower = Lower(u.model);
    if (lower.find("shelf") == std::string::npos && lower.find("fridge") == std::string::npos &&
        lower.find("freezer") == std::string::npos) {
      r.Fail("model", Quoted(u.model) + " must contain \"shelf\", \"fridge\" or \"freezer\"");
    }
    // A unit of kind "fridge" with the model "CornerShelf" passes the test above, since it
    // contains one of the words, but is refused here.
    if (lower.find(u.kind) == std::string::npos) {
      r.Fail("model", Quoted(u.model) + " must contain the word of its kind " + Quoted(u.kind));
    }
  } else if (u.rows != 0) {
    r.Fail("rows", "decor holds no goods: rows must be 0");
  }
  return u;
}

// The furniture flag comes from the category and decides which half is filled: unit for furniture,
// model for goods. modelName, Goods and Furniture later tell the two apart by whether unit is set.
CatalogItem ReadItem(Reader& r, const json& item, bool furniture) {
  CatalogItem it;
  it.name = r.Name(item, "name");
  it.description = r.NonEmpty(item, "description");
  it.price = r.Number(item, "price");
  if (it.price < 0) r.Fail("price", "must not be negative, got " + Reader::Format(it.price));
  if (it.price == 0) r.Fail("price", "must be greater than 0");
  it.level = r.IntegerRange(item, "level", kMinLevel, kMaxLevel);
  it.icon = r.Name(item, "icon");
  it.addToBasket = r.Flag(item, "addToBasket", false);
  it.bigBox = r.Flag(item, "bigBox", false);
  it.placeInside = r.Flag(item, "placeInside", false);
  if (furniture) {
    // Equal flags mean both are set or neither is, so one comparison catches both mistakes.
    if (it.bigBox == it.placeInside) {
      r.Fail("bigBox",
             "furniture comes either in a big box or placed inside: set exactly one of "
             "bigBox and placeInside");
    }
    it.unit = ReadUnit(r, r.Object(item, "unit"));
  } else {
    if (it.bigBox) r.Fail("bigBox", "goods come in small boxes; only furniture uses a big box");
    if (it.placeInside)
      r.Fail("placeInside", "goods come in boxes; only furniture is placed inside");
    for (const json& part : r.Array(item, "model")) it.model.push_back(ReadPart(r, part));
  }
  return it;
}

Catalog ReadCatalog(Reader& r, const json& doc) {
  Catalog catalog;
  // These sets live outside the loops, so a name repeated in another category is caught as well as
  // one repeated in the same category.
  UniqueNames items(r, "catalog entry"), icons(r, "entry as its icon"), models(r, "name or model"),
      buttons(r, "category as its button"), customs(r, "customisation");
  r.Each(doc, "categories", [&](const json& c, Reader::Entry& entry) {
    Category cat;
    cat.name = r.Name(c, "name");
    entry.Name(cat.name);
    cat.button = r.Name(c, "button");
    buttons.Add(cat.button, "button");
    cat.color = r.Has(c, "color") ? r.Color(c, "color") : glm::vec4(0.3f, 0.3f, 0.3f, 1);
    cat.furniture = r.Flag(c, "furniture", false);
    r.Each(c, "items", [&](const json& item, Reader::Entry& itemEntry) {
      // The name is picked out before ReadItem runs, so that a complaint about the price, for
      // example, can say which entry it concerns. Nothing about the item has been checked yet,
      // hence the tests for an object and a string; a missing or wrong name is left to ReadItem.
      if (item.is_object() && item.contains("name") && item["name"].is_string()) {
        itemEntry.Name(item["name"].get<std::string>());
      }
      CatalogItem it = ReadItem(r, item, cat.furniture);
      items.Add(it.name, "name");
      icons.Add(it.icon, "icon");
      // Goods templates are found by item name, furniture by model name:
      // the two share one set of template names.
      // The game's own templates share these names: a model called "BigBox"
      // would replace the delivery box, and its records would read back as boxes.
      for (const char* fixed : {kSmallBoxTemplate, kBigBoxTemplate, kDropMarkerTemplate,
                                kLandingEffectTemplate, kCarTemplate}) {
        if (it.modelName() == fixed) {
          r.Fail(it.unit ? "model" : "name",
                 Quoted(fixed) + " is the name of one of the game's own templates");
        }
      }
      models.Add(it.modelName(), it.unit ? "model" : "name");
      // A furniture ghost is a template too, under the model's name + "Ghost".
      if (it.unit) models.Add(GhostName(it.unit->model), "model");
      // The item is moved away here, so the name checks above must come first.
      cat.items.push_back(std::move(it));
    });
    catalog.categories.push_back(std::move(cat));
  });
  r.EachOptional(doc, "customisations", [&](const json& c, Reader::Entry& entry) {
    Customisation cu;
    cu.name = r.Name(c, "name");
    entry.Name(cu.name);
    customs.Add(cu.name, "name");
    // A purchase is stored under the entry's name.
    if (CustomiseShop::IsReservedName(cu.name)) {
      r.Fail("name", Quoted(cu.name) + " is one of the game's own save keys");
    }
    cu.title = r.NonEmpty(c, "title");
    cu.description = r.NonEmpty(c, "description");
    cu.price = r.Number(c, "price");
    // Unlike a catalog item, a customisation may cost 0.
    if (cu.price < 0) r.Fail("price", "must not be negative, got " + Reader::Format(cu.price));
    cu.level = r.IntegerRange(c, "level", kMinLevel, kMaxLevel);
    cu.action = r.OneOf(c, "action", {"colorize", "expandOne", "expandTwo"});
    if (r.Has(c, "icon")) cu.icon = r.Name(c, "icon");
    catalog.customisations.push_back(std::move(cu));
  });
  return catalog;
}

Customers ReadCustomers(Reader& r, const json& doc) {
  Customers out;
  UniqueNames names(r, "look");
  r.Each(doc, "looks", [&](const json& l, Reader::Entry& entry) {
    CustomerLook look;
    look.name = r.Name(l, "name");
    entry.Name(look.name);
    names.Add(look.name, "name");
    // OneOf admits only these two words, so whatever is not "Male" here is "Female".
    look.gender =
        r.OneOf(l, "gender", {"Male", "Female"}) == "Male" ? Gender::Male : Gender::Female;
    look.height = r.Range(l, "height", 1.2f, 2.2f);
    look.build = r.Range(l, "build", 0.7f, 1.4f);
    look.skin = r.Color(l, "skin");
    look.hair = r.Color(l, "hair");
    look.shirt = r.Color(l, "shirt");
    look.trousers = r.Color(l, "trousers");
    look.shoes = r.Color(l, "shoes");
    look.hairStyle = r.OneOf(l, "hairStyle", {"short", "long", "bun", "bald"});
    out.looks.push_back(std::move(look));
  });
  return out;
}

}  // namespace

}  // namespace data

using data::Guard;
using data::ParseJson;
using data::ReadCatalog;
using data::ReadCustomers;
using data::Reader;
using data::ReadStore;

bool IsRecordSafeName(std::string_view name) {
  // Searches for any one of the three characters: "Fresh Milk" passes, "Milk/2" does not.
  return !name.empty() && name.find_first_of("/\r\n") == std::string_view::npos;
}

// Compares names exactly, case included, and gives null when none matches. The pointer leads into
// this catalog and holds only while its lists stay unchanged.
const CatalogItem* Catalog::Find(std::string_view name) const {
  for (const Category& c : categories) {
    for (const CatalogItem& item : c.items) {
      if (item.name == name) return &item;
    }
  }
  return nullptr;
}

std::vector<const CatalogItem*> Catalog::Goods() const {
  std::vector<const CatalogItem*> out;
  for (const Category& c : categories) {
    for (const CatalogItem& item : c.items) {
      if (!item.unit) out.push_back(&item);
    }
  }
  return out;
}

// Together with Goods this splits the catalog: an item is in exactly one of the two lists, and
// both keep the catalog's order.
std::vector<const CatalogItem*> Catalog::Furniture() const {
  std::vector<const CatalogItem*> out;
  for (const Category& c : categories) {
    for (const CatalogItem& item : c.items) {
      if (item.unit) out.push_back(&item);
    }
  }
  return out;
}

glm::vec4 StoreLayout::Color(std::string_view name) const {
  auto it = palette.find(std::string(name));
  // An unknown name gives opaque magenta, which stands out in the scene, instead of failing.
  return it == palette.end() ? glm::vec4(1, 0, 1, 1) : it->second;
}

Loaded<Catalog> ParseCatalog(std::string_view text, std::string_view fileName) {
  return Guard<Catalog>(fileName, [&] {
    Reader r{std::string(fileName)};
    return ReadCatalog(r, ParseJson(text, std::string(fileName)));
  });
}

Loaded<Customers> ParseCustomers(std::string_view text, std::string_view fileName) {
  return Guard<Customers>(fileName, [&] {
    Reader r{std::string(fileName)};
    return ReadCustomers(r, ParseJson(text, std::string(fileName)));
  });
}

Loaded<StoreLayout> ParseStoreLayout(std::string_view text, std::string_view fileName) {
  return Guard<StoreLayout>(fileName, [&] {
    Reader r{std::string(fileName)};
    return ReadStore(r, ParseJson(text, std::string(fileName)));
  });
}

Loaded<std::string> ReadTextFile(const std::filesystem::path& path) {
  Loaded<std::string> out;
  // A folder opens and reads as nothing, which would then pass for bad JSON.
  std::error_code ec;
  // With an error code passed in, this call returns false on trouble instead of throwing. A
  // missing path therefore goes on to the open below, which reports it.
  if (std::filesystem::is_directory(path, ec)) {
    out.error = path.string() + ": is a folder, not a file";
    return out;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out.error = path.string() + ": cannot be read: " + std::strerror(errno);
    return out;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file counts as read: the value is set, to an empty string, and judging it is left to
  // the parser.
  out.value = text.str();
  return out;
}

namespace {

// The designer's copy when AISLE_CONTENT_DIR names one that reads and checks
// cleanly; otherwise the built-in copy, which the content tests keep valid.
template <class T, class Parse>
T LoadOne(const char* file, std::string_view builtin, Parse parse) {
  // An unset variable and an empty one both lead to the built-in copy.
  if (const char* dir = std::getenv("AISLE_CONTENT_DIR"); dir && *dir) {
    std::filesystem::path path = std::filesystem::path(dir) / file;
    Loaded<std::string> text = ReadTextFile(path);
    if (text) {
      Loaded<T> loaded = parse(*text.value, path.string());
      if (loaded) {
        engine::Log("Content: " + path.string());
        return std::move(*loaded.value);
      }
      engine::LogError("Content refused, using the built-in copy: " + loaded.error);
    } else {
      engine::LogError("Content refused, using the built-in copy: " + text.error);
    }
  }
  // Reached when no folder is named and also after either refusal logged above. The path given
  // here only labels error messages; the text comes from the program itself.
  Loaded<T> loaded = parse(builtin, std::string("content/data/") + file);
  if (!loaded) {
    // Only a broken build gets here: the content tests parse these copies.
    engine::LogError("Built-in content is broken: " + loaded.error);
    // A default-built value lets the game go on with empty data: a Catalog then has no categories,
    // and its Find returns null for any name.
    return T{};
  }
  return std::move(*loaded.value);
}

}  // namespace

const GameData& Data() {
  // Runs once, on the first call; the language makes other threads wait until it is done. Later
  // changes to the files or the variable are not seen until the program restarts.
  static const GameData data = [] {
    GameData d;
    d.catalog = LoadOne<Catalog>("catalog.json", BuiltinCatalogJson(), ParseCatalog);
    d.customers = LoadOne<Customers>("customers.json", BuiltinCustomersJson(), ParseCustomers);
    d.store = LoadOne<StoreLayout>("store.json", BuiltinStoreJson(), ParseStoreLayout);
    d.ads = LoadOne<engine::AdsConfig>(
        "ads.json", BuiltinAdsJson(), [](std::string_view text, const std::string& where) {
          // Converts the ads parser's own result type into a Loaded, as LoadOne expects. The
          // parser is not given the path, so it is put in front of the error here, and only on
          // failure.
          engine::AdsConfigResult parsed = engine::ParseAdsConfig(text);
          return Loaded<engine::AdsConfig>{parsed.config,
                                           parsed.config ? "" : where + ": " + parsed.error};
        });
    return d;
  }();
  return data;
}

}  // namespace aisle::content
