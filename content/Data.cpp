#include "content/Data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <glm/geometric.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/templates/Templates.h"
#include "engine/core/Log.h"

namespace aisle::content {

using nlohmann::json;

namespace {

// Thrown inside a parse only; the public functions turn it into a message.
struct DataError {
  std::string message;
};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Walks a document and says where it is when something is wrong:
// `file: categories[2] "Drinks" > items[1] "Cola": field "price": ...`.
class Reader {
 public:
  explicit Reader(std::string fileName) : file_(std::move(fileName)) {}

  [[noreturn]] void Fail(std::string_view field, std::string_view problem) const {
    std::string where = file_ + ":";
    if (!path_.empty()) {
      where += " ";
      for (size_t i = 0; i < path_.size(); ++i) {
        if (i) where += " > ";
        where += path_[i];
      }
      where += ":";
    }
    if (!field.empty()) where += " field " + Quote(field) + ":";
    throw DataError{where + " " + std::string(problem)};
  }

  // Scopes an entry for the messages of everything read inside it.
  class Entry {
   public:
    Entry(Reader& reader, std::string label) : reader_(reader) {
      reader_.path_.push_back(std::move(label));
    }
    ~Entry() { reader_.path_.pop_back(); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    // Names the entry once its name is known.
    void Name(std::string_view name) { reader_.path_.back() += " " + Quote(name); }

   private:
    Reader& reader_;
  };

  const json& Member(const json& object, std::string_view field) const {
    if (!object.is_object()) Fail("", "must be an object");
    auto it = object.find(field);
    if (it == object.end()) Fail(field, "is missing");
    return *it;
  }
  bool Has(const json& object, std::string_view field) const {
    return object.is_object() && object.contains(field);
  }

  std::string String(const json& object, std::string_view field) const {
    const json& v = Member(object, field);
    if (!v.is_string()) Fail(field, "must be a text");
    return v.get<std::string>();
  }
  std::string NonEmpty(const json& object, std::string_view field) const {
    std::string s = String(object, field);
    if (s.empty()) Fail(field, "must not be empty");
    return s;
  }
  // A name that is saved in records or used as a key.
  std::string Name(const json& object, std::string_view field) const {
    std::string s = String(object, field);
    if (s.empty()) Fail(field, "must not be empty");
    if (s.find('/') != std::string::npos) Fail(field, Quote(s) + " must not contain \"/\"");
    if (s.find_first_of("\r\n") != std::string::npos) {
      Fail(field, "must not contain a line break");
    }
    if (s.front() == ' ' || s.back() == ' ') {
      Fail(field, Quote(s) + " must not start or end with a space");
    }
    return s;
  }
  float Number(const json& object, std::string_view field) const {
    const json& v = Member(object, field);
    if (!v.is_number()) Fail(field, "must be a number");
    return Float(v, field);
  }
  // A number as the float the game keeps. Beyond a float's range it would
  // turn infinite (or be undefined), so it is refused here.
  float Float(const json& v, std::string_view field) const {
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
      Fail(field, "must be a finite number, got " + FormatDouble(d));
    }
    return static_cast<float>(d);
  }
  float Number(const json& object, std::string_view field, float fallback) const {
    return Has(object, field) ? Number(object, field) : fallback;
  }
  float Range(const json& object, std::string_view field, float lo, float hi) const {
    float v = Number(object, field);
    if (v < lo || v > hi) {
      Fail(field, Format(v) + " is out of range " + Format(lo) + " to " + Format(hi));
    }
    return v;
  }
  int Integer(const json& object, std::string_view field) const {
    const json& v = Member(object, field);
    if (!v.is_number_integer() &&
        !(v.is_number_float() && std::floor(v.get<double>()) == v.get<double>())) {
      Fail(field, "must be a whole number");
    }
    double d = v.get<double>();
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
      Fail(field, FormatDouble(d) + " is out of range");
    }
    return static_cast<int>(d);
  }
  int IntegerRange(const json& object, std::string_view field, int lo, int hi) const {
    int v = Integer(object, field);
    if (v < lo || v > hi) {
      Fail(field, std::to_string(v) + " is out of range " + std::to_string(lo) + " to " +
                      std::to_string(hi));
    }
    return v;
  }
  bool Flag(const json& object, std::string_view field, bool fallback) const {
    if (!Has(object, field)) return fallback;
    const json& v = object.at(field);
    if (!v.is_boolean()) Fail(field, "must be true or false");
    return v.get<bool>();
  }
  const json& Array(const json& object, std::string_view field, bool nonEmpty = true) const {
    const json& v = Member(object, field);
    if (!v.is_array()) Fail(field, "must be a list");
    if (nonEmpty && v.empty()) Fail(field, "must not be empty");
    return v;
  }
  const json& Object(const json& object, std::string_view field) const {
    const json& v = Member(object, field);
    if (!v.is_object()) Fail(field, "must be an object");
    return v;
  }

