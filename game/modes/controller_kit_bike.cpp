/*
 * Sets the control mode of the bikes under `folderBikes` at start, and later seats the player's
 * model on a chosen bike. The one-argument changePlayer supplies `sitPlayer` and forwards to the
 * two-argument one. That one puts the model in the place of the bike's own rider, then switches on
 * camera, canvas and controls, and ends with moreSetting.
 */
#include "game/modes/controller_kit_bike.h"

#include "game/core/statics_.h"

#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/core/TypeInfo.h"
#include "engine/vehicles/BikeController.h"
#include "engine/vehicles/BikeRiderAnimation.h"
#include "engine/vehicles/CarCameraRig.h"

namespace game {

void controller_kit_bike::start() {
    convertControls();
}

void controller_kit_bike::convertControls() {
    // Cleared first, so a repeated call does not list a bike twice.
    bConts.clear();
    if (!folderBikes) {
        return;
    }
    const int mode = statics_::platformPc() ? engine::BikeControl::Simple : engine::BikeControl::Touch;
    for (auto* control : folderBikes->gameObject().getComponentsInChildren<engine::BikeControl>(true)) {
        control->setControlMode(mode);
        bConts.emplace_back(control);
    }
}

void controller_kit_bike::changePlayer(engine::GameObject* bike) {
    if (!bike) {
        return;
    }
    engine::Log::info("{}selllctd", bike->name());
    changePlayer(bike, sitPlayer.get());
}

engine::Component& controller_kit_bike::CopyComponent1(const engine::Component& component,
                                                       engine::GameObject& destination) {
    engine::Component& copy = destination.addComponent(component.type());
    const engine::CopyContext ctx;
    // Walks the type's registered fields, so state that is not among them is not carried over.
    for (const auto& field : component.type().fields()) {
        field->copy(copy, component, ctx);
    }
    return copy;
}

void controller_kit_bike::changePlayer(engine::GameObject* bikeG, engine::GameObject* player) {
    if (!bikeG || !player) {
        engine::Log::warning("controller_kit_bike on \"{}\": no bike or no rider to seat", gameObject().path());
        return;
    }
    // The model stays off while it is moved and given its component, and comes back on once
    // seated.
    player->setActive(false);
    auto* rider = bikeG->getComponentInChildren<engine::BikeRiderAnimation>(true);
    if (rider) {
        engine::Transform& seat = rider->transform();
        // The model becomes a sibling of the bike's own rider, so hiding that rider below does not
        // hide the model.
        player->transform().setParent(seat.parent(), true);
        player->transform().setPosition(seat.position());
        player->transform().setRotation(seat.rotation());
        auto& copy = static_cast<engine::BikeRiderAnimation&>(CopyComponent1(*rider, *player));
        // The copy holds the source's field values, so the player is set to this model, while a
        // bike reference is filled in only if there is none.
        copy.setPlayer(player);
        if (!copy.bike()) {
            copy.setBike(bikeG->getComponent<engine::BikeController>());
        }
        rider->gameObject().setActive(false);
    }
    player->setActive(true);
    if (bikeKitCamera) {
        if (auto* rig = bikeKitCamera->getComponent<engine::CarCameraRig>()) {
            rig->setPlayerCar(&bikeG->transform());
        }
        bikeKitCamera->setActive(true);
    }
    if (bikeKitCanvas) {
        bikeKitCanvas->setActive(true);
    }
    // convertControls sets only the mode; the chosen bike's control is enabled here.
    if (auto* control = bikeG->getComponentInChildren<engine::BikeControl>(true)) {
        control->setEnabled(true);
    }
    moreSetting(bikeG);
}

void controller_kit_bike::moreSetting(engine::GameObject* bike) {
    if (!bike || bike->transform().childCount() == 0) {
        return;
    }
    engine::Transform* first = bike->transform().child(0);
    for (const char* name : {"Components", "Sounds"}) {
        // Either child may be missing and is then skipped.
        if (engine::Transform* t = first->find(name)) {
            t->gameObject().setActive(true);
        }
    }
}

} // namespace game
