// Reads store.json: the building, its lights, counters, deliveries, street,
// player and cutscenes, one reader per area.

#include <glm/geometric.hpp>

#include "content/DataReader.h"
#include "game/core/SceneNames.h"

namespace aisle::content::data {

namespace names = ShoppingScripts::SceneNames;

namespace {

// Takes the edges in the order xMin, zMin, xMax, zMax. [0, 0, 12, 8] is an area 12 wide and 8
// deep, while [5, 0, 5, 8] fails because equal edges enclose nothing.
Rect ReadRect(Reader& r, const json& object, std::string_view field) {
  const json& v = r.Member(object, field);
  // The tests run left to right, so the elements are looked at only once v is known to be a list
  // of four, and the indexing below depends on that.
  if (!v.is_array() || v.size() != 4 ||
      !std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); })) {
    r.Fail(field, "must be a list of 4 numbers [xMin, zMin, xMax, zMax]");
  }
  Rect rect{r.Coordinate(v[0], field), r.Coordinate(v[1], field), r.Coordinate(v[2], field),
            r.Coordinate(v[3], field)};
  if (rect.xMax <= rect.xMin || rect.zMax <= rect.zMin) {
    r.Fail(field, "must have xMax above xMin and zMax above zMin");
  }
  return rect;
}

NamedRect ReadNamedRect(Reader& r, const json& object) {
  // Braces evaluate left to right, so a bad name is met before a bad rect.
  return {r.Name(object, "name"), ReadRect(r, object, "rect")};
}

Volume ReadVolume(Reader& r, const json& parent, std::string_view field) {
  Volume out;
  // The braces fill Volume by position, so "at" and "size" must stay in the order in which Volume
  // declares its members.
  r.Section(parent, field, [&](const json& v) { out = {r.Vec3Of(v, "at"), r.Size(v, "size")}; });
  return out;
}

// Both "rotation" and "yaw" may be left out, in which case the pose keeps its default rotation.
Pose ReadPose(Reader& r, const json& parent, std::string_view field) {
  Pose p;
  r.Section(parent, field, [&](const json& v) {
    p.at = r.Vec3Of(v, "at");
    if (r.Has(v, "rotation")) p.rotation = r.Angles(v.at("rotation"), "rotation");
    // Tested last, so yaw wins and replaces all three angles: a rotation of [10, 20, 0] together
    // with a yaw of 90 gives {0, 90, 0}.
    if (r.Has(v, "yaw")) p.rotation = {0, r.Number(v, "yaw"), 0};
  });
  return p;
}

Block ReadBlock(Reader& r, const json& parent, std::string_view field) {
  Block b;
  r.Section(parent, field, [&](const json& v) {
    b.name = r.Name(v, "name");
    b.at = r.Vec3Of(v, "at");
    b.size = r.Size(v, "size");
    // A block without a yaw stands unturned, at 0.
    b.yaw = r.Number(v, "yaw", 0);
  });
  return b;
}

