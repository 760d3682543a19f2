/*
 * Waits in front of an SDK overlay and then clicks the button that dismisses it, found by name in
 * the scene. claims has to have returned true before drive runs, since drive uses the SDK pointer
 * unchecked.
 */
#include "app/bot/AdOverlayPilot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/ui/Button.h"

namespace app::bot {

namespace {

bool windowedOverlayUp(const engine::SdkRuntime* sdk) {
    return sdk && sdk->windowed() && (sdk->fullScreenShowing() || sdk->alertShowing());
}

// The SDK's own control `name` inside its overlay `panel`.
engine::Button* sdkControl(const char* panel, const char* name) {
    // The panel may be any ancestor, not just the direct parent; parent ends up null when none
    // matches, which rejects same-named buttons elsewhere.
    for (engine::Button* b : engine::findObjectsOfType<engine::Button>()) {
        const engine::Transform* parent = b->transform().parent();
        for (; parent; parent = parent->parent()) {
            if (parent->gameObject().name() == panel) {
                break;
            }
        }
        if (parent && b->gameObject().name() == name) {
            return b;
        }
    }
    return nullptr;
}

} // namespace

bool AdOverlayPilot::claims(const PilotContext&) const {
    return windowedOverlayUp(engine::SdkRuntime::current());
}

void AdOverlayPilot::drive(PilotContext& context) {
    const engine::SdkRuntime* sdk = engine::SdkRuntime::current();
    // Negative means no overlay is being timed. One that ended without a click leaves its old time
    // behind, so a start over 600 seconds old is replaced.
    if (upSince_ < 0 || context.seconds() - upSince_ > 600) {
        upSince_ = context.seconds();
    }
    if (context.seconds() - upSince_ < CloseAfter || context.input().clicking()) {
        return;
    }
    engine::Button* control = nullptr;
    if (sdk->alertShowing()) {
        control = sdkControl("Alert", "OK");
    } else if (sdk->fullScreenKind() == "interstitial") {
        control = sdkControl("FullScreenAd", "Close");
    }
    // A rewarded video: its countdown ends it.
    if (control && context.input().click(*control)) {
        // Reset only once the click was accepted; otherwise the next frame tries again.
        upSince_ = -1;
    }
}

} // namespace app::bot
