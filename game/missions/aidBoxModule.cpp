#include "game/missions/aidBoxModule.h"

#include "game/missions/bridgeUtils.h"
#include "game/missions/directionArrowMod.h"
#include "game/missions/distanceNavBar.h"

#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"

namespace game {

void aidBoxModule::start() {
    applyStartRule();
}

void aidBoxModule::applyStartRule() {
    setEnabled(act);
    if (orignal) {
        orignal->setActive(act);
    }
    if (inMouthObject) {
        inMouthObject->setActive(false);
    }
}

void aidBoxModule::pointAidsAt(engine::Transform* target) {
    bridgeUtils* hub = bridgeUtils::instance.get();
    if (!hub) {
        return;
    }
    if (hub->distanceScr) {
        hub->distanceScr->destination = engine::Ref<engine::Transform>(target);
    }
    if (hub->directionScr) {
        hub->directionScr->act = true;
        hub->directionScr->target = engine::Ref<engine::Transform>(target);
        hub->directionScr->Start1();
    }
}

void aidBoxModule::enableService(engine::Transform* loc) {
    act = true;
    if (orignal) {
        // The pick-up trigger is this object's: it goes to the box it serves, which may be the level's own.
        transform().setPosition(orignal->transform().position());
        pointAidsAt(&orignal->transform());
    }
    nextLocation = engine::Ref<engine::Transform>(loc);
    applyStartRule();
}

void aidBoxModule::onTriggerEnter(engine::Collider& other) {
    // Contacts reach a switched-off module too; without the service there is nothing to pick up.
    if (act && dynamic_cast<engine::CharacterController*>(&other) && button) {
        button->setActive(true);
    }
}

void aidBoxModule::onTriggerExit(engine::Collider& other) {
    if (dynamic_cast<engine::CharacterController*>(&other) && button) {
        button->setActive(false);
    }
}

void aidBoxModule::update() {
    if (step != 1 || buttonName.empty() || !engine::Input::getButton(buttonName)) {
        return;
    }
    // The button is shown only while the dog is at the box; the key or pad button behind it is
    // always read, so it counts only there too.
    if (button && !button->activeSelf()) {
        return;
    }
    step = 2;
    if (orignal) {
        orignal->setActive(false);
    }
    if (inMouthObject) {
        inMouthObject->setActive(true);
    }
    if (button) {
        button->setActive(false);
    }
    pointAidsAt(nextLocation.get());
    if (bridgeUtils* hub = bridgeUtils::instance.get(); hub && hub->distanceScr) {
        hub->distanceScr->distComp = DeliveryDistance;
        hub->distanceScr->levelCompOnDistance = true;
    }
}

} // namespace game
