/*
 * Drops meshes vertically onto whatever collider lies beneath them. Each mesh gets a world box, a
 * ray goes down from the centre of that box, and the object is shifted until the bottom of the box
 * meets the hit point.
 */
#include "game/modes/groundSnap.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

namespace game {

std::optional<engine::Bounds> meshWorldBounds(const engine::MeshRenderer& renderer) {
    if (!renderer.mesh()) {
        return std::nullopt;
    }
    const engine::Vector3 lo = renderer.mesh()->boundsMin();
    const engine::Vector3 hi = renderer.mesh()->boundsMax();
    const engine::Transform& t = renderer.transform();
    engine::Vector3 mn = t.transformPoint(lo);
    engine::Vector3 mx = mn;
    // Under rotation any corner may become the extreme one, so all eight are transformed. The bits
    // of the index choose the axes: corner 5 takes high x, low y and high z.
    for (int corner = 1; corner < 8; ++corner) {
        const engine::Vector3 p =
            t.transformPoint({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z});
        mn = engine::Vector3::min(mn, p);
        mx = engine::Vector3::max(mx, p);
    }
    return engine::Bounds{(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

std::optional<float> snapToGround(engine::Transform& node, const engine::Bounds& box) {
    const auto hit = engine::Physics::raycast(box.center, engine::Vector3{0, -1, 0}, 1000.0f,
                                              engine::LayerMask{engine::LayerMask::Everything},
                                              engine::QueryTriggerInteraction::Ignore);
    if (!hit) {
        return std::nullopt;
    }
    // Ground at 2 and a box bottom at 5 give -3; a bottom below the hit gives a positive shift and
    // lifts the object.
    const float shift = hit->point.y - box.min().y;
    node.setPosition(node.position() + engine::Vector3{0, shift, 0});
    return shift;
}

int snapMeshesToGround(engine::Transform& root) {
    const auto renderers = root.gameObject().getComponentsInChildren<engine::MeshRenderer>(true);
    for (auto* r : renderers) {
        // Measured just before its own snap, because moving a parent also moves the children
        // handled later.
        if (auto box = meshWorldBounds(*r)) {
            snapToGround(r->transform(), *box);
        }
    }
    // Counts the renderers found, including those with no mesh or no ground below.
    return static_cast<int>(renderers.size());
}

} // namespace game
