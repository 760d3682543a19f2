/*
 * Places boxes with a matrix and tells whether they can show in the volume of a view-projection
 * matrix. The constructor turns the matrix into six planes once; both tests then look for one
 * plane that has the whole box behind it. An empty box never counts as showing.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Aabb Aabb::transformed(const glm::mat4& m) const {
    if (empty()) {
        return *this;
    }
    // Each output axis gathers the smaller and larger product of each column with the box's extent.
    Aabb out{glm::vec3(m[3]), glm::vec3(m[3])};
    // With -2 as the matrix's x entry and a box from 1 to 3, the products -2 and -6 give min -6
    // and max -2.
    for (int col = 0; col < 3; ++col) {
        const glm::vec3 axis(m[col]);
        const glm::vec3 a = axis * min[col];
        const glm::vec3 b = axis * max[col];
        out.min += glm::min(a, b);
        out.max += glm::max(a, b);
    }
    return out;
}

Frustum::Frustum(const glm::mat4& viewProj) {
    const glm::mat4 t = glm::transpose(viewProj); // rows of the matrix as columns
    // Clip space keeps -w <= x, so row 3 plus row 0 must be at least 0; x <= w gives row 3 minus
    // row 0.
    planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : planes_) {
        const float len = glm::length(glm::vec3(p));
        if (len > 0) {
            p /= len;
        }
    }
}

bool Frustum::outside(const glm::vec4& plane, const Aabb& box) {
    // The box's corner farthest along the plane's normal.
    const glm::vec3 far(plane.x >= 0 ? box.max.x : box.min.x, plane.y >= 0 ? box.max.y : box.min.y,
                        plane.z >= 0 ? box.max.z : box.min.z);
    return glm::dot(glm::vec3(plane), far) + plane.w < 0;
}

bool Frustum::intersects(const Aabb& box) const {
    if (box.empty()) {
        return false;
    }
    for (const glm::vec4& p : planes_) {
        if (outside(p, box)) {
            return false;
        }
    }
    return true;
}

bool Frustum::intersectsSwept(const Aabb& box, const glm::vec3& offset) const {
    if (box.empty()) {
        return false;
    }
    const Aabb end = box.moved(offset);
    for (const glm::vec4& p : planes_) {
        // Both ends must be behind the same plane; behind different ones, the sweep may still
        // cross the view.
        if (outside(p, box) && outside(p, end)) {
            return false;
        }
    }
    return true;
}

} // namespace engine
