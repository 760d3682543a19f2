/*
 * Holds the reset of the cross-scene globals and a few stateless helpers for platform checks, the
 * store page, copying placement and switching one object on among many. The registered reset puts
 * the globals back to their launch values in one call.
 */
#include "game/core/statics_.h"

#include "game/analytics/TarvixAnalyticsManager.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"statics_", [] { statics_::resetToDefaults(); }};
} // namespace

// These values repeat the initialisers in the class, so a changed default or a new global has to
// be entered in both places to keep launch and reset alike.
void statics_::resetToDefaults() {
    MODE = 1;
    totalLevels = 10;
    scene_number_mainMenu = 1;
    scene_number_levelSelection = 2;
    scene_number_gamePlay = 3;
    music = true;
    sound = true;
    UNI_VOLUME = 0.5f;
    AUTO_FIRE = false;
    levelObjective.clear();
    startCutscene1 = false;
    GAMEPLAY_STARTED = false;
    bmx_continueFromCP = false;
    bmx_checkpointNumber = -1;
    currentPlayer.reset();
}

std::string statics_::storeDetailsAddress(const std::string& identifier) {
    return "market://details?id=" + identifier;
}

void statics_::rateUsS() {
    TarvixAnalyticsManager::Log("Rate_Us_Btn");
    if (engine::Application::platform() == engine::Platform::Android) {
        engine::Application::openURL(storeDetailsAddress(engine::Application::identifier()));
    }
}

bool statics_::platformPc() {
    return !engine::Application::isMobilePlatform();
}

void statics_::posRotSet(engine::Transform& a, engine::Transform& b) {
    a.setPosition(b.position());
    a.setRotation(b.rotation());
}

void statics_::posRotSet(engine::Component& a, engine::Component& b) {
    posRotSet(a.transform(), b.transform());
}

// With four children and index 2, only child 2 ends up active; an index outside the range, such as
// -1, turns them all off.
void statics_::oneTrueAmongAll(engine::Transform& parent, int index) {
    for (int i = 0; i < parent.childCount(); ++i) {
        parent.child(i)->gameObject().setActive(i == index);
    }
}

// Empty elements are skipped but still count, so index keeps meaning the position in the list.
void statics_::oneTrueAmongAll(const std::vector<engine::Ref<engine::GameObject>>& objects, int index) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]) {
            objects[i]->setActive(static_cast<int>(i) == index);
        }
    }
}

} // namespace game
