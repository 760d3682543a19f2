/*
 * Computes how many pixels one canvas unit covers and keeps the canvas registered with UiSystem
 * while it is enabled. Settings that are unusable at awake are logged there, while scaleFactorFor
 * falls back to 1 without logging. Registration also supplies the serial used for draw order.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

namespace engine {

float Canvas::scaleFactorFor(float width, float height) const {
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) {
        return scaleFactor_ > 0 ? scaleFactor_ : 1.0f;
    }
    // Written as negated comparisons so that NaN is caught along with zero and negative sizes
    // before log2.
    if (!(referenceResolution_.x > 0) || !(referenceResolution_.y > 0) || !(width > 0) || !(height > 0)) {
        return 1.0f;
    }
    const float logWidth = std::log2(width / referenceResolution_.x);
    const float logHeight = std::log2(height / referenceResolution_.y);
    // With reference 800x600, a 1600x600 window and match 0.5, the logs 1 and 0 blend to 0.5,
    // giving about 1.41.
    return std::exp2(Mathf::lerp(logWidth, logHeight, matchWidthOrHeight_));
}

void Canvas::awake() {
    if (scaleMode_ == CanvasScaleMode::ScaleWithScreenSize &&
        (!(referenceResolution_.x > 0) || !(referenceResolution_.y > 0))) {
        Log::error("Canvas on \"{}\": reference resolution {}x{} must be positive; using 1 pixel per unit",
                   gameObject().path(), referenceResolution_.x, referenceResolution_.y);
    }
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize && !(scaleFactor_ > 0)) {
        Log::error("Canvas on \"{}\": scale factor {} must be positive; using 1", gameObject().path(),
                   scaleFactor_);
    }
}

void Canvas::onEnable() {
    if (UiSystem* ui = UiSystem::current()) {
        serial_ = ui->addCanvas(*this);
    } else {
        Log::error("Canvas on \"{}\": the UI module is not installed; nothing will be laid out or clicked",
                   gameObject().path());
    }
}

void Canvas::onDisable() {
    if (UiSystem* ui = UiSystem::current()) {
        ui->removeCanvas(*this);
    }
}

} // namespace engine
