/*
 * Switches the shot's objects on at load and off when the player confirms, which also raises the
 * static gpStart flag.
 */
#include "game/missions/cutscene_camOnly.h"

#include "engine/core/StaticState.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"cutscene_camOnly",
                                                     [] { cutscene_camOnly::gpStart = false; }};
} // namespace

void cutscene_camOnly::awake() {
    // The flag is static and outlives the scene, so a confirmation from an earlier level has to be
    // cleared here.
    gpStart = false;
    for (const auto& go : array) {
        if (go) {
            go->setActive(true);
        }
    }
}

void cutscene_camOnly::start() {
    if (!array.empty()) {
        // The first array element, when there is one, replaces the cam set in the scene.
        cam = array.front();
    }
}

void cutscene_camOnly::setCam(engine::Transform* camTR) {
    if (!camTR || !cam) {
        return;
    }
    cam->transform().setPosition(camTR->position());
    cam->transform().setRotation(camTR->rotation());
}

void cutscene_camOnly::okButton() {
    for (const auto& go : array) {
        if (go) {
            go->setActive(false);
        }
    }
    gpStart = true;
}

} // namespace game
