/*
 * Switches the taxi mode between walking and driving. At awake it picks the current level's child
 * and either allows the objective at once or starts the opening cutscene, whose end allows it.
 * After that, activeThisPlayer and takeVehicle are counterparts: each swaps the active character
 * or vehicle together with the camera, and with the HUD controls and the fuel pause where asked.
 * Characters and vehicles are addressed by their child index under players_ and vehicles_.
 */
#include "game/modes/taxi_game_flow.h"

#include "game/core/gameUIController.h"
#include "game/core/playerPrefz.h"
#include "game/economy/fuelHandling.h"
#include "game/missions/Character_Controller.h"
#include "game/missions/cutsceneController.h"
#include "game/modes/controller_kit_car.h"
#include "game/modes/levelTransFlyTaxi.h"
#include "game/modes/smoothFollowPosition.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/math/Quaternion.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"taxi_game_flow", [] { taxi_game_flow::instance.reset(); }};

// Walking uses control set 0 and driving set 1; callers name the set to hide first, then the one
// to show.
void hudControls(int off, int on) {
    if (gameUIController::instance) {
        gameUIController::instance->controls_UI_active(off, false);
        gameUIController::instance->controls_UI_active(on, true);
    }
}
} // namespace

void taxi_game_flow::awake() {
    instance = this;
    const int level = playerPrefz::getCurrentLevel(1);
    // Levels count from 1 and children from 0, so level 3 is child 2. A level outside the children
    // gives null and ends in the early return below, which leaves the children's active states
    // untouched and currentLevScr unassigned.
    engine::Transform* child = level >= 1 && level <= transform().childCount() ? transform().child(level - 1) : nullptr;
    auto* script = child ? child->gameObject().getComponent<levelTransFlyTaxi>() : nullptr;
    if (!script) {
        engine::Log::info("level not found !");
        return;
    }
    currentLevScr = script;
    if (script->cutsceneInStart) {
        startSequence(openingCutscene());
    } else {
        objective_play = true;
    }
    for (int i = 0; i < transform().childCount(); ++i) {
        transform().child(i)->gameObject().setActive(i == level - 1);
    }
}

void taxi_game_flow::onDestroy() {
    // A newer controller may already have replaced instance in its awake, and that one must not be
    // cleared.
    if (instance.get() == this) {
        instance.reset();
    }
}

engine::Sequence taxi_game_flow::openingCutscene() {
    // This sequence is started from awake, when the cutscene controller may not have registered
    // itself yet.
    co_await engine::waitUntil([] { return cutsceneController::instance.get() != nullptr; });
    if (cutsceneController::instance->cutsceneAvailable()) {
        // The callback runs later and may outlive this component, so it holds a Ref and tests it
        // instead of using this directly.
        cutsceneController::instance->playCutscene([self = engine::Ref<taxi_game_flow>(this)] {
            if (self) {
                self->objective_play = true;
            }
        });
    }
}

// A missing container or an index out of range gives null, which the callers here test before use.
engine::Transform* taxi_game_flow::getPlayer(int i) const {
    return players_ && i >= 0 && i < players_->childCount() ? players_->child(i) : nullptr;
}

engine::Transform* taxi_game_flow::getVehicle(int i) const {
    return vehicles_ && i >= 0 && i < vehicles_->childCount() ? vehicles_->child(i) : nullptr;
}

void taxi_game_flow::stopCharacter(engine::GameObject& character) {
    if (auto* cc = character.getComponent<Character_Controller>()) {
        // A character already put away (deactivated) has nothing to stop: its mover and animator are off.
        if (character.activeInHierarchy()) {
            cc->stopPlayer();
        }
        cc->setEnabled(false);
    }
}

// The other characters are stopped but stay visible; hiding them is left to disablePlayer. With
// three characters and num 1, 0 and 2 are stopped and 1 takes over. A num that matches no child
// stops them all and leaves HUD, fuel and cameras as they were.
void taxi_game_flow::activeThisPlayer(int num) {
    if (!players_) {
        return;
    }
    for (int i = 0; i < players_->childCount(); ++i) {
        engine::GameObject& character = players_->child(i)->gameObject();
        if (i != num) {
            stopCharacter(character);
            continue;
        }
        character.setActive(true);
        if (auto* cc = character.getComponent<Character_Controller>()) {
            cc->setEnabled(true);
        }
        current_character = &character;
        hudControls(1, 0);
        // A parked cab burns no fuel while its driver walks.
        if (fuelHandling::instance) {
            fuelHandling::instance->pause = true;
        }
        if (human_camera) {
            if (auto* follow = human_camera->getComponent<smoothFollowPosition>()) {
                follow->target = &character.transform();
            }
        }
        activeThisCamera(0);
        if (controller_kit_car::instance) {
            controller_kit_car::instance->EnableDisable_camera(false);
        }
    }
}

