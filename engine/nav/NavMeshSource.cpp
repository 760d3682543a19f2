/*
 * Every setter and both enable hooks end in changed(), which marks the NavigationSystem dirty and
 * builds nothing itself, so several edits between two builds cost one rebuild.
 */
#include "engine/nav/NavMeshSource.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavigationSystem.h"

#include <cmath>

namespace engine {

void NavMeshSource::setKind(NavSourceKind kind) {
    kind_ = kind;
    changed();
}

void NavMeshSource::setSize(const Vector3& size) {
    // Written as a negated test so that a NaN component, which fails every comparison, is refused
    // as well.
    if (!(size.x > 0 && size.y > 0 && size.z > 0)) {
        Log::error("NavMeshSource on \"{}\": size ({}, {}, {}) must be > 0 on every axis; kept ({}, {}, {})",
                   name(), size.x, size.y, size.z, size_.x, size_.y, size_.z);
        return;
    }
    size_ = size;
    changed();
}

void NavMeshSource::setFromColliders(bool fromColliders) {
    fromColliders_ = fromColliders;
    changed();
}

Vector3 NavMeshSource::worldMin() const {
    const Vector3 s = Vector3::scale(size_, transform().lossyScale());
    // A negative scale would swap the corners, hence fabs: size 2 at scale -3 gives -6 and a half
    // extent of 3, so a source at x = 10 starts at 7.
    const Vector3 half{std::fabs(s.x) / 2, std::fabs(s.y) / 2, std::fabs(s.z) / 2};
    return transform().position() - half;
}

Vector3 NavMeshSource::worldMax() const {
    const Vector3 s = Vector3::scale(size_, transform().lossyScale());
    const Vector3 half{std::fabs(s.x) / 2, std::fabs(s.y) / 2, std::fabs(s.z) / 2};
    return transform().position() + half;
}

void NavMeshSource::onEnable() {
    changed();
}

void NavMeshSource::onDisable() {
    changed();
}

void NavMeshSource::changed() const {
    if (NavigationSystem* nav = NavigationSystem::find()) {
        nav->markDirty();
    }
}

} // namespace engine
