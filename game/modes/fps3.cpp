/*
 * Samples the frame time in a repeating sequence and keeps the resulting text in label, which the
 * per-frame update copies to the text element along with its rectangle.
 */
#include "game/modes/fps3.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace game {

std::string fps3::readout(float frameTime) {
    // Written as a negated test so that NaN is caught as well as zero and negative times. A frame
    // of 0.03 s gives 33.3, shown as 33.
    if (!(frameTime > 0)) {
        return "FPS :0";
    }
    return "FPS :" + std::to_string(static_cast<long>(std::nearbyint(1.0f / frameTime)));
}

void fps3::start() {
    startSequence(refresh());
}

// Real-time waits: a paused game (time scale 0) must still refresh the label.
engine::Sequence fps3::refresh() {
    while (true) {
        if (engine::Time::timeScale() == 1.0f) {
            co_await engine::waitRealtime(0.1f);
            count = engine::Time::unscaledDeltaTime();
            label = readout(count);
            co_await engine::waitRealtime(0.5f);
        } else {
            label = "Pause";
            co_await engine::waitRealtime(0.5f);
        }
    }
}

void fps3::update() {
    if (!gui1) {
        return;
    }
    gui1->setText(label);
    if (auto* rt = gui1->gameObject().getComponent<engine::RectTransform>()) {
        rt->setAnchors({0, 1}, {0, 1});
        rt->setPivot({0, 1});
        // The anchor is the top-left corner and UI y points up, so a distance of 40 down becomes
        // -40.
        rt->setAnchoredPosition({recc.x, -recc.y});
        rt->setSizeDelta({recc.width, recc.height});
    }
}

} // namespace game
