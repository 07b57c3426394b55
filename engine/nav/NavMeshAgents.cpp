#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshWorldImpl.h"

namespace engine {

using namespace nav_impl;

namespace {

// DeltaAngle and NormalizeAngle to the bit, without the remainder where it
// changes nothing: headings turn by a few degrees a frame.
float TurnDelta(float current, float target) {
  float d = target - current;
  // A heading in [0, 360) and a wanted one in (-180, 180] differ by at most
  // 540: one turn off is taken back exactly (both within a factor of two of
  // 360), and fmod's -360 gives -0.
  if (d > -720.0f && d <= -360.0f) d = d == -360.0f ? -0.0f : d + 360.0f;
  if (!(d > -360.0f && d < 360.0f)) return DeltaAngle(current, target);
  if (d > 180.0f)
    d -= 360.0f;
  else if (d <= -180.0f)
    d += 360.0f;
  return d;
}

float Heading(float degrees) {
  if (!(degrees > -360.0f && degrees < 360.0f)) return NormalizeAngle(degrees);
  float a = degrees;
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  if (a > 359.9999f || a == 0.0f) a = 0.0f;
  return a;
}

}  // namespace

void NavMeshWorld::Impl::FillParams(AgentState& s) const {
  NavMeshAgent& a = *s.agent;
  dtCrowdAgentParams& p = s.params;
  p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
  p.height = std::max(a.height, 0.01f);
  p.maxAcceleration = std::max(a.acceleration, 0.0f);
  p.maxSpeed = a.isStopped ? 0.0f : std::max(a.speed, 0.0f);
  p.collisionQueryRange = p.radius * kQueryRadii;
  p.pathOptimizationRange = p.radius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  if ((frame + static_cast<unsigned>(std::max(s.index, 0))) % kShortcutFrames == 0) {
    p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
  }
  // Avoidance plans a way around others: an agent standing still has none
  // to plan, and the crowd still pushes it aside when it is run into. One
  // that met nobody within its query range last step walks its path as it
  // is: the path already keeps it off the walls.
  const bool avoids = a.obstacleAvoidance != ObstacleAvoidance::None;
  const bool company = s.index >= 0 && crowd->agent(s.index).nneis > 0;
  if (avoids && company && a.hasPath_ && p.maxSpeed > 0) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  }
  p.obstacleAvoidanceType =
      avoids ? static_cast<unsigned char>(static_cast<int>(a.obstacleAvoidance) - 1) : 0;
  p.separationWeight = 2;
}

glm::vec3 NavMeshWorld::Impl::Base(const NavMeshAgent& a) const {
  return a.transform().position() - glm::vec3(0, a.baseOffset, 0);
}

// Puts the agent into the crowd where its transform stands.
bool NavMeshWorld::Impl::Place(AgentState& s) {
  if (!crowd || s.index >= 0) return s.index >= 0;
  FillParams(s);
  glm::vec3 at = Base(*s.agent);
  const float p[3] = {at.x, at.y, at.z};
  int index = crowd->Add(p, s.params);
  // No free place in the crowd is not the same as standing off the mesh.
  const bool full = index < 0;
  if (index >= 0 && !crowd->agent(index).walking) {
    crowd->Remove(index);
    index = -1;
  }
  if (index < 0) {
    if (!s.warned) {
      s.warned = true;
      LogWarning(full ? fmt::format("NavMeshAgent \"{}\": the crowd is full (room for {}, "
                                    "settings.maxAgents); it waits for a place.",
                                    s.agent->gameObject().name(), crowd->capacity())
                      : fmt::format("NavMeshAgent \"{}\" is not on the walkable mesh at "
                                    "({:.2f}, {:.2f}, {:.2f}); it waits until it is.",
                                    s.agent->gameObject().name(), at.x, at.y, at.z));
    }
    return false;
  }
  s.index = index;
  s.warned = false;
  s.agent->onMesh_ = true;
  Write(s, Glm(crowd->agent(index).npos));
  return true;
}