// Without hud, the controls and the fuel pause keep their state; without disableOthers, the other
// vehicles are not touched. The chosen vehicle is activated and stored in current_car before
// changeVehicle receives it.
void taxi_game_flow::takeVehicle(int num, bool hud, bool disableOthers) {
    if (!vehicles_) {
        return;
    }
    for (int i = 0; i < vehicles_->childCount(); ++i) {
        engine::GameObject& vehicle = vehicles_->child(i)->gameObject();
        if (i != num) {
            if (disableOthers) {
                disableVehicle(i);
            }
            continue;
        }
        if (hud) {
            hudControls(0, 1);
            if (fuelHandling::instance) {
                fuelHandling::instance->pause = false;
            }
        }
        if (controller_kit_car::instance) {
            controller_kit_car::instance->EnableDisable_camera(true);
        }
        activeThisCamera(1);
        vehicle.setActive(true);
        current_car = &vehicle;
        if (controller_kit_car::instance) {
            controller_kit_car::instance->changeVehicle(&vehicle);
        }
    }
}

void taxi_game_flow::activeThisVehicle(int num) {
    takeVehicle(num, true, true);
}

void taxi_game_flow::activeThisVehicle_FIRST_TIME(int num) {
    takeVehicle(num, false, false);
}

// Exactly one index matches, so a num outside the list switches every assigned camera off.
void taxi_game_flow::activeThisCamera(int num) {
    for (std::size_t i = 0; i < cams_.size(); ++i) {
        if (cams_[i]) {
            cams_[i]->setActive(static_cast<int>(i) == num);
        }
    }
}

void taxi_game_flow::disablePlayer(int index) {
    if (engine::Transform* p = getPlayer(index)) {
        // Stopping comes before deactivating, because stopCharacter skips stopPlayer on a
        // character that is already inactive.
        stopCharacter(p->gameObject());
        p->gameObject().setActive(false);
    }
}

void taxi_game_flow::disableAllPlayers() {
    if (!players_) {
        return;
    }
    for (int i = 0; i < players_->childCount(); ++i) {
        disablePlayer(i);
    }
}

void taxi_game_flow::disableVehicle(int index) {
    if (engine::Transform* v = getVehicle(index); v && controller_kit_car::instance) {
        controller_kit_car::instance->disableCar(&v->gameObject());
    }
}

void taxi_game_flow::setPlayerPos(int i, engine::Transform* pos) {
    engine::Transform* p = getPlayer(i);
    if (!p || !pos) {
        return;
    }
    // The character is placed 1 above the marker and takes only its heading, so a tilted marker
    // does not tilt the character.
    p->setPosition(pos->position() + engine::Vector3::up() * 1.0f);
    p->setRotation(engine::Quaternion::euler(engine::Vector3(0, pos->eulerAngles().y, 0)));
}

void taxi_game_flow::setVehiclePos(int i, engine::Transform* pos, bool active) {
    engine::Transform* v = getVehicle(i);
    if (!v || !pos) {
        return;
    }
    v->setPosition(pos->position() + engine::Vector3::up() * 2.0f);
    v->setRotation(engine::Quaternion::euler(engine::Vector3(0, pos->eulerAngles().y, 0)));
    // The active state is applied last, so a vehicle being switched on appears at its new place
    // and not at its old one.
    v->gameObject().setActive(active);
}

void taxi_game_flow::triggered(engine::GameObject* oth) {
    if (currentLevScr) {
        currentLevScr->triggered(oth);
    }
}

void taxi_game_flow::setPC(int a) {
    if (patientCountText) {
        patientCountText->setText(std::to_string(a) + "/" + std::to_string(svPC));
    }
}

void taxi_game_flow::setPC(int a, int b) {
    // The total is stored first because the one-argument setPC reads it: setPC(2, 5) shows "2/5",
    // and a later setPC(3) shows "3/5".
    svPC = b;
    setPC(a);
}

} // namespace game