  glm::vec2 Vec2(const json& v, std::string_view field) const {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      Fail(field, "must be a list of 2 numbers");
    }
    return {Float(v[0], field), Float(v[1], field)};
  }
  glm::vec3 Vec3(const json& v, std::string_view field) const {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number()) {
      Fail(field, "must be a list of 3 numbers");
    }
    return {Float(v[0], field), Float(v[1], field), Float(v[2], field)};
  }
  glm::vec2 Vec2Of(const json& object, std::string_view field) const {
    return Vec2(Member(object, field), field);
  }
  glm::vec3 Vec3Of(const json& object, std::string_view field) const {
    return Vec3(Member(object, field), field);
  }
  glm::vec3 Vec3Or(const json& object, std::string_view field, glm::vec3 fallback) const {
    return Has(object, field) ? Vec3(object.at(field), field) : fallback;
  }
  glm::vec3 Size(const json& object, std::string_view field) const {
    glm::vec3 s = Vec3(Member(object, field), field);
    if (s.x <= 0 || s.y <= 0 || s.z <= 0) Fail(field, "every size must be greater than 0");
    return s;
  }
  std::vector<glm::vec3> Points(const json& object, std::string_view field) const {
    std::vector<glm::vec3> out;
    for (const json& p : Array(object, field)) out.push_back(Vec3(p, field));
    return out;
  }

  glm::vec4 Color(const json& object, std::string_view field) const {
    return ParseColor(Member(object, field), field);
  }
  glm::vec4 ParseColor(const json& v, std::string_view field) const {
    if (!v.is_string()) Fail(field, "must be a colour text such as \"#RRGGBB\"");
    std::string s = v.get<std::string>();
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(c); });
    if (!ok) Fail(field, Quote(s) + " is not a colour of the form #RRGGBB or #RRGGBBAA");
    auto byte = [&](size_t i) {
      return static_cast<float>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
  }

  engine::MeshShape Shape(const json& object, std::string_view field) const {
    std::string s = String(object, field);
    static const std::pair<const char*, engine::MeshShape> kShapes[] = {
        {"Box", engine::MeshShape::Box},       {"Cylinder", engine::MeshShape::Cylinder},
        {"Sphere", engine::MeshShape::Sphere}, {"Capsule", engine::MeshShape::Capsule},
        {"Quad", engine::MeshShape::Quad},     {"Plane", engine::MeshShape::Plane}};
    for (const auto& [name, shape] : kShapes) {
      if (s == name) return shape;
    }
    Fail(field, Quote(s) + " is not a shape (Box, Cylinder, Sphere, Capsule, Quad or Plane)");
  }

  std::string OneOf(const json& object, std::string_view field,
                    std::initializer_list<std::string_view> choices) const {
    std::string s = String(object, field);
    std::string list;
    for (std::string_view c : choices) {
      if (s == c) return s;
      if (!list.empty()) list += ", ";
      list += std::string(c);
    }
    Fail(field, Quote(s) + " is not one of " + list);
  }

  static std::string Format(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
  }
  static std::string FormatDouble(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  }

 private:
  std::string file_;
  std::vector<std::string> path_;
};