void NavMeshWorld::Impl::Unplace(AgentState& s) {
  if (crowd && s.index >= 0) crowd->Remove(s.index);
  s.index = -1;
  NavMeshAgent& a = *s.agent;
  a.onMesh_ = false;
  a.hasPath_ = false;
  a.velocity_ = glm::vec3(0);
  a.remaining_ = 0;
  s.hasRequest = false;
}

void NavMeshWorld::Impl::Write(AgentState& s, const glm::vec3& onMesh) {
  glm::vec3 p = onMesh + glm::vec3(0, s.agent->baseOffset, 0);
  Transform& t = s.agent->transform();
  // A standing agent is written where it stands: no move to mark.
  if (t.position() != p) t.SetPosition(p);
  s.written = t.position();
}

bool NavMeshWorld::Impl::Request(AgentState& s, const glm::vec3& target) {
  NavMeshAgent& a = *s.agent;
  a.destination_ = target;
  if (s.hasRequest && glm::length(target - s.requested) <= kSameTarget) return true;
  s.requested = target;
  s.hasRequest = true;
  const CrowdAgent* ag = &crowd->agent(s.index);
  const float t[3] = {target.x, target.y, target.z};
  float nearest[3];
  dtPolyRef targetRef = 0;
  query->findNearestPoly(t, kTargetExtents, &filter, &targetRef, nearest);
  if (!targetRef) query->findNearestPoly(t, kWideExtents, &filter, &targetRef, nearest);
  if (!targetRef) {
    LogWarning(fmt::format(
        "NavMeshAgent \"{}\": no walkable place near ({:.2f}, {:.2f}, {:.2f}); it stays.",
        a.gameObject().name(), target.x, target.y, target.z));
    crowd->ResetTarget(s.index);
    a.hasPath_ = false;
    return false;
  }
  // Disconnected target: walk to the nearest point that can be reached.
  // A search cut short by its own limits proves nothing; the crowd copes.
  std::vector<dtPolyRef>& path = pathScratch;
  path.resize(kMaxPathPolys);
  int count = 0;
  dtStatus status = query->findPath(ag->corridor.first(), targetRef, ag->npos, nearest, &filter,
                                    path.data(), &count, kMaxPathPolys);
  const bool cutShort =
      dtStatusDetail(status, DT_OUT_OF_NODES) || dtStatusDetail(status, DT_BUFFER_TOO_SMALL);
  if (dtStatusSucceed(status) && !cutShort && count > 0 && path[count - 1] != targetRef) {
    float reachable[3];
    bool over = false;
    if (dtStatusSucceed(query->closestPointOnPoly(path[count - 1], nearest, reachable, &over))) {
      dtVcopy(nearest, reachable);
      targetRef = path[count - 1];
    }
    LogWarning(fmt::format(
        "NavMeshAgent \"{}\": ({:.2f}, {:.2f}, {:.2f}) cannot be reached; it walks to the "
        "nearest point it can reach.",
        a.gameObject().name(), target.x, target.y, target.z));
  }
  if (!dtStatusSucceed(status) || count == 0) {
    LogWarning(fmt::format("NavMeshAgent \"{}\": no path to ({:.2f}, {:.2f}, {:.2f}); it stays.",
                           a.gameObject().name(), target.x, target.y, target.z));
    crowd->ResetTarget(s.index);
    a.hasPath_ = false;
    // Not given: asked again (the mesh may have changed under the agent
    // since its last step), it is searched again.
    s.hasRequest = false;
    return false;
  }
  // The path found here is the one walked: the crowd does not search again.
  crowd->SetPath(s.index, targetRef, nearest, path.data(), count);
  a.hasPath_ = true;
  a.remaining_ = glm::length(Glm(nearest) - Glm(ag->npos));
  return true;
}

