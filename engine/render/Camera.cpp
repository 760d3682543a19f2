/*
 * Picks the cameras to use and turns their settings into view, projection and screen coordinates.
 * The raw fields may hold any value, so the accessors sanitise on reading and the matrix code goes
 * through them instead of the fields. A world point passes through the view matrix, then the
 * projection, then the viewport rectangle to become pixels.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/GlmInterop.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Needed before clamping, because comparisons with NaN are false and a clamp could let it through.
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

} // namespace

Camera* Camera::main() {
    Engine* engine = Engine::currentOrNull();
    if (!engine) {
        return nullptr;
    }
    for (GameObject* go : engine->liveObjects()) {
        if (go->activeInHierarchy() && go->compareTag(MainCameraTag)) {
            for (Camera* c : go->getComponents<Camera>()) {
                if (c->isActiveAndEnabled()) {
                    return c;
                }
            }
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (Engine::currentOrNull() == nullptr) {
        return out;
    }
    for (Camera* c : findObjectsOfType<Camera>()) {
        if (c->isActiveAndEnabled()) {
            out.push_back(c);
        }
    }
    // The stable sort keeps cameras of equal depth in the order the search returned them.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

float Camera::fieldOfView() const {
    return Mathf::clamp(finiteOr(fieldOfView_, 60), 1, 179);
}

float Camera::nearClipPlane() const {
    return std::max(finiteOr(near_, 0.3f), 0.001f);
}

float Camera::farClipPlane() const {
    // Far stays at least 1 cm beyond near, so the depth range is never empty: near 0.3 with far
    // 0.1 gives 0.31.
    return std::max(finiteOr(far_, 1000), nearClipPlane() + 0.01f);
}

ViewportRect Camera::rect() const {
    ViewportRect r;
    r.x = Mathf::clamp01(finiteOr(rect_.x, 0));
    r.y = Mathf::clamp01(finiteOr(rect_.y, 0));
    // The size is limited to what remains past the origin: x 0.75 with width 0.5 gives width 0.25.
    r.width = Mathf::clamp(finiteOr(rect_.width, 1), 0, 1 - r.x);
    r.height = Mathf::clamp(finiteOr(rect_.height, 1), 0, 1 - r.y);
    return r;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Scale is fixed at one, so a scaled camera object does not stretch the view.
    return Matrix4x4::trs(t.position(), t.rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
    // Zero, negative, NaN and infinite aspects all become 1, which keeps the matrix finite.
    aspect = aspect > 0 && std::isfinite(aspect) ? aspect : 1;
    if (orthographic()) {
        const float h = orthographicSize();
        return fromGlm(glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearClipPlane(), farClipPlane()));
    }
    return fromGlm(perspectiveLH(fieldOfView(), aspect, nearClipPlane(), farClipPlane()));
}

Vector3 Camera::worldToScreenPoint(const Vector3& world, float screenWidth, float screenHeight) const {
    const ViewportRect r = rect();
    const float vw = screenWidth * r.width;
    const float vh = screenHeight * r.height;
    const glm::vec4 view = toGlm(worldToCameraMatrix()) * glm::vec4(toGlm(world), 1);
    const glm::vec4 clip = toGlm(projectionMatrix(vh > 0 ? vw / vh : 1)) * view;
    // Avoids dividing by zero for points level with the camera, where a perspective w vanishes.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const float nx = clip.x / w;
    const float ny = clip.y / w;
    // Maps -1..1 onto the viewport, then offsets it. With width 1280, rect x 0.5 and width 0.5, nx
    // 0 lands at 640 + 0.5 * 640 = 960. The z comes from view space, so it stays in metres.
    return {screenWidth * r.x + (nx * 0.5f + 0.5f) * vw, screenHeight * r.y + (ny * 0.5f + 0.5f) * vh,
            view.z};
}

Vector3 Camera::worldToScreenPoint(const Vector3& world) const {
    const UiSystem* ui = UiSystem::current();
    return worldToScreenPoint(world, static_cast<float>(ui ? ui->screenWidth() : UiSystem::DefaultWidth),
                              static_cast<float>(ui ? ui->screenHeight() : UiSystem::DefaultHeight));
}

} // namespace engine
