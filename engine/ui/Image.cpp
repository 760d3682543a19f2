#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

void Image::setFillMethod(FillMethod m) {
    fillMethod_ = m;
    if (fillOrigin_ >= fillOriginCount(m)) {
        fillOrigin_ = 0;
    }
}

void Image::setFillOrigin(int origin) {
    if (origin < 0 || origin >= fillOriginCount(fillMethod_)) {
        Log::error("Image on \"{}\": fill origin {} is outside 0..{}", gameObject().path(), origin,
                   fillOriginCount(fillMethod_) - 1);
        return;
    }
    fillOrigin_ = origin;
}

// Scene data writes the field directly, so reads clamp too.
float Image::fillAmount() const {
    return Mathf::clamp01(fillAmount_);
}

void Image::setFillAmount(float amount) {
    if (std::isnan(amount)) {
        Log::error("Image on \"{}\": fill amount NaN refused", gameObject().path());
        return;
    }
    fillAmount_ = Mathf::clamp01(amount);
}

void Image::awake() {
    // Values from scene data are checked once here, where the object's path can be named.
    if (fillOrigin_ < 0 || fillOrigin_ >= fillOriginCount(fillMethod_)) {
        Log::error("Image on \"{}\": fill origin {} is outside 0..{}; using 0", gameObject().path(),
                   fillOrigin_, fillOriginCount(fillMethod_) - 1);
        fillOrigin_ = 0;
    }
    fillAmount_ = Mathf::clamp01(fillAmount_);
}

} // namespace engine