EmployeeLook ReadEmployeeLook(Reader& r, const json& v) {
  // The caller hands over the look as a plain object, without a Section around it, so the entry is
  // opened here and lasts until the return.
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

// Serves the opening and the door cutscene alike, which differ only in the field they are read
// from.
StoreLayout::Cutscene ReadCutscene(Reader& r, const json& doc, std::string_view field) {
  StoreLayout::Cutscene out;
  r.Section(doc, field, [&](const json& c) {
    out.from = r.Vec3Of(c, "from");
    out.to = r.Vec3Of(c, "to");
    out.lookAt = r.Vec3Of(c, "lookAt");
    out.seconds = r.Range(c, "seconds", 0.5f, 60);
  });
  return out;
}

// A name from the file that the game finds by its fixed spelling.
void RequireFixedName(Reader& r, const std::string& name, const char* fixed) {
  // The comparison is exact, case included, unlike the door, wall and road name tests, which lower
  // the name first.
  if (name != fixed) {
    r.Fail("name", Quoted(name) + " must be " + Quoted(fixed) + ": the game finds it by that name");
  }
}

// Every palette name the scene builders ask for.
constexpr const char* kPaletteNames[] = {
    "floor", "floorTile", "wall",       "wallOutside", "skirting",  "ceiling",  "glass",
    "frame", "door",      "doorGlass",  "sidewalk",    "road",      "roadLine", "grass",
    "curb",  "counter",   "counterTop", "desk",        "metal",     "screen",   "trash",
    "lid",   "blocker",   "sign",       "signText",    "lightPanel"};

void ReadColors(Reader& r, const json& doc, StoreLayout& s) {
  r.Section(doc, "palette", [&](const json& palette) {
    for (auto it = palette.begin(); it != palette.end(); ++it) {
      // Names outside kPaletteNames are kept as well. The list only sets what must be there, so
      // adding a name to it makes that colour mandatory in the file.
      s.palette[it.key()] = r.ParseColor(it.value(), it.key());
    }
    for (const char* name : kPaletteNames) {
      if (!s.palette.count(name)) r.Fail(name, "is missing");
    }
  });
  r.Section(doc, "storeColor", [&](const json& c) {
    // Given as three separate numbers from 0 to 1, not as a colour value like the palette entries.
    s.storeColor = {r.Range(c, "r", 0, 1), r.Range(c, "g", 0, 1), r.Range(c, "b", 0, 1)};
  });
  r.Section(doc, "ghostColors", [&](const json& g) {
    s.ghostNormal = r.Color(g, "normal");
    s.ghostWrong = r.Color(g, "wrong");
  });
}

// Reads one opening of a wall. The caller keeps `last`, the end of the previous opening, and
// passes it by reference so that each call can check against it and then move it on.
Opening ReadOpening(Reader& r, const json& o, Reader::Entry& entry, UniqueNames& names, float& last,
                    float length, float wallHeight) {
  Opening op;
  op.kind = r.OneOf(o, "kind", {"window", "door", "expansion"});
  op.name = r.Name(o, "name");
  entry.Name(op.name);
  names.Add(op.name, "name");
  op.from = r.Number(o, "from");
  op.to = r.Number(o, "to");
  // Openings may touch but not overlap. On a wall 10 long, after an opening from 2 to 4, one
  // starting at 3 fails and one starting at 4 passes. The first is held against 0, so it can't
  // start before the wall does.
  if (op.from < last || op.to <= op.from || op.to > length) {
    r.Fail("to", "openings must lie on the wall, in order, without overlapping");
  }
  last = op.to;
  // Only a window has a bottom of its own; doors and expansions start at the floor, at 0.
  op.bottom = op.kind == "window" ? r.CoordinateOf(o, "bottom") : 0;
  op.top = r.Number(o, "top");
  // The top may equal the wall height, which gives an opening as high as the wall.
  if (op.top <= op.bottom || op.top > wallHeight) {
    r.Fail("top", "must lie above the bottom and below the top of the wall");
  }
  // rfind with position 0 tests only the start of the name. Before "::" the compiler considers
  // namespaces and types but not variables, so names::kDoorPrefix still reaches the namespace
  // although a parameter is also called names.
  if (op.kind == "door" && Lower(op.name).rfind(names::kDoorPrefix, 0) != 0) {
    r.Fail("name", Quoted(op.name) + " must start with " + Quoted(names::kDoorPrefix));
  }
  return op;
}

// Reads the building and hands the door names on through doorNames, for ReadDoors to match. The
// order inside matters: the wall height comes before the walls, whose openings are checked against
// it, and the walls come before the signs, which may refer to expansion openings.
void ReadBuilding(Reader& r, const json& doc, StoreLayout& s, UniqueNames& names,
                  std::set<std::string>& doorNames) {
  r.Section(doc, "building", [&](const json& b) {
    s.wallHeight = r.Range(b, "wallHeight", 2.2f, 6);
    s.wallThickness = r.Range(b, "wallThickness", 0.05f, 1);
    s.ceilingHeight = r.Range(b, "ceilingHeight", 2.2f, 6);
    r.Each(b, "floors", [&](const json& f, Reader::Entry&) {
      s.floors.push_back(ReadNamedRect(r, f));
      names.Add(s.floors.back().name, "name");
    });
    std::set<std::string> expansions;
    r.Each(b, "walls", [&](const json& w, Reader::Entry& entry) {
      WallSegment seg;
      seg.name = r.Name(w, "name");
      entry.Name(seg.name);
      names.Add(seg.name, "name");
      // Furniture placement refuses overlaps by this word in the name.
      if (Lower(seg.name).find("wall") == std::string::npos) {
        r.Fail("name", Quoted(seg.name) + " must contain \"wall\"");
      }
      seg.from = r.Vec2Of(w, "from");
      seg.to = r.Vec2Of(w, "to");
      // This length limits the openings. A wall from (0, 0) to (3, 4) is 5 long, so an opening
      // that ends at 5.5 fails.
      const float length = glm::length(seg.to - seg.from);
      if (length <= 0.01f) r.Fail("to", "the wall has no length");
      seg.outside = r.Flag(w, "outside", false);
      seg.accent = r.Flag(w, "accent", false);
      // Starts again at 0 for each wall, as opening positions are distances along their own wall.
      float last = 0;
      r.EachOptional(w, "openings", [&](const json& o, Reader::Entry& openingEntry) {
        Opening op = ReadOpening(r, o, openingEntry, names, last, length, s.wallHeight);
        if (op.kind == "door") doorNames.insert(op.name);
        if (op.kind == "expansion") expansions.insert(op.name);
        seg.openings.push_back(op);
      });
      s.walls.push_back(std::move(seg));
    });
    // Checked only after the last wall, because the two expansion openings may be on different
    // walls.
    for (const char* box : {names::kBoxOne, names::kBoxTwo}) {
      if (!expansions.count(box)) {
        r.Fail("walls", "no expansion opening is named " + Quoted(box) +
                            ": the game opens the rooms by these names");
      }
    }
    r.EachOptional(b, "signs", [&](const json& g, Reader::Entry& entry) {
      Sign sign;
      sign.name = r.Name(g, "name");
      entry.Name(sign.name);
      names.Add(sign.name, "name");
      sign.text = r.NonEmpty(g, "text");
      sign.at = r.Vec3Of(g, "at");
      sign.size = r.Vec2Of(g, "size");
      sign.yaw = r.Number(g, "yaw", 0);
      sign.colored = r.Flag(g, "colored", false);
      // A sign without "on" is tied to no opening. With it, the name must be one collected from
      // the walls above; a window or door name is refused.
      if (r.Has(g, "on")) {
        sign.on = r.String(g, "on");
        if (!expansions.count(sign.on)) {
          r.Fail("on", Quoted(sign.on) + " is not an expansion opening");
        }
      }
      s.signs.push_back(std::move(sign));
    });
    s.facadeBand = ReadVolume(r, b, "facadeBand");
  });
}

// Matches styles and openings both ways: the first loop refuses a style whose door no wall has,
// and the second refuses a door opening without a style. It needs the full doorNames, so the
// building must be read first.
void ReadDoors(Reader& r, const json& doc, StoreLayout& s, const std::set<std::string>& doorNames) {
  r.Section(doc, "doors", [&](const json& doors) {
    for (auto it = doors.begin(); it != doors.end(); ++it) {
      Reader::Entry e(r, Quoted(it.key()));
      if (!doorNames.count(it.key())) r.Fail("", "no wall has a door opening of this name");
      DoorStyle d;
      // OneOf is given just "start" and "end", so false here means the hinge is at the end.
      d.hingeAtStart = r.OneOf(it.value(), "hingeSide", {"start", "end"}) == "start";
      d.thickness = r.Range(it.value(), "thickness", 0.02f, 0.3f);
      d.closeStatus = r.Flag(it.value(), "closeStatus", false);
      s.doors[it.key()] = d;
    }
    for (const std::string& name : doorNames) {
      if (!s.doors.count(name)) r.Fail(name, "the door opening has no door entry");
    }
  });
}

void ReadLights(Reader& r, const json& doc, StoreLayout& s) {
  r.Section(doc, "lights", [&](const json& l) {
    r.Section(l, "sun", [&](const json& sun) {
      s.sunRotation = r.Angles(r.Member(sun, "rotation"), "rotation");
      s.sunColor = r.Color(sun, "color");
      s.sunIntensity = r.Range(sun, "intensity", 0, 4);
    });
    s.ambient = r.Color(l, "ambient");
    r.Each(l, "ceiling", [&](const json& g, Reader::Entry&) {
      LightGroup lg;
      lg.room = r.Name(g, "room");
      // One group can hold several lamps: each point in "at" becomes a position, and all of them
      // share the range, intensity and color read below.
      for (const json& p : r.Array(g, "at")) lg.at.push_back(r.Vec2(p, "at"));
      lg.range = r.Range(g, "range", 0.5f, 50);
      lg.intensity = r.Range(g, "intensity", 0, 4);
      lg.color = r.Color(g, "color");
      s.ceilingLights.push_back(std::move(lg));
    });
  });
}

void ReadDeskAndComputer(Reader& r, const json& doc, StoreLayout& s) {
  s.desk = ReadBlock(r, doc, "desk");
  s.computer = ReadBlock(r, doc, "computer");
  // Only the start is fixed, and case counts: "InteractComputer2" passes, "interactComputer"
  // doesn't. ReadBlock's section has ended by now, so a new entry is opened for the error.
  if (s.computer.name.rfind("InteractComputer", 0) != 0) {
    Reader::Entry e(r, "computer");
    r.Fail("name", Quoted(s.computer.name) + " must start with \"InteractComputer\"");
  }
}

void ReadCheckout(Reader& r, const json& doc, StoreLayout& s) {
  r.Section(doc, "checkout", [&](const json& c) {
    auto& k = s.checkout;
    k.counter = ReadBlock(r, c, "counter");
    k.flyOut = r.Vec3Of(c, "flyOut");
    k.offset = r.Vec3Of(c, "offset");
    k.facePosition = r.Vec3Of(c, "facePosition");
    k.slots = r.Points(c, "slots");
    k.endSlots = r.Points(c, "endSlots");
    k.scanner = ReadVolume(r, c, "scanner");
    k.display = ReadPose(r, c, "display");
    // Visits "display" a second time, because ReadPose takes only the position and rotation from
    // it, and the size and row count sit in the same object.
    r.Section(c, "display", [&](const json& d) {
      k.displaySize = r.Vec2Of(d, "size");
      k.displayRows = r.IntegerRange(d, "rows", 1, 20);
    });
    k.terminal = ReadPose(r, c, "terminal");
    k.cameraReference = ReadPose(r, c, "cameraReference");
    k.cashierTrigger = ReadVolume(r, c, "cashierTrigger");
    k.scanTrigger = ReadVolume(r, c, "scanTrigger");
    k.queueAnchor = ReadPose(r, c, "queueAnchor");
    k.targetOutCash = r.Vec3Of(c, "targetOutCash");
    k.lookPointCash = r.Vec3Of(c, "lookPointCash");
    k.halos = r.Points(c, "halos");
  });
}

void ReadEmployeeCashier(Reader& r, const json& doc, StoreLayout& s) {
  r.Section(doc, "employeeCashier", [&](const json& c) {
    auto& k = s.employeeCashier;
    k.counter = ReadBlock(r, c, "counter");
    r.Section(c, "employee", [&](const json& emp) {
      k.employeeName = r.Name(emp, "name");
      // AttachSceneFlow and the other lookups go by fixed spellings, so a name that differs is
      // refused at load and not found missing later.
      RequireFixedName(r, k.employeeName, names::kEmployeeCashier);
      // The pose is filled by hand since name and look share this object. Only a yaw is taken, so
      // the employee can turn but not tilt.
      k.employee.at = r.Vec3Of(emp, "at");
      k.employee.rotation = {0, r.Number(emp, "yaw", 0), 0};
      k.look = ReadEmployeeLook(r, r.Object(emp, "look"));
    });
    k.slots = r.Points(c, "slots");
    k.arrivePoint = ReadPose(r, c, "arrivePoint");
  });
}

void ReadTrash(Reader& r, const json& doc, StoreLayout& s) {
  r.Section(doc, "trash", [&](const json& t) {
    // The bin's own fields lie directly in the "trash" object beside its lids and volumes, so they
    // are read one by one and not through ReadBlock.
    s.trash.bin.name = r.Name(t, "name");
    RequireFixedName(r, s.trash.bin.name, names::kDumpset);
    s.trash.bin.at = r.Vec3Of(t, "at");
    s.trash.bin.size = r.Size(t, "size");
    s.trash.bin.yaw = r.Number(t, "yaw", 0);
    s.trash.lids = r.IntegerRange(t, "lids", 1, 4);
    s.trash.triggerTrash = ReadVolume(r, t, "triggerTrash");
    s.trash.boxDestroyer = ReadVolume(r, t, "boxDestroyer");
  });
}

void ReadDeliveries(Reader& r, const json& doc, StoreLayout& s) {
  r.Section(doc, "deliveries", [&](const json& d) {
    s.smallBoxPoints = r.Points(d, "small");
    s.bigBoxPoints = r.Points(d, "big");
    s.insidePoints = r.Points(d, "inside");
  });
}

// Takes the same names collector as ReadBuilding, so car names are checked together with those of
// the floors, walls, openings and signs.
void ReadStreet(Reader& r, const json& doc, StoreLayout& s, UniqueNames& names) {
  r.Section(doc, "street", [&](const json& st) {
    auto& k = s.street;
    r.Section(st, "sidewalk", [&](const json& v) { k.sidewalk = ReadNamedRect(r, v); });
    r.Section(st, "road", [&](const json& road) {
      k.road = ReadNamedRect(r, road);
      if (Lower(k.road.name).find("road") == std::string::npos) {
        r.Fail("name", Quoted(k.road.name) + " must contain \"road\"");
      }
      // The lines are optional; a road without them leaves roadLines empty. Each entry is a single
      // coordinate, not a point.
      if (r.Has(road, "lines")) {
        for (const json& z : r.Array(road, "lines", false)) {
          if (!z.is_number()) r.Fail("lines", "must be a list of numbers");
          k.roadLines.push_back(r.Coordinate(z, "lines"));
        }
      }
    });
    r.Section(st, "farSidewalk", [&](const json& v) { k.farSidewalk = ReadNamedRect(r, v); });
    r.EachOptional(st, "grass",
                   [&](const json& g, Reader::Entry&) { k.grass.push_back(ReadNamedRect(r, g)); });
    k.spawnPoints = r.Points(st, "spawnPoints");
    k.waypoints = r.Points(st, "waypoints");
    k.lookAtIdle = r.Vec3Of(st, "lookAtIdle");
    k.basketPick = ReadVolume(r, st, "basketPick");
    k.basketStack = ReadVolume(r, st, "basketStack");
    r.Each(st, "carRoutes", [&](const json& points, Reader::Entry&) {
      std::vector<glm::vec3> route;
      // Checked before the loop, so a value that isn't a list is refused before its points are
      // read.
      if (!points.is_array() || points.size() < 2) r.Fail("", "a route needs at least 2 points");
      for (const json& p : points) route.push_back(r.Vec3(p, "point"));
      k.carRoutes.push_back(std::move(route));
    });
    r.EachIn(r.Array(st, "cars", false), "cars", [&](const json& c, Reader::Entry& entry) {
      CarSpec car;
      car.name = r.Name(c, "name");
      entry.Name(car.name);
      names.Add(car.name, "name");
      car.color = r.Color(c, "color");
      // Indexes count from 0, so with three routes the car may name 0 to 2. This is why carRoutes
      // must be read before the cars.
      car.route = r.IntegerRange(c, "route", 0, static_cast<int>(k.carRoutes.size()) - 1);
      // The limit depends on the route just chosen: on one with four points, start may be 0 to 3.
      // car.route has to be read and checked first, as it is used as an index here.
      car.start =
          r.IntegerRange(c, "start", 0, static_cast<int>(k.carRoutes[car.route].size()) - 1);
      car.speed = r.Range(c, "speed", 0.1f, 30);
      car.turnSpeed = r.Range(c, "turnSpeed", 0.1f, 720);
      k.cars.push_back(std::move(car));
    });
    if (r.Has(st, "trees")) {
      for (const json& t : r.Array(st, "trees", false)) k.trees.push_back(r.Vec2(t, "trees"));
    }
  });
}

void ReadPlayer(Reader& r, const json& doc, StoreLayout& s) {
  r.Section(doc, "player", [&](const json& p) {
    s.player.name = r.Name(p, "name");
    // AttachSceneFlow looks the player up by the same constant, so the name in the file can't be
    // chosen freely.
    RequireFixedName(r, s.player.name, names::kPlayer);
    s.player.at = r.Vec3Of(p, "at");
    s.player.yaw = r.Number(p, "yaw", 0);
    s.player.radius = r.Range(p, "radius", 0.1f, 1);
    s.player.height = r.Range(p, "height", 1, 2.5f);
    s.player.stepOffset = r.Range(p, "stepOffset", 0, 1);
    s.player.eyeHeight = r.Range(p, "eyeHeight", 0.5f, 2.5f);
    s.player.fieldOfView = r.Range(p, "fieldOfView", 20, 120);
    // The lower limit keeps the near plane above zero, which a perspective projection needs.
    s.player.nearClip = r.Range(p, "nearClip", 0.01f, 1);
    s.player.holder = r.Vec3Of(p, "holder");
    s.player.eraser = ReadPose(r, p, "eraser");
  });
}

}  // namespace

// Fills one layout, with each reader writing its own part of it. Most readers are independent, but
// ReadBuilding must come before ReadDoors, which uses the door names it collects.
StoreLayout ReadStore(Reader& r, const json& doc) {
  StoreLayout s;
  ReadColors(r, doc, s);
  // Lives for the whole read so that names from the building and the street are held against each
  // other, not just within their own area.
  UniqueNames names(r, "object of the store");
  std::set<std::string> doorNames;
  ReadBuilding(r, doc, s, names, doorNames);
  ReadDoors(r, doc, s, doorNames);
  ReadLights(r, doc, s);
  ReadDeskAndComputer(r, doc, s);
  ReadCheckout(r, doc, s);
  ReadEmployeeCashier(r, doc, s);
  ReadTrash(r, doc, s);
  ReadDeliveries(r, doc, s);
  ReadStreet(r, doc, s, names);
  ReadPlayer(r, doc, s);
  s.cutscene = ReadCutscene(r, doc, "cutscene");
  s.doorCutscene = ReadCutscene(r, doc, "doorCutscene");
  return s;
}

}  // namespace aisle::content::data
