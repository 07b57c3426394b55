#pragma once
// The designer's data: the catalog of goods and furniture, the store layout
// and the customer looks, read from the JSON files of content/data. Every
// loader checks what it reads and refuses a bad file with one message that
// names the file, the entry and the field.

#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/LocalAdProvider.h"
#include "engine/render/MeshRenderer.h"

namespace aisle::content {

inline constexpr int kMinLevel = 1;
inline constexpr int kMaxLevel = 10;

// A value read from a file, or why it could not be.
template <class T>
struct Loaded {
  std::optional<T> value;
  std::string error;
  explicit operator bool() const { return value.has_value(); }
};

// ---- catalog ----

// One simple shape of a model, placed in the model's own units.
struct ModelPart {
  engine::MeshShape shape = engine::MeshShape::Box;
  glm::vec3 size{1};
  glm::vec3 at{0};
  glm::vec3 rotate{0};  // Euler degrees
  glm::vec4 color{1};
};

// What a furniture entry looks like and holds.
struct FurnitureUnit {
  std::string model;  // the template's object name, saved in records
  std::string kind;   // "shelf", "fridge", "freezer" or "decor"
  glm::vec3 size{1};  // width, height, depth at scale 1
  int rows = 0;
  int slotsPerRow = 0;
  glm::vec4 color{1};
  glm::vec4 trim{1};
  bool hasRacks() const { return rows > 0; }
};

struct CatalogItem {
  std::string name;
  std::string description;
  float price = 0;
  int level = 1;
  std::string icon;
  bool addToBasket = false;
  bool bigBox = false;
  bool placeInside = false;
  std::vector<ModelPart> model;       // goods
  std::optional<FurnitureUnit> unit;  // furniture
  // The object name of the template copied for each unit.
  const std::string& modelName() const { return unit ? unit->model : name; }
};

struct Category {
  std::string name;
  std::string button;  // object name of the category button
  glm::vec4 color{1};
  bool furniture = false;
  std::vector<CatalogItem> items;
};

// A purchase on the computer's customisation page.
struct Customisation {
  std::string name;  // object name, also its save key
  std::string title;
  std::string description;
  float price = 0;
  int level = 1;
  std::string action;  // "colorize", "expandOne" or "expandTwo"
  std::string icon;    // the card's picture; optional
};

struct Catalog {
  std::vector<Category> categories;
  std::vector<Customisation> customisations;

  const CatalogItem* Find(std::string_view name) const;
  std::vector<const CatalogItem*> Goods() const;
  std::vector<const CatalogItem*> Furniture() const;
};

// ---- customers ----

enum class Gender { Male = 0, Female = 1 };

struct CustomerLook {
  std::string name;
  Gender gender = Gender::Male;
  float height = 1.75f;
  float build = 1;  // width factor
  glm::vec4 skin{1}, hair{1}, shirt{1}, trousers{1}, shoes{1};
  std::string hairStyle = "short";  // "short", "long", "bun" or "bald"
};

struct Customers {
  std::vector<CustomerLook> looks;
};

// ---- store layout ----

struct Rect {
  float xMin = 0, zMin = 0, xMax = 0, zMax = 0;
};
struct NamedRect {
  std::string name;
  Rect rect;
};
struct Opening {
  std::string kind;  // "window", "door" or "expansion"
  std::string name;
  float from = 0, to = 0;  // along the wall from its start
  float bottom = 0, top = 0;
};
struct WallSegment {
  std::string name;
  glm::vec2 from{0}, to{0};  // x, z
  bool outside = false;      // faces the street or the garden
  bool accent = false;       // carries the store-colour stripe
  std::vector<Opening> openings;
};
struct Sign {
  std::string name, text;
  glm::vec3 at{0};
  glm::vec2 size{1};
  float yaw = 0;
  bool colored = false;  // painted in the store colour
  std::string on;        // an expansion opening: the sign goes when that room opens
};
struct DoorStyle {
  bool hingeAtStart = true;
  float thickness = 0.08f;
  bool closeStatus = false;  // the front door: its first child is "CloseStatus"
};
struct Pose {
  glm::vec3 at{0};
  glm::vec3 rotation{0};  // Euler degrees
};
struct Volume {
  glm::vec3 at{0};
  glm::vec3 size{1};
};
struct Block {
  std::string name;
  glm::vec3 at{0};  // floor centre
  glm::vec3 size{1};
  float yaw = 0;
};
struct LightGroup {
  std::string room;
  std::vector<glm::vec2> at;  // x, z under the ceiling
  float range = 8, intensity = 1;
  glm::vec4 color{1};
};
struct EmployeeLook {
  glm::vec4 skin{1}, hair{1}, shirt{1}, trousers{1}, shoes{1};
  float height = 1.75f;
};
struct CarSpec {
  std::string name;
  glm::vec4 color{1};
  int route = 0;
  int start = 0;
  float speed = 5;
  float turnSpeed = 2;
};

struct StoreLayout {
  std::map<std::string, glm::vec4> palette;
  glm::vec3 storeColor{0};
  glm::vec4 ghostNormal{0}, ghostWrong{0};

