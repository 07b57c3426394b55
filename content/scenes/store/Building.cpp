// The building: ground, walls with their windows, doors and blockers, signs,
// the facade band and the ceiling lights.

#include <cmath>
#include <glm/geometric.hpp>

#include "content/scenes/store/StoreBuilder.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Light.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderSettings.h"

namespace aisle::content {

GameObject* StoreBuilder::Ground(const NamedRect& r, const glm::vec4& color, float height,
                                 GameObject* parent) {
  const Rect& q = r.rect;
  glm::vec3 size{q.xMax - q.xMin, 0.1f, q.zMax - q.zMin};
  // `height` is the level of the top face: the centre sits half the 0.1 thickness lower, so height
  // 0 gives a slab from -0.1 to 0.
  glm::vec3 center{(q.xMin + q.xMax) * 0.5f, height - 0.05f, (q.zMin + q.zMax) * 0.5f};
  return kit_.Solid(r.name, parent, center, size, color);
}

void StoreBuilder::Environment() {
  engine::RenderSettings::Of(world_).ambientColor = s_.ambient;
  engine::PhysicsWorld& physics = world_.GetOrAddSystem<engine::PhysicsWorld>();
  physics.gravity = {0, -9.81f, 0};
  GameObject* sun = kit_.Node("Sun", nullptr, {0, 20, 0}, s_.sunRotation);
  auto* light = sun->AddComponent<engine::Light>();
  light->type = engine::LightType::Directional;
  light->color = s_.sunColor;
  light->intensity = s_.sunIntensity;
  light->castShadows = true;

  const auto& st = s_.street;
  // The street node is also kept in street_, so the builder can reach it after this method ends.
  GameObject* street = street_ = kit_.Node("Street", nullptr);
  // Customers walk the front sidewalk; the rest is scenery, kept out of
  // the walkable mesh by its layer.
  Ground(st.sidewalk, C("sidewalk"), 0.0f, street);
  GameObject* scenery = kit_.Node("Scenery", nullptr);
  scenery->SetLayer(kLayerStreet);
  Ground(st.road, C("road"), 0, scenery);
  Ground(st.farSidewalk, C("sidewalk"), 0.0f, scenery);
  // Grass tops lie 5 mm below the road and sidewalks, so where the rectangles overlap the paving
  // covers the grass and the two faces don't flicker.
  for (const NamedRect& g : st.grass) Ground(g, C("grass"), -0.005f, scenery);
  // Curbs along both edges of the road.
  const Rect& road = st.road.rect;
  for (int side = 0; side < 2; ++side) {
    const float z = side == 0 ? road.zMax : road.zMin;
    kit_.Decor(Numbered("curb", side), scenery, {(road.xMin + road.xMax) * 0.5f, 0.04f, z},
               {road.xMax - road.xMin, 0.08f, 0.2f}, C("curb"));
  }
  // The count runs on across all the lines, so no two dashes share a name.
  int dash = 0;
  for (float z : st.roadLines) {
    // x is where a dash starts and x + 1 its centre: 2 m of paint, then a 2 m gap. A road from -10
    // to 10 gets dashes starting at -9, -5, -1, 3 and 7.
    for (float x = road.xMin + 1; x < road.xMax - 1; x += 4) {
      kit_.Decor(Numbered("road_line", dash++), scenery, {x + 1, 0.003f, z}, {2, 0.005f, 0.15f},
                 C("roadLine"));
    }
  }
  int t = 0;
  for (glm::vec2 at : st.trees) {
    GameObject* tree = kit_.Node(Numbered("Tree", t++), scenery, {at.x, 0, at.y});
    kit_.Solid("Trunk", tree, {0, 1.0f, 0}, {0.3f, 2.0f, 0.3f}, Rgb(0x6D4C41));
    kit_.Decor("Crown", tree, {0, 2.6f, 0}, {2.0f, 2.0f, 2.0f}, Rgb(0x4E8A3E), MeshShape::Sphere);
    kit_.Decor("CrownTop", tree, {0.3f, 3.3f, 0.2f}, {1.3f, 1.2f, 1.3f}, Rgb(0x5FA84A),
               MeshShape::Sphere);
  }
}

// ---- the building ----

bool StoreBuilder::Inside(glm::vec2 p) const {
  // The comparisons are strict, so a point on an edge counts as outside, even on the edge shared
  // by two rooms. Callers therefore test a point 0.6 m off the wall's centre line, not one on the
  // wall itself.
  for (const NamedRect& f : s_.floors) {
    if (p.x > f.rect.xMin && p.x < f.rect.xMax && p.y > f.rect.zMin && p.y < f.rect.zMax) {
      return true;
    }
  }
  return false;
}

// A piece of wall from `a` to `b` along the segment, between two heights.
void StoreBuilder::WallPiece(const WallSegment& w, GameObject* parent, int& index, float a, float b,
                             float lo, float hi) {
  // Slivers under 1 cm are dropped without using up an index. This lets Wall() ask for the parts
  // below and above each opening unchecked: a door with its bottom at 0 simply gets no piece under
  // it.
  if (b - a < 0.01f || hi - lo < 0.01f) return;
  const glm::vec2 dir = glm::normalize(w.to - w.from);
  const glm::vec2 mid = w.from + dir * ((a + b) * 0.5f);
  const float t = s_.wallThickness;
  // The index is shared by reference through the whole wall, so piece names run on from one
  // opening to the next. YawOf() points local z along the wall: direction (1, 0) gives 90 degrees,
  // (0, 1) gives 0.
  GameObject* piece = kit_.Node(w.name + "_" + std::to_string(index++), parent,
                                {mid.x, (lo + hi) * 0.5f, mid.y}, {0, YawOf(dir), 0});
  // Local x runs across the wall, z along it.
  const glm::vec3 size{t, hi - lo, b - a};
  kit_.Shape(piece, MeshShape::Box, size, C("wall"));
  kit_.Collide(piece, size);
  if (w.outside) {
    // This is the piece's local +x seen from above: for direction (0, 1) it is (1, 0).
    const glm::vec2 normal{dir.y, -dir.x};
    // If the probe on the +x side lands on a floor, the outer face is the other one. With a 0.2 m
    // wall the cladding is centred 0.11 from the middle and covers 0.10 to 0.12, flush against the
    // wall.
    const float side = Inside(mid + normal * 0.6f) ? -1.0f : 1.0f;
    // Stored as the local x of the outer face.
    kit_.Decor("Cladding", piece, {side * (t * 0.5f + 0.01f), 0, 0}, {0.02f, hi - lo, b - a},
               C("wallOutside"));
  }
  // Only pieces that start at the floor get skirting, so the part above a door or window has none.
  // The strip is 0.12 high from the piece's bottom edge and stands out 15 mm on each face.
  if (lo < 0.01f) {
    // Skirting on both faces.
    kit_.Decor("Skirting", piece, {0, -(hi - lo) * 0.5f + 0.06f, 0}, {t + 0.03f, 0.12f, b - a},
               C("skirting"));
  }
}

// Walks the openings from `from` to `to`, filling the wall around each. They must be sorted and
// must not overlap, because `at` only remembers where the last one ended. For a 10 m wall 3 m high
// with an opening from 4 to 6, bottom 1 and top 2.2, the pieces are 0 to 4 at full height, 4 to 6
// from 0 to 1, 4 to 6 from 2.2 to 3, and 6 to 10 at full height.
void StoreBuilder::Wall(const WallSegment& w, GameObject* parent) {
  GameObject* group = kit_.Node(w.name, parent);
  const float length = glm::length(w.to - w.from);
  const float h = s_.wallHeight;
  // The two ends must differ: a wall of no length has no direction to normalize.
  const glm::vec2 dir = glm::normalize(w.to - w.from);
  int index = 0;
  float at = 0;
  for (const Opening& o : w.openings) {
    WallPiece(w, group, index, at, o.from, 0, h);
    WallPiece(w, group, index, o.from, o.to, 0, o.bottom);
    WallPiece(w, group, index, o.from, o.to, o.top, h);
    const glm::vec2 mid = w.from + dir * ((o.from + o.to) * 0.5f);
    const float yaw = YawOf(dir);
    // Any kind other than "window" or "door" becomes a blocker. A door is given both ends of its
    // opening, because its hinge may be at either; the others need only the middle.
    if (o.kind == "window") {
      Window(o, group, {mid.x, 0, mid.y}, yaw);
    } else if (o.kind == "door") {
      Door(o, w.from + dir * o.from, w.from + dir * o.to);
    } else {
      Blocker(o, {mid.x, 0, mid.y}, yaw);
    }
    at = o.to;
  }
  WallPiece(w, group, index, at, length, 0, h);
  if (w.accent) {
    // The store-colour stripe, painted by the colour editor, on the inner face.
    const glm::vec2 normal{dir.y, -dir.x};
    // The signs are the reverse of those for the cladding: 1 when the probe finds a floor, so the
    // stripe goes on the room's side. Only the middle of the wall is probed. The offset leaves the
    // stripe's back 2 mm clear of the wall.
    const float side = Inside(w.from + dir * (length * 0.5f) + normal * 0.6f) ? 1.0f : -1.0f;
    const glm::vec2 mid =
        w.from + dir * (length * 0.5f) + normal * side * (s_.wallThickness * 0.5f + 0.012f);
    GameObject* stripe = kit_.Decor(names::kStoreColorPrefix + w.name, group,
                                    {mid.x, h - 0.45f, mid.y}, {0.02f, 0.3f, length}, StoreColor());
    // The stripe hangs on the unturned group, not on a wall piece, so it needs the wall's yaw
    // itself to lay its long z side along the wall.
    stripe->transform().SetLocalEulerAngles({0, YawOf(dir), 0});
  }
}

void StoreBuilder::Window(const Opening& o, GameObject* parent, glm::vec3 at, float yaw) {
  const float width = o.to - o.from;
  // The node sits at mid-height of the opening, so the frame parts are placed at plus and minus
  // half the glass height.
  GameObject* window =
      kit_.Node(o.name, parent, {at.x, (o.bottom + o.top) * 0.5f, at.z}, {0, yaw, 0});
  const glm::vec3 size{0.04f, o.top - o.bottom, width};
  kit_.Shape(window, MeshShape::Box, size, C("glass"));
  kit_.Collide(window, size);
  kit_.Decor("FrameTop", window, {0, size.y * 0.5f, 0}, {0.12f, 0.08f, width}, C("frame"));
  kit_.Decor("FrameBottom", window, {0, -size.y * 0.5f, 0}, {0.3f, 0.08f, width}, C("frame"));
  kit_.Decor("FrameMullion", window, {0, 0, 0}, {0.08f, size.y, 0.06f}, C("frame"));
}

void StoreBuilder::Door(const Opening& o, glm::vec2 start, glm::vec2 end) {
  // Each door opening needs an entry under the same name in s_.doors.
  const DoorStyle& style = s_.doors.at(o.name);
  const glm::vec2 hinge = style.hingeAtStart ? start : end;
  // Runs from the hinge to the free edge, whichever end the hinge is at. YawOf() would lay local z
  // along it; taking off 90 degrees lays local x there instead, so direction (1, 0) gives yaw 0.
  const glm::vec2 along = glm::normalize(style.hingeAtStart ? end - start : start - end);
  // The leaf starts right at the hinge, so the whole 4 cm gap is at the free edge. The 2 cm taken
  // off the height is split into 1 cm below and 1 cm above.
  const float width = glm::length(end - start) - 0.04f;
  const float height = o.top - 0.02f;
  // The door turns about its hinge: the leaf lies along the object's +x.
  GameObject* door = kit_.Node(o.name, nullptr, {hinge.x, 0, hinge.y}, {0, YawOf(along) - 90, 0});
  door->SetLayer(kLayerInteract);
  const glm::vec3 leaf{width, height, style.thickness};
  const glm::vec3 center{width * 0.5f, height * 0.5f + 0.01f, 0};
  // Must stay ahead of the Glass and Handle calls, which add children of their own, or the status
  // would no longer come first.
  if (style.closeStatus) {
    // The front door's first child marks it as the store's entrance.
    GameObject* status =
        kit_.Node(names::kCloseStatus, door, {width * 0.5f, 1.55f, -style.thickness});
    kit_.Shape(status, MeshShape::Box, {0.5f, 0.2f, 0.01f}, Rgb(0xC62828));
    // 250 by 100 units at 500 units per metre is 0.5 by 0.2 m, the size of the panel behind it.
    // Change the two together.
    GameObject* label = ui_.WorldCanvas("Label", status, {250, 100}, 500);
    label->transform().SetLocalPosition({0, 0, -0.008f});
    ui_.Caption(label, "WELCOME", 50);
  }
  kit_.Shape(door, MeshShape::Box, leaf, C("door"), center);
  kit_.Collide(door, leaf, center);
  kit_.Decor("Glass", door, {width * 0.5f, height * 0.6f, 0},
             {width * 0.7f, height * 0.55f, style.thickness + 0.01f}, C("doorGlass"));
  kit_.Decor("Handle", door, {width - 0.12f, 1.05f, 0}, {0.04f, 0.3f, style.thickness + 0.1f},
             C("metal"));
  auto* outline = door->AddComponent<engine::Outline>();
  outline->color = {1, 0.85f, 0.2f, 1};
  outline->SetEnabled(false);
}

void StoreBuilder::Blocker(const Opening& o, glm::vec3 at, float yaw) {
  // The blocked opening of a room expansion: boards that stop the player
  // and furniture placement until the room is bought.
  const float width = o.to - o.from;
  // The root is named after the opening, and Sign() looks blockers up by name to hang signs on
  // them.
  GameObject* blocker = kit_.Node(o.name, nullptr, at, {0, yaw, 0});
  GameObject* boards = kit_.Node("wall_" + o.name + "_boards", blocker, {0, o.top * 0.5f, 0});
  const glm::vec3 size{0.12f, o.top, width};
  kit_.Shape(boards, MeshShape::Box, size, C("blocker"));
  kit_.Collide(boards, size);
  // Carved rather than baked, so the room opens to customers once bought.
  auto* obstacle = boards->AddComponent<engine::NavMeshObstacle>();
  // Same size as the collider, so the hole in the walkable mesh matches what stops the player.
  obstacle->size = size;
  obstacle->carving = true;
  // Planks sit at heights 0.5, 1.3 and 2.1 and are 0.16 deep against the boards' 0.12, so they
  // show 2 cm on both sides.
  for (int i = 0; i < 3; ++i) {
    kit_.Decor(Numbered("Plank", i), blocker, {0, 0.5f + i * 0.8f, 0}, {0.16f, 0.18f, width},
               Shade(C("blocker"), 0.8f));
  }
  // Turning about local x, which runs through the wall, tilts the beam within the plane of the
  // opening.
  kit_.Decor("Cross", blocker, {0, o.top * 0.5f, 0}, {0.18f, o.top * 1.05f, 0.18f},
             Shade(C("blocker"), 0.7f))
      ->transform()
      .SetLocalEulerAngles({35, 0, 0});
}

void StoreBuilder::Sign(const content::Sign& sign) {
  // The plain name holds only for signs that aren't coloured; the others are renamed below and
  // must be looked up with the prefix.
  GameObject* board = kit_.Node(sign.name, nullptr, sign.at, {0, sign.yaw, 0});
  const glm::vec4 color = sign.colored ? StoreColor() : C("sign");
  kit_.Shape(board, MeshShape::Box, {sign.size.x, sign.size.y, 0.06f}, color);
  // Signs in the store colour are painted by the colour editor too.
  if (sign.colored) board->SetName(names::kStoreColorPrefix + sign.name);
  // At 200 units per metre a 3 by 0.5 m sign gets a 600 by 100 canvas and text of size 62. The
  // canvas floats 5 mm in front of the board's face.
  GameObject* canvas = ui_.WorldCanvas("Text", board, {sign.size.x * 200, sign.size.y * 200}, 200);
  canvas->transform().SetLocalPosition({0, 0, -0.035f});
  ui_.Caption(canvas, sign.text, sign.size.y * 200 * 0.62f, C("signText"));
  // Hung on its room's blocker, it goes with the blocker when the room is bought.
  if (!sign.on.empty()) {
    // Building() makes the walls, and with them the blockers, before the signs. In the other order
    // nothing would be found here and the sign would stay behind as a root object.
    if (GameObject* blocker = world_.Find(sign.on)) board->transform().SetParent(&blocker->transform());
  }
}

void StoreBuilder::Building() {
  GameObject* building = kit_.Node("Building", nullptr);
  for (const NamedRect& f : s_.floors) {
    Ground(f, C("floor"), 0.0f, building);
    // Tiles: a calm checker of slightly darker squares.
    GameObject* tiles = kit_.Node(f.name + "_tiles", building);
    int n = 0;
    // The 0.01 margin keeps float rounding from starting an extra row at the far edge. Each tile
    // is 1.96 wide in a 2 m cell, so the floor colour shows as 4 cm joints.
    for (float x = f.rect.xMin; x < f.rect.xMax - 0.01f; x += 2) {
      for (float z = f.rect.zMin; z < f.rect.zMax - 0.01f; z += 2) {
        // floor() rather than a plain cast keeps the checker regular across zero. At x -2, z 0 the
        // sum is -1 and -1 % 2 is -1, still non-zero, so the cell is skipped; at x -4 the sum is
        // -2 and the cell gets a tile.
        if ((static_cast<int>(std::floor(x / 2)) + static_cast<int>(std::floor(z / 2))) % 2) {
          continue;
        }
        // Flat: a slab's 2 mm sides would alias into dotted lines far off.
        kit_.Decor(Numbered("Tile", n++), tiles, {x + 1, 0.002f, z + 1}, {1.96f, 0.002f, 1.96f},
                   C("floorTile"), engine::MeshShape::Plane);
      }
    }
    // The slab is 0.08 thick and its centre is raised by half of that, so its underside is exactly
    // at ceilingHeight.
    glm::vec3 size{f.rect.xMax - f.rect.xMin, 0.08f, f.rect.zMax - f.rect.zMin};
    kit_.Decor(f.name + "_ceiling", building,
               {(f.rect.xMin + f.rect.xMax) * 0.5f, s_.ceilingHeight + 0.04f,
                (f.rect.zMin + f.rect.zMax) * 0.5f},
               size, C("ceiling"));
  }
  for (const WallSegment& w : s_.walls) Wall(w, building);
  for (const content::Sign& sign : s_.signs) Sign(sign);
  // The facade band above the front windows, in the store colour.
  kit_.Decor(std::string(names::kStoreColorPrefix) + "facade", building, s_.facadeBand.at,
             s_.facadeBand.size, StoreColor());
}

void StoreBuilder::Lights() {
  GameObject* lights = kit_.Node("CeilingLights", nullptr);
  for (const LightGroup& g : s_.ceilingLights) {
    // Numbering restarts for each group; the room in the name tells the lamps of different rooms
    // apart.
    int i = 0;
    for (glm::vec2 at : g.at) {
      // The lamp is 5 cm thick and centred 3 cm down, which leaves 5 mm between it and the
      // ceiling, so their faces never coincide.
      GameObject* lamp = kit_.Node("ceiling_light_" + g.room + "_" + std::to_string(i++), lights,
                                   {at.x, s_.ceilingHeight - 0.03f, at.y});
      lamp->AddComponent<engine::MeshRenderer>(MeshShape::Box, glm::vec3(1.4f, 0.05f, 0.4f),
                                               kit_.Paint(C("lightPanel"), C("lightPanel")));
      auto* light = lamp->AddComponent<engine::Light>();
      light->type = engine::LightType::Point;
      light->color = g.color;
      light->intensity = g.intensity;
      light->range = g.range;
    }
  }
}

}  // namespace aisle::content
