#include "engine/physics/ShapeOverlap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace engine {

namespace {

// Spheres and capsules are both a segment with a radius.
struct Round {
  glm::vec3 a{0};
  glm::vec3 b{0};
  float radius = 0;
};

Round RoundOf(const ColliderGeometry& g) {
  glm::vec3 axis = g.kind == ColliderGeometry::Kind::Capsule
                       ? g.rotation * glm::vec3(0, g.halfHeight, 0)
                       : glm::vec3(0);
  return {g.center - axis, g.center + axis, g.radius};
}

// Squared distance between the segments p1..q1 and p2..q2.
float SegmentSegment2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                      const glm::vec3& q2) {
  constexpr float kEps = 1e-12f;
  const glm::vec3 d1 = q1 - p1;
  const glm::vec3 d2 = q2 - p2;
  const glm::vec3 r = p1 - p2;
  const float a = glm::dot(d1, d1);
  const float e = glm::dot(d2, d2);
  const float f = glm::dot(d2, r);
  float s = 0;
  float t = 0;
  if (a <= kEps && e <= kEps) return glm::dot(r, r);
  if (a <= kEps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const glm::vec3 gap = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(gap, gap);
}

// Squared distance from the segment p..p+d to the box [-h, h]. Along the
// segment the squared distance is convex and quadratic between the points
// where it crosses a face plane, so each piece is minimised exactly.
float SegmentBox2(const glm::vec3& p, const glm::vec3& d, const glm::vec3& h) {
  std::array<float, 8> cuts{};
  int n = 0;
  cuts[n++] = 0;
  cuts[n++] = 1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (float bound : {-h[i], h[i]}) {
      const float t = (bound - p[i]) / d[i];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  // At most eight: an insertion sort.
  for (int i = 1; i < n; ++i) {
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  }
  float best = INFINITY;
  for (int k = 0; k + 1 < n; ++k) {
    const float t0 = cuts[k];
    const float t1 = cuts[k + 1];
    const float mid = (t0 + t1) * 0.5f;
    // On this piece each axis is below, inside or above the box.
    float qa = 0, qb = 0, qc = 0;
    for (int i = 0; i < 3; ++i) {
      const float x = p[i] + d[i] * mid;
      float bound;
      if (x < -h[i]) {
        bound = -h[i];
      } else if (x > h[i]) {
        bound = h[i];
      } else {
        continue;
      }
      const float o = p[i] - bound;
      qa += d[i] * d[i];
      qb += 2 * d[i] * o;
      qc += o * o;
    }
    float t = qa > 0 ? std::clamp(-qb / (2 * qa), t0, t1) : t0;
    float value = (qa * t + qb) * t + qc;
    if (qa <= 0) value = std::min(value, (qa * t1 + qb) * t1 + qc);
    best = std::min(best, std::max(value, 0.0f));
    if (best == 0) break;
  }
  return best;
}

bool BoxRound(const ColliderGeometry& box, const Round& r, float tolerance) {
  const glm::quat inv = glm::inverse(box.rotation);
  const glm::vec3 a = inv * (r.a - box.center);
  const glm::vec3 b = inv * (r.b - box.center);
  const float reach = r.radius + tolerance;
  return SegmentBox2(a, b - a, box.halfExtents) <= reach * reach;
}

// Separating axes of two boxes: three faces each and nine edge pairs.
bool BoxBox(const ColliderGeometry& a, const ColliderGeometry& b, float tolerance) {
  constexpr float kParallel = 1e-6f;
  const glm::mat3 ra = glm::mat3_cast(a.rotation);
  const glm::mat3 rb = glm::mat3_cast(b.rotation);
  glm::mat3 r;     // b's axes in a's frame
  glm::mat3 absR;  // with slack for nearly parallel edges
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[j][i] = glm::dot(ra[i], rb[j]);
      absR[j][i] = std::abs(r[j][i]) + kParallel;
    }
  }
  const glm::vec3 d = b.center - a.center;
  const glm::vec3 t(glm::dot(d, ra[0]), glm::dot(d, ra[1]), glm::dot(d, ra[2]));
  const glm::vec3& ea = a.halfExtents;
  const glm::vec3& eb = b.halfExtents;
  for (int i = 0; i < 3; ++i) {
    const float rA = ea[i];
    const float rB = eb[0] * absR[0][i] + eb[1] * absR[1][i] + eb[2] * absR[2][i];
    if (std::abs(t[i]) > rA + rB + tolerance) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float rA = ea[0] * absR[j][0] + ea[1] * absR[j][1] + ea[2] * absR[j][2];
    const float rB = eb[j];
    const float dist = t[0] * r[j][0] + t[1] * r[j][1] + t[2] * r[j][2];
    if (std::abs(dist) > rA + rB + tolerance) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      // The axis a_i x b_j, written in a's frame; its length scales both sides.
      const float rA = ea[i1] * absR[j][i2] + ea[i2] * absR[j][i1];
      const float rB = eb[j1] * absR[j2][i] + eb[j2] * absR[j1][i];
      const float dist = t[i2] * r[j][i1] - t[i1] * r[j][i2];
      const float length = std::sqrt(std::max(0.0f, 1 - r[j][i] * r[j][i]));
      if (length < 1e-3f) continue;  // parallel edges: the face axes decide
      if (std::abs(dist) > rA + rB + tolerance * length) return false;
    }
  }
  return true;
}

}  // namespace

bool ShapesOverlap(const ColliderGeometry& a, const ColliderGeometry& b, float tolerance) {
  using Kind = ColliderGeometry::Kind;
  if (a.kind == Kind::Box && b.kind == Kind::Box) return BoxBox(a, b, tolerance);
  if (a.kind == Kind::Box) return BoxRound(a, RoundOf(b), tolerance);
  if (b.kind == Kind::Box) return BoxRound(b, RoundOf(a), tolerance);
  const Round ra = RoundOf(a);
  const Round rb = RoundOf(b);
  const float reach = ra.radius + rb.radius + tolerance;
  return SegmentSegment2(ra.a, ra.b, rb.a, rb.b) <= reach * reach;
}

}  // namespace engine
