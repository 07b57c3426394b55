#pragma once
// Exact overlap of two placed shapes: boxes, spheres and capsules. Triggers
// and overlap queries test their candidates from the broadphase with these
// instead of a general convex contact test (GJK and EPA on every pair).

#include "engine/physics/Collider.h"

namespace engine {

// True when the shapes touch or are no further apart than `tolerance`.
bool ShapesOverlap(const ColliderGeometry& a, const ColliderGeometry& b, float tolerance);

}  // namespace engine