float NavMeshWorld::Impl::Remaining(const CrowdAgent& ag) const {
  glm::vec3 at = Glm(ag.npos);
  float sum = 0;
  for (int i = 0; i < ag.ncorners; ++i) {
    glm::vec3 c = Glm(&ag.cornerVerts[i * 3]);
    sum += glm::length(c - at);
    at = c;
  }
  const bool endsThere = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
  if (!endsThere) sum += glm::length(Glm(ag.targetPos) - at);
  return sum;
}

void NavMeshWorld::Impl::UpdateAgents(float dt) {
  if (!crowd) return;
  for (auto& sp : agents) {
    AgentState& s = *sp;
    NavMeshAgent& a = *s.agent;
    if (s.index < 0 && !Place(s)) continue;
    // Placed by code: the agent goes there.
    const glm::vec3 at = a.transform().position();
    if (at != s.written && glm::length(at - s.written) > kMovedByCode) {
      glm::vec3 goal = s.requested;
      bool had = a.hasPath_;
      Unplace(s);
      if (!Place(s)) continue;
      if (had) Request(s, goal);
    }
    dtCrowdAgentParams before = s.params;
    FillParams(s);
    if (std::memcmp(&before, &s.params, sizeof before) != 0) {
      crowd->SetParams(s.index, s.params);
    }
  }
  crowd->Update(dt);
  ++frame;
  for (auto& sp : agents) {
    AgentState& s = *sp;
    if (s.index < 0) continue;
    NavMeshAgent& a = *s.agent;
    const CrowdAgent* ag = &crowd->agent(s.index);
    glm::vec3 vel = Glm(ag->vel);
    a.velocity_ = vel;
    Transform& t = a.transform();
    // Turned towards where it walks, at its angular speed; the pose is set
    // once, as marking the customer's whole body moved is the cost.
    glm::vec2 flat(vel.x, vel.z);
    if (a.updateRotation && glm::length(flat) > 0.1f && dt > 0) {
      // The heading written last frame is kept, not read back from the
      // rotation, unless code has turned the agent since.
      const bool kept = s.hasTurned && t.rotation() == s.turned;
      float yaw = kept ? s.yaw : t.eulerAngles().y;
      float want = glm::degrees(std::atan2(vel.x, vel.z));
      float delta = TurnDelta(yaw, want);
      float most = a.angularSpeed * dt;
      yaw = Heading(yaw + std::clamp(delta, -most, most));
      const glm::vec3 p = Glm(ag->npos) + glm::vec3(0, a.baseOffset, 0);
      // Facing the way it already faced (most frames of a walk): a root
      // still holds the very rotation this heading gives, so only it moves.
      const bool sameHeading =
          kept && !t.parent() &&
          std::bit_cast<std::uint32_t>(yaw) == std::bit_cast<std::uint32_t>(s.yaw) &&
          std::memcmp(&t.localRotation(), &s.turned, sizeof s.turned) == 0;
      if (sameHeading) {
        t.SetPosition(p);
        s.written = t.position();
      } else {
        const glm::quat heading = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        t.SetPositionAndRotation(p, heading);
        s.written = t.position();
        // What a root's rotation reads back, without working its pose out now.
        s.turned = t.parent() ? glm::normalize(heading) : t.localRotation();
        s.yaw = yaw;
        s.hasTurned = true;
      }
    } else {
      Write(s, Glm(ag->npos));
    }
    if (a.hasPath_) {
      a.remaining_ = Remaining(*ag);
      // Short of the destination, brake in time to come to rest there.
      const float v = glm::length(vel);
      const float braking = a.acceleration > 0 ? v * v / (2 * a.acceleration) : 0;
      const bool stopHere = a.stoppingDistance > kArrived
                                ? a.remaining_ <= a.stoppingDistance + braking
                                : a.remaining_ <= kArrived;
      if (stopHere) {
        crowd->ResetTarget(s.index);
        a.hasPath_ = false;
      }
    } else {
      a.remaining_ = 0;
    }
  }
}

}  // namespace engine
