/*
 * Builds shapes at unit size from flat faces, surfaces of revolution and discs, each appended to
 * one MeshData. Helpers that add vertices note the vertex count first and offset their indices by
 * it, so parts can follow one another in a mesh. Parts share no vertices, which lets each keep its
 * own normals where they meet.
 */
#include "app/Meshes.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>

namespace aisle::app {

namespace {

// Adds a triangle, flipping it if needed so its winding agrees with the
// outward direction `out`.
void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& out) {
  glm::vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
  // A triangle without area gives a zero product and keeps the order it came in.
  if (glm::dot(glm::cross(pb - pa, pc - pa), out) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// u and v are half-sides and may have either handedness, since AddTriangle corrects the winding:
// MakeBox passes y, z for both x faces, and only the -x one gets flipped.
void AddFace(MeshData& m, const glm::vec3& normal, const glm::vec3& u, const glm::vec3& v,
             const glm::vec3& center) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({center - u - v, normal});
  m.vertices.push_back({center + u - v, normal});
  m.vertices.push_back({center + u + v, normal});
  m.vertices.push_back({center - u + v, normal});
  AddTriangle(m, base, base + 1, base + 2, normal);
  AddTriangle(m, base, base + 2, base + 3, normal);
}

// A surface of revolution around y from a profile of (radius, y, normal).
struct ProfilePoint {
  float radius;
  float y;
  glm::vec2 normal;  // (outward in the radial direction, up)
};

// Each profile row becomes segments + 1 vertices. The last repeats the first one's place after the
// full turn, so quads can use s + 1 without wrapping. segments must be above 0, as the angle is
// divided by it.
void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments, float cap = 0) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  const auto ring = static_cast<uint32_t>(segments + 1);
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      glm::vec3 dir(std::cos(a), 0, std::sin(a));
      glm::vec3 n = glm::normalize(dir * p.normal.x + glm::vec3(0, p.normal.y, 0));
      m.vertices.push_back({dir * p.radius + glm::vec3(0, p.y, 0), n, cap});
    }
  }
  for (uint32_t r = 0; r + 1 < profile.size(); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // a and b lie on row r, c and d on the next. With 16 segments a row holds 17 vertices, so r
      // = 1, s = 2 gives base + 19, 20, 36 and 37.
      uint32_t a = base + r * ring + s, b = a + 1, c = a + ring, d = c + 1;
      glm::vec3 out = m.vertices[a].normal + m.vertices[d].normal;
      // Rows that shrink to a pole make half their triangles empty.
      if (m.vertices[c].position != m.vertices[d].position) AddTriangle(m, a, c, d, out);
      if (m.vertices[a].position != m.vertices[b].position) AddTriangle(m, a, d, b, out);
    }
  }
}

// The rim has its own vertices with a vertical normal, so a cylinder's edge stays sharp instead of
// blending with its side.
void AddDisc(MeshData& m, float y, float radius, bool up, int segments) {
  glm::vec3 n(0, up ? 1 : -1, 0);
  auto center = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({glm::vec3(0, y, 0), n});
  for (int s = 0; s <= segments; ++s) {
    float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
    m.vertices.push_back({glm::vec3(std::cos(a) * radius, y, std::sin(a) * radius), n});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    AddTriangle(m, center, center + 1 + s, center + 2 + s, n);
  }
}

// Both halves run upwards in y and include the equator, so a bottom followed by a top makes one
// rising profile. rings must be at least 1, since t divides by it.
void AddHemisphere(std::vector<ProfilePoint>& profile, float centerY, float radius, int rings,
                   bool top) {
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / static_cast<float>(rings);
    // Bottom: from the pole (-90 degrees) to the equator; top: equator to pole.
    float angle = top ? t * glm::half_pi<float>() : -glm::half_pi<float>() * (1 - t);
    glm::vec2 n(std::cos(angle), std::sin(angle));
    profile.push_back({radius * n.x, centerY + radius * n.y, n});
  }
}

}  // namespace

MeshData MakeBox() {
  MeshData m;
  const glm::vec3 x(0.5f, 0, 0), y(0, 0.5f, 0), z(0, 0, 0.5f);
  AddFace(m, {1, 0, 0}, y, z, x);
  AddFace(m, {-1, 0, 0}, y, z, -x);
  AddFace(m, {0, 1, 0}, x, z, y);
  AddFace(m, {0, -1, 0}, x, z, -y);
  AddFace(m, {0, 0, 1}, x, y, z);
  AddFace(m, {0, 0, -1}, x, y, -z);
  return m;
}

MeshData MakeCylinder(int segments) {
  MeshData m;
  Revolve(m, {{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}}, segments);
  AddDisc(m, 0.5f, 0.5f, true, segments);
  AddDisc(m, -0.5f, 0.5f, false, segments);
  return m;
}

// Each half gets rings / 2 steps, so an odd count rounds down and rings must be at least 2. With
// 10, the profile has 5 + 6 = 11 rows.
MeshData MakeSphere(int rings, int segments) {
  MeshData m;
  std::vector<ProfilePoint> profile;
  AddHemisphere(profile, 0, 0.5f, rings / 2, false);
  profile.pop_back();  // the equator once
  AddHemisphere(profile, 0, 0.5f, rings / 2, true);
  Revolve(m, profile, segments);
  return m;
}

// Unlike in MakeSphere, both halves keep their equator row, because the two carry different cap
// values.
MeshData MakeCapsule(int rings, int segments) {
  MeshData m;
  std::vector<ProfilePoint> bottom, top;
  AddHemisphere(bottom, 0, 0.5f, rings / 2, false);
  AddHemisphere(top, 0, 0.5f, rings / 2, true);
  Revolve(m, bottom, segments, -1);
  Revolve(m, top, segments, 1);
  // The band between the caps: its rings coincide until the shader parts them.
  std::vector<ProfilePoint> band{{0.5f, 0, {1, 0}}, {0.5f, 0, {1, 0}}};
  auto base = static_cast<uint32_t>(m.vertices.size());
  Revolve(m, band, segments);
  const auto ring = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i < ring; ++i) {
    m.vertices[base + i].cap = -1;
    m.vertices[base + ring + i].cap = 1;
  }
  // Revolve skipped the band's triangles (its rings coincide); add them.
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    uint32_t a = base + s, b = a + 1, c = a + ring, d = c + 1;
    m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
  }
  return m;
}

MeshData MakeQuad() {
  MeshData m;
  AddFace(m, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0});
  return m;
}

MeshData MakePlane() {
  MeshData m;
  AddFace(m, {0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 0, 0});
  return m;
}

}  // namespace aisle::app
