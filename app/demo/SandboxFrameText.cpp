/*
 * Sums unscaled frame times and, once `window` seconds have gathered, writes their mean to the
 * object's Text and starts over.
 */
#include "app/demo/SandboxFrameText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace app {

void SandboxFrameText::start() {
    if (auto* text = getComponent<engine::Text>()) {
        text->setText("frame -- ms");
    }
}

void SandboxFrameText::update() {
    sum_ += engine::Time::unscaledDeltaTime();
    ++frames_;
    if (sum_ < window || frames_ == 0) {
        return;
    }
    // 30 frames that sum to 0.5 s give 16.7 ms and 60 fps.
    const double ms = sum_ / frames_ * 1000.0;
    if (auto* text = getComponent<engine::Text>()) {
        text->setText(fmt::format("frame {:.1f} ms  {:.0f} fps", ms, ms > 0 ? 1000.0 / ms : 0.0));
    }
    sum_ = 0;
    frames_ = 0;
}

} // namespace app