json ParseJson(std::string_view text, const std::string& fileName) {
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    throw DataError{fileName + ": not valid JSON: " + e.what()};
  }
}

template <class T, class Fn>
Loaded<T> Guard(Fn&& fn) {
  Loaded<T> out;
  try {
    out.value = fn();
  } catch (const DataError& e) {
    out.error = e.message;
  } catch (const json::exception& e) {
    out.error = e.what();
  }
  return out;
}

// Names that must not be shared, with a message naming both uses.
class UniqueNames {
 public:
  UniqueNames(Reader& reader, std::string what) : reader_(reader), what_(std::move(what)) {}
  void Add(const std::string& name, std::string_view field) {
    if (!seen_.insert(name).second) {
      reader_.Fail(field, Quote(name) + " is used by another " + what_);
    }
  }

 private:
  Reader& reader_;
  std::string what_;
  std::set<std::string> seen_;
};

ModelPart ReadPart(Reader& r, const json& part) {
  ModelPart p;
  p.shape = r.Shape(part, "shape");
  p.size = r.Size(part, "size");
  p.at = r.Vec3Or(part, "at", glm::vec3(0));
  p.rotate = r.Vec3Or(part, "rotate", glm::vec3(0));
  p.color = r.Color(part, "color");
  return p;
}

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
      r.Fail("model", Quote(u.model) + " must contain \"shelf\", \"fridge\" or \"freezer\"");
    }
    if (lower.find(u.kind) == std::string::npos) {
      r.Fail("model", Quote(u.model) + " must contain the word of its kind " + Quote(u.kind));
    }
  } else if (u.rows != 0) {
    r.Fail("rows", "decor holds no goods: rows must be 0");
  }
  return u;
}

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
  UniqueNames items(r, "catalog entry"), icons(r, "entry as its icon"), models(r, "name or model"),
      buttons(r, "category as its button"), customs(r, "customisation");
  const json& categories = r.Array(doc, "categories");
  for (size_t ci = 0; ci < categories.size(); ++ci) {
    Reader::Entry entry(r, "categories[" + std::to_string(ci) + "]");
    const json& c = categories[ci];
    Category cat;
    cat.name = r.Name(c, "name");
    entry.Name(cat.name);
    cat.button = r.Name(c, "button");
    buttons.Add(cat.button, "button");
    cat.color = r.Has(c, "color") ? r.Color(c, "color") : glm::vec4(0.3f, 0.3f, 0.3f, 1);
    cat.furniture = r.Flag(c, "furniture", false);
    const json& list = r.Array(c, "items");
    for (size_t ii = 0; ii < list.size(); ++ii) {
      Reader::Entry itemEntry(r, "items[" + std::to_string(ii) + "]");
      if (list[ii].is_object() && list[ii].contains("name") && list[ii]["name"].is_string()) {
        itemEntry.Name(list[ii]["name"].get<std::string>());
      }
      CatalogItem it = ReadItem(r, list[ii], cat.furniture);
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
                 Quote(fixed) + " is the name of one of the game's own templates");
        }
      }
      models.Add(it.modelName(), it.unit ? "model" : "name");
      // A furniture ghost is a template too, under the model's name + "Ghost".
      if (it.unit) models.Add(GhostName(it.unit->model), "model");
      cat.items.push_back(std::move(it));
    }
    catalog.categories.push_back(std::move(cat));
  }
  if (r.Has(doc, "customisations")) {
    const json& list = r.Array(doc, "customisations", false);
    for (size_t i = 0; i < list.size(); ++i) {
      Reader::Entry entry(r, "customisations[" + std::to_string(i) + "]");
      const json& c = list[i];
      Customisation cu;
      cu.name = r.Name(c, "name");
      entry.Name(cu.name);
      customs.Add(cu.name, "name");
      cu.title = r.NonEmpty(c, "title");
      cu.description = r.NonEmpty(c, "description");
      cu.price = r.Number(c, "price");
      if (cu.price < 0) r.Fail("price", "must not be negative, got " + Reader::Format(cu.price));
      cu.level = r.IntegerRange(c, "level", kMinLevel, kMaxLevel);
      cu.action = r.OneOf(c, "action", {"colorize", "expandOne", "expandTwo"});
      catalog.customisations.push_back(std::move(cu));
    }
  }
  return catalog;
}