  float wallHeight = 3.2f, wallThickness = 0.2f, ceilingHeight = 3.2f;
  std::vector<NamedRect> floors;
  std::vector<WallSegment> walls;
  std::vector<Sign> signs;
  Volume facadeBand;  // the store-colour band above the front windows
  std::map<std::string, DoorStyle> doors;

  glm::vec3 sunRotation{50, -30, 0};
  glm::vec4 sunColor{1};
  float sunIntensity = 1;
  glm::vec4 ambient{0.5f};
  std::vector<LightGroup> ceilingLights;

  Block desk, computer;

  struct Checkout {
    Block counter;
    glm::vec3 flyOut{0}, offset{0}, facePosition{0};
    std::vector<glm::vec3> slots, endSlots;
    Volume scanner;
    Pose display;
    glm::vec2 displaySize{1};
    int displayRows = 6;
    Pose terminal, cameraReference;
    Volume cashierTrigger, scanTrigger;
    Pose queueAnchor;
    glm::vec3 targetOutCash{0}, lookPointCash{0};
    std::vector<glm::vec3> halos;  // the glows the halo sequencer lights in turn
  } checkout;

  struct EmployeeCashier {
    Block counter;
    std::string employeeName;
    Pose employee;
    EmployeeLook look;
    std::vector<glm::vec3> slots;
    Pose arrivePoint;
  } employeeCashier;

  struct Trash {
    Block bin;
    int lids = 2;
    Volume triggerTrash, boxDestroyer;
  } trash;

  std::vector<glm::vec3> smallBoxPoints, bigBoxPoints, insidePoints;

  struct Street {
    NamedRect sidewalk, road, farSidewalk;
    std::vector<float> roadLines;  // z of the dashed centre lines
    std::vector<NamedRect> grass;
    std::vector<glm::vec3> spawnPoints, waypoints;
    glm::vec3 lookAtIdle{0};
    Volume basketPick;
    Volume basketStack;  // the baskets by the door
    std::vector<std::vector<glm::vec3>> carRoutes;
    std::vector<CarSpec> cars;
    std::vector<glm::vec2> trees;
  } street;

  struct Player {
    std::string name = "Player";
    glm::vec3 at{0};
    float yaw = 0, radius = 0.35f, height = 1.8f, stepOffset = 0.3f, eyeHeight = 1.62f;
    float fieldOfView = 60, nearClip = 0.05f;
    glm::vec3 holder{0};
    Pose eraser;  // the eraser tool in the camera's space
  } player;

  struct Cutscene {
    glm::vec3 from{0}, to{0}, lookAt{0};
    float seconds = 5;
  } cutscene;
  Cutscene doorCutscene;  // the look at the front door after the first box is binned

  // The named colour of the palette (every name the builders use is checked on load).
  glm::vec4 Color(std::string_view name) const;
};

// ---- loading ----

Loaded<Catalog> ParseCatalog(std::string_view json, std::string_view fileName);
Loaded<Customers> ParseCustomers(std::string_view json, std::string_view fileName);
Loaded<StoreLayout> ParseStoreLayout(std::string_view json, std::string_view fileName);

// The text of a file, or why it could not be read.
Loaded<std::string> ReadTextFile(const std::filesystem::path& path);

// The game's data: the files of AISLE_CONTENT_DIR when that is set and they
// read and check cleanly, otherwise the copies built into the program. A
// refused file is reported in the log and replaced by the built-in one.
struct GameData {
  Catalog catalog;
  Customers customers;
  StoreLayout store;
  engine::AdsConfig ads;
};
const GameData& Data();

// The built-in copies, as the program carries them.
std::string_view BuiltinAdsJson();
std::string_view BuiltinCatalogJson();
std::string_view BuiltinCustomersJson();
std::string_view BuiltinStoreJson();

// True when the text can stand in a saved record: not empty, no "/", no line break.
bool IsRecordSafeName(std::string_view name);

}  // namespace aisle::content
