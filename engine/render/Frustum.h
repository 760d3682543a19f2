#pragma once
// Boxes and the volume a view-projection matrix sees, for culling what cannot reach the frame. Clip
// space is OpenGL's (-w..w on every axis), which both the cameras' and the shadow map's matrices use.
// Internal to the renderer (glm types).

#include <glm/glm.hpp>

#include <array>

namespace engine {

// An axis-aligned box; empty while min > max.
struct Aabb {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};

    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void add(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void add(const Aabb& b) {
        if (!b.empty()) {
            min = glm::min(min, b.min);
            max = glm::max(max, b.max);
        }
    }
    Aabb grown(float by) const { return empty() ? *this : Aabb{min - glm::vec3(by), max + glm::vec3(by)}; }
    Aabb moved(const glm::vec3& by) const { return empty() ? *this : Aabb{min + by, max + by}; }
    // The box around this one placed by `m` (an affine matrix).
    Aabb transformed(const glm::mat4& m) const;
};

class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProj);

    // False only when the box lies wholly outside one of the six planes (so it cannot show).
    bool intersects(const Aabb& box) const;
    // False when every point of the box swept by `offset` lies outside one plane (the sweep's convex
    // hull is outside a plane exactly when both ends are).
    bool intersectsSwept(const Aabb& box, const glm::vec3& offset) const;

private:
    // Planes as (normal, distance): inside where dot(normal, p) + distance >= 0.
    std::array<glm::vec4, 6> planes_;
    static bool outside(const glm::vec4& plane, const Aabb& box);
};

} // namespace engine