Customers ReadCustomers(Reader& r, const json& doc) {
  Customers out;
  UniqueNames names(r, "look");
  const json& looks = r.Array(doc, "looks");
  for (size_t i = 0; i < looks.size(); ++i) {
    Reader::Entry entry(r, "looks[" + std::to_string(i) + "]");
    const json& l = looks[i];
    CustomerLook look;
    look.name = r.Name(l, "name");
    entry.Name(look.name);
    names.Add(look.name, "name");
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
  }
  return out;
}

Rect ReadRect(Reader& r, const json& object, std::string_view field) {
  const json& v = r.Member(object, field);
  if (!v.is_array() || v.size() != 4 ||
      !std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); })) {
    r.Fail(field, "must be a list of 4 numbers [xMin, zMin, xMax, zMax]");
  }
  Rect rect{r.Float(v[0], field), r.Float(v[1], field), r.Float(v[2], field), r.Float(v[3], field)};
  if (rect.xMax <= rect.xMin || rect.zMax <= rect.zMin) {
    r.Fail(field, "must have xMax above xMin and zMax above zMin");
  }
  return rect;
}

NamedRect ReadNamedRect(Reader& r, const json& object) {
  return {r.Name(object, "name"), ReadRect(r, object, "rect")};
}

Volume ReadVolume(Reader& r, const json& parent, std::string_view field) {
  Reader::Entry entry(r, std::string(field));
  const json& v = r.Object(parent, field);
  return {r.Vec3Of(v, "at"), r.Size(v, "size")};
}

Pose ReadPose(Reader& r, const json& parent, std::string_view field) {
  Reader::Entry entry(r, std::string(field));
  const json& v = r.Object(parent, field);
  Pose p;
  p.at = r.Vec3Of(v, "at");
  if (r.Has(v, "rotation")) p.rotation = r.Vec3Of(v, "rotation");
  if (r.Has(v, "yaw")) p.rotation = {0, r.Number(v, "yaw"), 0};
  return p;
}

Block ReadBlock(Reader& r, const json& parent, std::string_view field) {
  Reader::Entry entry(r, std::string(field));
  const json& v = r.Object(parent, field);
  Block b;
  b.name = r.Name(v, "name");
  b.at = r.Vec3Of(v, "at");
  b.size = r.Size(v, "size");
  b.yaw = r.Number(v, "yaw", 0);
  return b;
}

EmployeeLook ReadEmployeeLook(Reader& r, const json& v) {
  Reader::Entry entry(r, "look");
  EmployeeLook l;
  l.skin = r.Color(v, "skin");
  l.hair = r.Color(v, "hair");
  l.shirt = r.Color(v, "shirt");
  l.trousers = r.Color(v, "trousers");
  l.shoes = r.Color(v, "shoes");
  l.height = r.Range(v, "height", 1.2f, 2.2f);
  return l;
}

// Every palette name the scene builders ask for.
constexpr const char* kPaletteNames[] = {
    "floor", "floorTile", "wall",       "wallOutside", "skirting",  "ceiling",  "glass",
    "frame", "door",      "doorGlass",  "sidewalk",    "road",      "roadLine", "grass",
    "curb",  "counter",   "counterTop", "desk",        "metal",     "screen",   "trash",
    "lid",   "blocker",   "sign",       "signText",    "lightPanel"};

