#pragma once
// The loader's reader, shared by the .cpp files that read content/data: it
// walks a JSON document and, when something is wrong, throws one message
// that names the file, the entry and the field. Private to the loader (it
// brings in nlohmann-json): include it from .cpp files only.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "content/Data.h"
#include "engine/core/Log.h"

namespace aisle::content::data {

using nlohmann::json;

// Thrown inside a parse only; the public functions turn it into a message.
struct DataError {
  std::string message;
};

inline std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

using engine::Quoted;

// A store is a few dozen units across. Coordinates and sizes far past that
// are a slip of the designer's (a missing decimal point) and would make the
// walkable mesh of the whole span.
inline constexpr float kMaxCoordinate = 1000;

// The first character a name must not hold, as its code point: controls
// (C0, DEL, C1), line separators, bidirectional overrides, embeddings,
// isolates and marks, and zero-width characters. They break log lines and
// records, or make two names look alike. The text is valid UTF-8 (the JSON
// reader checks it).
inline std::optional<uint32_t> HiddenCharacter(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += static_cast<size_t>(length);
    const bool hidden = code < 0x20 || (code >= 0x7F && code <= 0x9F) ||
                        (code >= 0x200B && code <= 0x200F) ||  // zero-width, LRM, RLM
                        code == 0x2028 || code == 0x2029 ||    // line and paragraph separators
                        (code >= 0x202A && code <= 0x202E) ||  // embeddings and overrides
                        (code >= 0x2060 && code <= 0x2064) ||  // word joiner, invisible operators
                        (code >= 0x2066 && code <= 0x2069) ||  // isolates
                        code == 0x061C || code == 0xFEFF;      // Arabic letter mark, BOM
    if (hidden) return code;
  }
  return std::nullopt;
}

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
    if (!field.empty()) where += " field " + Quoted(field) + ":";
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
    void Name(std::string_view name) { reader_.path_.back() += " " + Quoted(name); }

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
    if (s.find('/') != std::string::npos) Fail(field, Quoted(s) + " must not contain \"/\"");
    if (s.find_first_of("\r\n") != std::string::npos) {
      Fail(field, Quoted(s) + " must not contain a line break");
    }
    if (std::optional<uint32_t> hidden = HiddenCharacter(s)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", *hidden);
      Fail(field, Quoted(s) + " must not contain the control or invisible character " + code);
    }
    if (s.front() == ' ' || s.back() == ' ') {
      Fail(field, Quoted(s) + " must not start or end with a space");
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
  // A number that stands for a place or a length in the store.
  float Coordinate(const json& v, std::string_view field) const {
    const float f = Float(v, field);
    if (std::fabs(f) > kMaxCoordinate) {
      Fail(field, Format(f) + " is out of range " + Format(-kMaxCoordinate) + " to " +
                      Format(kMaxCoordinate) + " (a store is not that large)");
    }
    return f;
  }
  float CoordinateOf(const json& object, std::string_view field) const {
    const json& v = Member(object, field);
    if (!v.is_number()) Fail(field, "must be a number");
    return Coordinate(v, field);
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

  // Reads the object `field` of `parent` with `read(object)`, messages
  // naming it.
  template <class Fn>
  void Section(const json& parent, std::string_view field, Fn&& read) {
    Entry entry(*this, std::string(field));
    read(Object(parent, field));
  }
  // Reads every entry of the list `field` with `read(entry, scope)`, each
  // entry's messages naming it as "field[i]" (and its name once the reader
  // gives it with `scope.Name`). An absent list reads as empty when it is
  // optional; a present one may then be empty too.
  template <class Fn>
  void Each(const json& parent, std::string_view field, Fn&& read) {
    EachIn(Array(parent, field), field, read);
  }
  template <class Fn>
  void EachOptional(const json& parent, std::string_view field, Fn&& read) {
    if (Has(parent, field)) EachIn(Array(parent, field, false), field, read);
  }
  // The same over a list already fetched as `field`.
  template <class Fn>
  void EachIn(const json& list, std::string_view field, Fn&& read) {
    for (size_t i = 0; i < list.size(); ++i) {
      Entry entry(*this, std::string(field) + "[" + std::to_string(i) + "]");
      read(list[i], entry);
    }
  }

  // Places and sizes: each number within the store's bounds.
  glm::vec2 Vec2(const json& v, std::string_view field) const {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      Fail(field, "must be a list of 2 numbers");
    }
    return {Coordinate(v[0], field), Coordinate(v[1], field)};
  }
  glm::vec3 Vec3(const json& v, std::string_view field) const {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number()) {
      Fail(field, "must be a list of 3 numbers");
    }
    return {Coordinate(v[0], field), Coordinate(v[1], field), Coordinate(v[2], field)};
  }
  // Euler angles in degrees: any finite numbers.
  glm::vec3 Angles(const json& v, std::string_view field) const {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number()) {
      Fail(field, "must be a list of 3 numbers");
    }
    return {Float(v[0], field), Float(v[1], field), Float(v[2], field)};
  }
  glm::vec3 AnglesOr(const json& object, std::string_view field, glm::vec3 fallback) const {
    return Has(object, field) ? Angles(object.at(field), field) : fallback;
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
    if (!ok) Fail(field, Quoted(s) + " is not a colour of the form #RRGGBB or #RRGGBBAA");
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
    Fail(field, Quoted(s) + " is not a shape (Box, Cylinder, Sphere, Capsule, Quad or Plane)");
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
    Fail(field, Quoted(s) + " is not one of " + list);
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

inline json ParseJson(std::string_view text, const std::string& fileName) {
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // Syntax errors and numbers past a double ("1e400") alike.
    throw DataError{fileName + ": not valid JSON: " + e.what()};
  }
}

template <class T, class Fn>
Loaded<T> Guard(std::string_view fileName, Fn&& fn) {
  Loaded<T> out;
  try {
    out.value = fn();
  } catch (const DataError& e) {
    out.error = e.message;
  } catch (const json::exception& e) {
    out.error = std::string(fileName) + ": " + e.what();
  }
  return out;
}

// Names that must not be shared, with a message naming both uses.
class UniqueNames {
 public:
  UniqueNames(Reader& reader, std::string what) : reader_(reader), what_(std::move(what)) {}
  void Add(const std::string& name, std::string_view field) {
    if (!seen_.insert(name).second) {
      reader_.Fail(field, Quoted(name) + " is used by another " + what_);
    }
  }

 private:
  Reader& reader_;
  std::string what_;
  std::set<std::string> seen_;
};

// The readers of the store layout (StoreData.cpp).
StoreLayout ReadStore(Reader& r, const json& doc);

}  // namespace aisle::content::data
