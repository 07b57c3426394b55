#pragma once
// Coordinate conventions: y up, z forward, x right, left-handed. Euler angles
// are degrees applied Z first, then X, then Y; read back in [0, 360).

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

inline constexpr glm::vec3 kForward{0, 0, 1};
inline constexpr glm::vec3 kRight{1, 0, 0};
inline constexpr glm::vec3 kUp{0, 1, 0};

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);
// Wraps an angle in degrees into [0, 360).
float NormalizeAngle(float degrees);
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);
// Smallest difference between two angles, in (-180, 180].
float DeltaAngle(float current, float target);

}  // namespace engine
