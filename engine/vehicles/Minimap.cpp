/*
 * Turns world positions into places on a top-down map and works out how markers are drawn there. A
 * mapping starts from the view centre and yaw, goes on to normalised coordinates and ends in
 * pixels of the screen rectangle. The view is not cached: each call reads the target, frame and
 * settings as they are at that moment, so results change as soon as the target moves. With a
 * target, lateUpdate() places the minimap's own transform above it with the same map-up the
 * mapping uses.
 */
#include "engine/vehicles/Minimap.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicles/Heading.h"
#include "engine/vehicles/MapMarker.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::vector<Minimap*> Minimap::shownMinimaps() {
    std::vector<Minimap*> out;
    for (Minimap* m : findObjectsOfType<Minimap>()) {
        if (m->isShown()) {
            out.push_back(m);
        }
    }
    return out;
}

void Minimap::awake() {
    if (!(orthographicSize_ > 0) || !std::isfinite(orthographicSize_)) {
        Log::error("Minimap on {}: orthographicSize must be positive, got {}; using 40", gameObject().path(),
                   orthographicSize_);
        orthographicSize_ = 40;
    }
    // Zero is accepted and NaN is caught by the negated tests. Both sizes are replaced even when
    // only one is bad.
    if (!(screenRect_.width >= 0) || !(screenRect_.height >= 0)) {
        Log::error("Minimap on {}: screenRect must not have a negative size ({} x {}); using 200 x 200",
                   gameObject().path(), screenRect_.width, screenRect_.height);
        screenRect_.width = 200;
        screenRect_.height = 200;
    }
}

void Minimap::setOrthographicSize(float metres) {
    if (!(metres > 0) || !std::isfinite(metres)) {
        Log::error("Minimap on {}: orthographic size must be positive, got {}", gameObject().path(), metres);
        return;
    }
    orthographicSize_ = metres;
}

void Minimap::setScreenRect(const Rect& pixels) {
    if (!(pixels.width >= 0) || !(pixels.height >= 0)) {
        Log::error("Minimap on {}: screen rectangle must not have a negative size", gameObject().path());
        return;
    }
    screenRect_ = {pixels.x, pixels.y, pixels.width, pixels.height};
}

bool Minimap::isShown() const {
    if (!isActiveAndEnabled()) {
        return false;
    }
    const RectTransform* f = frame_.get();
    return !f || f->gameObject().activeInHierarchy();
}

Rect Minimap::screenRect() const {
    // Until the frame has been laid out, the stored rectangle stands in for it.
    if (const RectTransform* f = frame_.get(); f && f->laidOut()) {
        return f->screenRect();
    }
    return {screenRect_.x, screenRect_.y, screenRect_.width, screenRect_.height};
}

float Minimap::aspect() const {
    const Rect r = screenRect();
    // The fallback avoids dividing by a zero height here and by a zero aspect in the world
    // mapping.
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Minimap::viewCenter() const {
    const Transform* t = target_.get();
    return t ? t->position() : transform().position();
}

float Minimap::viewYawDegrees() const {
    const Transform* t = target_.get();
    return rotateWithTarget_ && t ? headingOf(*t) : 0.0f;
}

Vector2 Minimap::worldToMapNormalizedUnclamped(const Vector3& world) const {
    const float yaw = viewYawDegrees() * Mathf::Deg2Rad;
    // Map-up and map-right lie in the ground plane: yaw 0 gives +z and +x, yaw 90 gives +x and -z.
    // Neither has a y part, so a point's height does not move it on the map.
    const Vector3 up(std::sin(yaw), 0, std::cos(yaw));
    const Vector3 right(std::cos(yaw), 0, -std::sin(yaw));
    const Vector3 d = world - viewCenter();
    // Offsets become fractions of the half extents, then shift from -1..1 to 0..1. With size 40, a
    // point 20 m along map-up gives along = 0.5 and so y = 0.75.
    const float across = Vector3::dot(d, right) / (orthographicSize_ * aspect());
    const float along = Vector3::dot(d, up) / orthographicSize_;
    return {(across + 1) * 0.5f, (along + 1) * 0.5f};
}

std::optional<Vector2> Minimap::worldToMapNormalized(const Vector3& world) const {
    const Vector2 p = worldToMapNormalizedUnclamped(world);
    if (p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1) {
        return std::nullopt;
    }
    return p;
}

Vector2 Minimap::worldToScreen(const Vector3& world) const {
    const Vector2 p = worldToMapNormalizedUnclamped(world);
    const Rect r = screenRect();
    // Map y runs up but screen y runs down: y = 0.75 in a 200-pixel-high rectangle lies 50 pixels
    // below its top.
    return {r.x + p.x * r.width, r.y + (1 - p.y) * r.height};
}

std::optional<MinimapMarkerPlacement> Minimap::placement(const MapMarker& marker) const {
    if (!marker.isShown()) {
        return std::nullopt;
    }
    const Transform& t = marker.transform();
    Vector2 p = worldToMapNormalizedUnclamped(t.position());
    bool clamped = false;
    if (p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1) {
        if (!marker.clampToEdge()) {
            return std::nullopt;
        }
        // Slide toward the centre until it sits on the border, keeping its direction.
        const float dx = p.x - 0.5f;
        const float dy = p.y - 0.5f;
        // Scales the larger offset to exactly 0.5. For p = (1.5, 0.75) the offsets are 1 and 0.25,
        // s is 0.5 and the result is (1, 0.625). The point is outside, so the larger offset
        // exceeds 0.5 and the divisor cannot be zero.
        const float s = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        p = {0.5f + dx * s, 0.5f + dy * s};
        clamped = true;
    }
    const Rect r = screenRect();
    MinimapMarkerPlacement out;
    // This is a plain pointer; the placement does not keep the marker alive.
    out.marker = &marker;
    out.screen = {r.x + p.x * r.width, r.y + (1 - p.y) * r.height};
    out.sizePixels = marker.size();
    out.color = marker.color();
    // Heading relative to map-up: an object heading 120 on a map turned by 90 is drawn at 30.
    out.rotationDegrees = marker.rotateWithObject() ? headingOf(t) - viewYawDegrees() : 0.0f;
    out.clamped = clamped;
    out.icon = marker.icon();
    return out;
}

std::vector<MinimapMarkerPlacement> Minimap::visibleMarkers() const {
    std::vector<MinimapMarkerPlacement> out;
    for (const MapMarker* m : findObjectsOfType<MapMarker>()) {
        if (auto p = placement(*m)) {
            out.push_back(std::move(*p));
        }
    }
    return out;
}

void Minimap::lateUpdate() {
    const float yaw = viewYawDegrees() * Mathf::Deg2Rad;
    const Vector3 up(std::sin(yaw), 0, std::cos(yaw));
    transform().setPosition(viewCenter() + Vector3::up() * height_);
    // Looking straight down leaves the roll open, so the up vector has to come from the yaw to
    // agree with the mapping.
    transform().setRotation(Quaternion::lookRotation(Vector3::down(), up));
}

} // namespace engine
