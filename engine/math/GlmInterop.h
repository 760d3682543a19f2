#pragma once

// Conversions to and from glm, for engine code that hands math to glm-based code (the renderer). The one
// place that knows about handedness: rotations need no conversion (same Hamilton product and vector
// rotation as glm), but view and projection matrices must be built left-handed, +z into the screen.
// Internal to the engine: including this needs glm on the include path.

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

namespace engine {

inline glm::vec2 toGlm(const Vector2& v) {
    return {v.x, v.y};
}
inline glm::vec3 toGlm(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec4 toGlm(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
inline glm::quat toGlm(const Quaternion& q) {
    // Field by field: glm's constructor order (w first) differs from ours.
    glm::quat r;
    r.x = q.x;
    r.y = q.y;
    r.z = q.z;
    r.w = q.w;
    return r;
}
inline glm::mat4 toGlm(const Matrix4x4& m) {
    return glm::make_mat4(m.data());
}

inline Vector2 fromGlm(const glm::vec2& v) {
    return {v.x, v.y};
}
inline Vector3 fromGlm(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline Color fromGlm(const glm::vec4& c) {
    return {c.r, c.g, c.b, c.a};
}
inline Quaternion fromGlm(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Matrix4x4 fromGlm(const glm::mat4& g) {
    Matrix4x4 m;
    const float* p = glm::value_ptr(g);
    for (std::size_t i = 0; i < 16; ++i) {
        m.m[i] = p[i];
    }
    return m;
}

// View matrix of a camera at eye looking at target. View space stays left-handed with +z ahead, so this
// equals Matrix4x4::trs(eye, Quaternion::lookRotation(target - eye, up), one()).inverse().
inline glm::mat4 lookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3::up()) {
    return glm::lookAtLH(toGlm(eye), toGlm(target), toGlm(up));
}

// Projection of left-handed view space (+z ahead) to clip space with depth in [-1,1] (OpenGL convention).
// fovYDegrees is the full vertical field of view.
inline glm::mat4 perspectiveLH(float fovYDegrees, float aspect, float zNear, float zFar) {
    return glm::perspectiveLH_NO(glm::radians(fovYDegrees), aspect, zNear, zFar);
}

} // namespace engine