StoreLayout ReadStore(Reader& r, const json& doc) {
  StoreLayout s;
  {
    Reader::Entry entry(r, "palette");
    const json& palette = r.Object(doc, "palette");
    for (auto it = palette.begin(); it != palette.end(); ++it) {
      s.palette[it.key()] = r.ParseColor(it.value(), it.key());
    }
    for (const char* name : kPaletteNames) {
      if (!s.palette.count(name)) r.Fail(name, "is missing");
    }
  }
  {
    Reader::Entry entry(r, "storeColor");
    const json& c = r.Object(doc, "storeColor");
    s.storeColor = {r.Range(c, "r", 0, 1), r.Range(c, "g", 0, 1), r.Range(c, "b", 0, 1)};
  }
  {
    Reader::Entry entry(r, "ghostColors");
    const json& g = r.Object(doc, "ghostColors");
    s.ghostNormal = r.Color(g, "normal");
    s.ghostWrong = r.Color(g, "wrong");
  }
  UniqueNames names(r, "object of the store");
  std::set<std::string> doorNames;
  {
    Reader::Entry entry(r, "building");
    const json& b = r.Object(doc, "building");
    s.wallHeight = r.Range(b, "wallHeight", 2.2f, 6);
    s.wallThickness = r.Range(b, "wallThickness", 0.05f, 1);
    s.ceilingHeight = r.Range(b, "ceilingHeight", 2.2f, 6);
    const json& floors = r.Array(b, "floors");
    for (size_t i = 0; i < floors.size(); ++i) {
      Reader::Entry e(r, "floors[" + std::to_string(i) + "]");
      s.floors.push_back(ReadNamedRect(r, floors[i]));
      names.Add(s.floors.back().name, "name");
    }
    const json& walls = r.Array(b, "walls");
    for (size_t i = 0; i < walls.size(); ++i) {
      Reader::Entry e(r, "walls[" + std::to_string(i) + "]");
      const json& w = walls[i];
      WallSegment seg;
      seg.name = r.Name(w, "name");
      e.Name(seg.name);
      names.Add(seg.name, "name");
      // Furniture placement refuses overlaps by this word in the name.
      if (Lower(seg.name).find("wall") == std::string::npos) {
        r.Fail("name", Quote(seg.name) + " must contain \"wall\"");
      }
      seg.from = r.Vec2Of(w, "from");
      seg.to = r.Vec2Of(w, "to");
      float length = glm::length(seg.to - seg.from);
      if (length <= 0.01f) r.Fail("to", "the wall has no length");
      seg.outside = r.Flag(w, "outside", false);
      seg.accent = r.Flag(w, "accent", false);
      if (r.Has(w, "openings")) {
        const json& ops = r.Array(w, "openings", false);
        float last = 0;
        for (size_t oi = 0; oi < ops.size(); ++oi) {
          Reader::Entry oe(r, "openings[" + std::to_string(oi) + "]");
          const json& o = ops[oi];
          Opening op;
          op.kind = r.OneOf(o, "kind", {"window", "door", "expansion"});
          op.name = r.Name(o, "name");
          oe.Name(op.name);
          names.Add(op.name, "name");
          op.from = r.Number(o, "from");
          op.to = r.Number(o, "to");
          if (op.from < last || op.to <= op.from || op.to > length) {
            r.Fail("to", "openings must lie on the wall, in order, without overlapping");
          }
          last = op.to;
          op.bottom = op.kind == "window" ? r.Number(o, "bottom") : 0;
          op.top = r.Number(o, "top");
          if (op.top <= op.bottom || op.top > s.wallHeight) {
            r.Fail("top", "must lie above the bottom and below the top of the wall");
          }
          if (op.kind == "door") {
            if (Lower(op.name).rfind("door", 0) != 0) {
              r.Fail("name", Quote(op.name) + " must start with \"door\"");
            }
            doorNames.insert(op.name);
          }
          seg.openings.push_back(op);
        }
      }
      s.walls.push_back(std::move(seg));
    }
    if (r.Has(b, "signs")) {
      const json& signs = r.Array(b, "signs", false);
      for (size_t i = 0; i < signs.size(); ++i) {
        Reader::Entry e(r, "signs[" + std::to_string(i) + "]");
        const json& g = signs[i];
        Sign sign;
        sign.name = r.Name(g, "name");
        e.Name(sign.name);
        names.Add(sign.name, "name");
        sign.text = r.NonEmpty(g, "text");
        sign.at = r.Vec3Of(g, "at");
        sign.size = r.Vec2Of(g, "size");
        sign.yaw = r.Number(g, "yaw", 0);
        sign.colored = r.Flag(g, "colored", false);
        s.signs.push_back(std::move(sign));
      }
    }
  }
  {
    Reader::Entry entry(r, "doors");
    const json& doors = r.Object(doc, "doors");
    for (auto it = doors.begin(); it != doors.end(); ++it) {
      Reader::Entry e(r, Quote(it.key()));
      if (!doorNames.count(it.key())) r.Fail("", "no wall has a door opening of this name");
      DoorStyle d;
      d.hingeAtStart = r.OneOf(it.value(), "hingeSide", {"start", "end"}) == "start";
      d.thickness = r.Range(it.value(), "thickness", 0.02f, 0.3f);
      d.closeStatus = r.Flag(it.value(), "closeStatus", false);
      s.doors[it.key()] = d;
    }
    for (const std::string& name : doorNames) {
      if (!s.doors.count(name)) r.Fail(name, "the door opening has no door entry");
    }
  }
  {
    Reader::Entry entry(r, "lights");
    const json& l = r.Object(doc, "lights");
    {
      Reader::Entry e(r, "sun");
      const json& sun = r.Object(l, "sun");
      s.sunRotation = r.Vec3Of(sun, "rotation");
      s.sunColor = r.Color(sun, "color");
      s.sunIntensity = r.Range(sun, "intensity", 0, 4);
    }
    s.ambient = r.Color(l, "ambient");
    const json& groups = r.Array(l, "ceiling");
    for (size_t i = 0; i < groups.size(); ++i) {
      Reader::Entry e(r, "ceiling[" + std::to_string(i) + "]");
      const json& g = groups[i];
      LightGroup lg;
      lg.room = r.Name(g, "room");
      for (const json& p : r.Array(g, "at")) lg.at.push_back(r.Vec2(p, "at"));
      lg.range = r.Range(g, "range", 0.5f, 50);
      lg.intensity = r.Range(g, "intensity", 0, 4);
      lg.color = r.Color(g, "color");
      s.ceilingLights.push_back(std::move(lg));
    }
  }
  s.desk = ReadBlock(r, doc, "desk");
  s.computer = ReadBlock(r, doc, "computer");
  if (s.computer.name.rfind("InteractComputer", 0) != 0) {
    Reader::Entry e(r, "computer");
    r.Fail("name", Quote(s.computer.name) + " must start with \"InteractComputer\"");
  }
  {
    Reader::Entry entry(r, "checkout");
    const json& c = r.Object(doc, "checkout");
    auto& k = s.checkout;
    k.counter = ReadBlock(r, c, "counter");
    k.flyOut = r.Vec3Of(c, "flyOut");
    k.offset = r.Vec3Of(c, "offset");
    k.facePosition = r.Vec3Of(c, "facePosition");
    k.slots = r.Points(c, "slots");
    k.endSlots = r.Points(c, "endSlots");
    k.scanner = ReadVolume(r, c, "scanner");
    k.display = ReadPose(r, c, "display");
    {
      Reader::Entry e(r, "display");
      const json& d = r.Object(c, "display");
      k.displaySize = r.Vec2Of(d, "size");
      k.displayRows = r.IntegerRange(d, "rows", 1, 20);
    }
    k.terminal = ReadPose(r, c, "terminal");
    k.cameraReference = ReadPose(r, c, "cameraReference");
    k.cashierTrigger = ReadVolume(r, c, "cashierTrigger");
    k.scanTrigger = ReadVolume(r, c, "scanTrigger");
    k.queueAnchor = ReadPose(r, c, "queueAnchor");
    k.targetOutCash = r.Vec3Of(c, "targetOutCash");
    k.lookPointCash = r.Vec3Of(c, "lookPointCash");
  }
  {
    Reader::Entry entry(r, "employeeCashier");
    const json& c = r.Object(doc, "employeeCashier");
    auto& k = s.employeeCashier;
    k.counter = ReadBlock(r, c, "counter");
    {
      Reader::Entry e(r, "employee");
      const json& emp = r.Object(c, "employee");
      k.employeeName = r.Name(emp, "name");
      k.employee.at = r.Vec3Of(emp, "at");
      k.employee.rotation = {0, r.Number(emp, "yaw", 0), 0};
      k.look = ReadEmployeeLook(r, r.Object(emp, "look"));
    }
    k.slots = r.Points(c, "slots");
    k.arrivePoint = ReadPose(r, c, "arrivePoint");
  }
  {
    Reader::Entry entry(r, "trash");
    const json& t = r.Object(doc, "trash");
    s.trash.bin.name = r.Name(t, "name");
    s.trash.bin.at = r.Vec3Of(t, "at");
    s.trash.bin.size = r.Size(t, "size");
    s.trash.bin.yaw = r.Number(t, "yaw", 0);
    s.trash.lids = r.IntegerRange(t, "lids", 1, 4);
    s.trash.triggerTrash = ReadVolume(r, t, "triggerTrash");
    s.trash.boxDestroyer = ReadVolume(r, t, "boxDestroyer");
  }
  {
    Reader::Entry entry(r, "deliveries");
    const json& d = r.Object(doc, "deliveries");
    s.smallBoxPoints = r.Points(d, "small");
    s.bigBoxPoints = r.Points(d, "big");
    s.insidePoints = r.Points(d, "inside");
  }
  {
    Reader::Entry entry(r, "street");
    const json& st = r.Object(doc, "street");
    auto& k = s.street;
    {
      Reader::Entry e(r, "sidewalk");
      k.sidewalk = ReadNamedRect(r, r.Object(st, "sidewalk"));
    }
    {
      Reader::Entry e(r, "road");
      const json& road = r.Object(st, "road");
      k.road = ReadNamedRect(r, road);
      if (Lower(k.road.name).find("road") == std::string::npos) {
        r.Fail("name", Quote(k.road.name) + " must contain \"road\"");
      }
      if (r.Has(road, "lines")) {
        for (const json& z : r.Array(road, "lines", false)) {
          if (!z.is_number()) r.Fail("lines", "must be a list of numbers");
          k.roadLines.push_back(r.Float(z, "lines"));
        }
      }
    }
    {
      Reader::Entry e(r, "farSidewalk");
      k.farSidewalk = ReadNamedRect(r, r.Object(st, "farSidewalk"));
    }
    if (r.Has(st, "grass")) {
      const json& g = r.Array(st, "grass", false);
      for (size_t i = 0; i < g.size(); ++i) {
        Reader::Entry e(r, "grass[" + std::to_string(i) + "]");
        k.grass.push_back(ReadNamedRect(r, g[i]));
      }
    }
    k.spawnPoints = r.Points(st, "spawnPoints");
    k.waypoints = r.Points(st, "waypoints");
    k.lookAtIdle = r.Vec3Of(st, "lookAtIdle");
    k.basketPick = ReadVolume(r, st, "basketPick");
    const json& routes = r.Array(st, "carRoutes");
    for (size_t i = 0; i < routes.size(); ++i) {
      Reader::Entry e(r, "carRoutes[" + std::to_string(i) + "]");
      std::vector<glm::vec3> route;
      if (!routes[i].is_array() || routes[i].size() < 2)
        r.Fail("", "a route needs at least 2 points");
      for (const json& p : routes[i]) route.push_back(r.Vec3(p, "point"));
      k.carRoutes.push_back(std::move(route));
    }
    const json& cars = r.Array(st, "cars", false);
    for (size_t i = 0; i < cars.size(); ++i) {
      Reader::Entry e(r, "cars[" + std::to_string(i) + "]");
      const json& c = cars[i];
      CarSpec car;
      car.name = r.Name(c, "name");
      e.Name(car.name);
      names.Add(car.name, "name");
      car.color = r.Color(c, "color");
      car.route = r.IntegerRange(c, "route", 0, static_cast<int>(k.carRoutes.size()) - 1);
      car.start =
          r.IntegerRange(c, "start", 0, static_cast<int>(k.carRoutes[car.route].size()) - 1);
      car.speed = r.Range(c, "speed", 0.1f, 30);
      car.turnSpeed = r.Range(c, "turnSpeed", 0.1f, 720);
      k.cars.push_back(std::move(car));
    }
    if (r.Has(st, "trees")) {
      for (const json& t : r.Array(st, "trees", false)) k.trees.push_back(r.Vec2(t, "trees"));
    }
  }
  {
    Reader::Entry entry(r, "player");
    const json& p = r.Object(doc, "player");
    s.player.name = r.Name(p, "name");
    s.player.at = r.Vec3Of(p, "at");
    s.player.yaw = r.Number(p, "yaw", 0);
    s.player.radius = r.Range(p, "radius", 0.1f, 1);
    s.player.height = r.Range(p, "height", 1, 2.5f);
    s.player.eyeHeight = r.Range(p, "eyeHeight", 0.5f, 2.5f);
    s.player.holder = r.Vec3Of(p, "holder");
  }
  {
    Reader::Entry entry(r, "cutscene");
    const json& c = r.Object(doc, "cutscene");
    s.cutscene.from = r.Vec3Of(c, "from");
    s.cutscene.to = r.Vec3Of(c, "to");
    s.cutscene.lookAt = r.Vec3Of(c, "lookAt");
    s.cutscene.seconds = r.Range(c, "seconds", 0.5f, 60);
  }
  return s;
}

}  // namespace

