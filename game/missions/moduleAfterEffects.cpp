/*
 * Plays a particle effect and a sound when a task completes, and opens the dialogue bar once
 * gameplay has begun. showDial sets xOnce and restarts the dialogue sequence, which waits for the
 * gameplay flag, checks that the current level has an entry, then clears the text and shows the
 * bar. Other code reaches the component through the static instance.
 */
#include "game/missions/moduleAfterEffects.h"

#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/StaticState.h"
#include "engine/math/Random.h"

#include <string>

namespace game {

namespace {
const engine::StaticState::Registration registration{"moduleAfterEffects",
                                                     [] { moduleAfterEffects::instance.reset(); }};
} // namespace

void moduleAfterEffects::awake() {
    instance = this;
}

void moduleAfterEffects::onDestroy() {
    // An older instance going away must not clear the reference a newer one has taken.
    if (instance.get() == this) {
        instance.reset();
    }
}

void moduleAfterEffects::hideFB(bool v) {
    if (xOnce && bar) {
        bar->setActive(v);
    }
}

void moduleAfterEffects::showDial(float delaySec) {
    // The delay argument is carried by the caller's contract; the sequence's own first wait is fixed.
    (void)delaySec;
    // Set before the sequence has shown anything, so hideFB can already switch the bar while the
    // dialogue is still waiting.
    xOnce = true;
    // Ending the earlier run first keeps repeated calls from leaving two dialogues waiting.
    stopSequence("dialogue");
    startSequence("dialogue", dialogue());
}

engine::Sequence moduleAfterEffects::dialogue() {
    co_await engine::wait(0.01f);
    co_await engine::waitUntil([] { return statics_::GAMEPLAY_STARTED; });
    const int level = playerPrefz::getCurrentLevel(1);
    // Levels count from 1: with 5 children, levels 1 to 5 go on, while level 6 ends here and the
    // bar is not opened.
    if (!parentSimpleDialouges || level < 1 || level > parentSimpleDialouges->childCount()) {
        co_return;
    }
    if (barUI) {
        barUI->setText(std::string());
    }
    if (bar) {
        bar->setActive(true);
    }
}

void moduleAfterEffects::playTaskComplete(const engine::Vector3& worldPos) {
    playTaskCompleteByIndex(worldPos, 0);
}

void moduleAfterEffects::playTaskCompleteSmall(const engine::Vector3& worldPos) {
    playTaskCompleteByIndex(worldPos, 1);
}

void moduleAfterEffects::playTaskCompleteByIndex(const engine::Vector3& worldPos, int indexT) {
    // A bad index or an empty slot skips only the particles; the sound below still plays.
    if (indexT >= 0 && indexT < static_cast<int>(taskParticles.size()) &&
        taskParticles[static_cast<std::size_t>(indexT)]) {
        tempP = taskParticles[static_cast<std::size_t>(indexT)];
        // The listed object is moved, not copied, so a second completion with the same index
        // relocates the one effect.
        tempP->transform().setPosition(worldPos);
        if (auto* ps = tempP->getComponent<engine::ParticleSystem>()) {
            ps->play();
        }
    }
    if (SM) {
        SM->playTaskCompSound();
    }
}

int moduleAfterEffects::getIndex(const std::vector<engine::Ref<engine::GameObject>>& arr) const {
    // An empty list gives 0, which is not a valid index into it.
    return arr.empty() ? 0 : engine::Random::range(0, static_cast<int>(arr.size()));
}

} // namespace game