bool IsRecordSafeName(std::string_view name) {
  return !name.empty() && name.find_first_of("/\r\n") == std::string_view::npos;
}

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
  return it == palette.end() ? glm::vec4(1, 0, 1, 1) : it->second;
}

Loaded<Catalog> ParseCatalog(std::string_view text, std::string_view fileName) {
  return Guard<Catalog>([&] {
    Reader r{std::string(fileName)};
    return ReadCatalog(r, ParseJson(text, std::string(fileName)));
  });
}

Loaded<Customers> ParseCustomers(std::string_view text, std::string_view fileName) {
  return Guard<Customers>([&] {
    Reader r{std::string(fileName)};
    return ReadCustomers(r, ParseJson(text, std::string(fileName)));
  });
}

Loaded<StoreLayout> ParseStoreLayout(std::string_view text, std::string_view fileName) {
  return Guard<StoreLayout>([&] {
    Reader r{std::string(fileName)};
    return ReadStore(r, ParseJson(text, std::string(fileName)));
  });
}

Loaded<std::string> ReadTextFile(const std::filesystem::path& path) {
  Loaded<std::string> out;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out.error = path.string() + ": cannot be read";
    return out;
  }
  std::ostringstream text;
  text << in.rdbuf();
  out.value = text.str();
  return out;
}

namespace {

// The designer's copy when AISLE_CONTENT_DIR names one that reads and checks
// cleanly; otherwise the built-in copy, which the content tests keep valid.
template <class T, class Parse>
T LoadOne(const char* file, std::string_view builtin, Parse parse) {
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
  Loaded<T> loaded = parse(builtin, std::string("content/data/") + file);
  if (!loaded) {
    // Only a broken build gets here: the content tests parse these copies.
    engine::LogError("Built-in content is broken: " + loaded.error);
    return T{};
  }
  return std::move(*loaded.value);
}

}  // namespace

const GameData& Data() {
  static const GameData data = [] {
    GameData d;
    d.catalog = LoadOne<Catalog>("catalog.json", BuiltinCatalogJson(), ParseCatalog);
    d.customers = LoadOne<Customers>("customers.json", BuiltinCustomersJson(), ParseCustomers);
    d.store = LoadOne<StoreLayout>("store.json", BuiltinStoreJson(), ParseStoreLayout);
    return d;
  }();
  return data;
}

}  // namespace aisle::content
