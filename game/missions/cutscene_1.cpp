/*
 * Runs a list of tweens as one timed sequence that begins with the component. Each pass of run
 * starts the transition at flg through Start1, advances flg and sleeps until the next one is due.
 * After the last start it waits a fixed time and raises afterCutscene, whether or not that tween
 * has finished.
 */
#include "game/missions/cutscene_1.h"

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"

namespace game {

void cutscene_1::start() {
    startSequence(run());
}

engine::Sequence cutscene_1::run() {
    while (true) {
        co_await engine::wait(0.0001f);
        arrayF(cams, 0);
        Start1(flg);
        ++flg;
        if (flg == 2 && exa_snow) {
            exa_snow->setActive(true);
        }
        // The pause belongs to the coming transition: if it has delay 1 and time 2, it starts 3
        // seconds after this one, and its tween then applies the delay of 1 itself.
        if (flg < static_cast<int>(transes.size())) {
            const transition& next = transes[static_cast<std::size_t>(flg)];
            co_await engine::wait(next.delay + next.time);
            continue;
        }
        break;
    }
    co_await engine::wait(3);
    engine::Log::info("end");
    afterCutscene.invoke();
}

void cutscene_1::Start1(int index) {
    if (index < 0 || index >= static_cast<int>(transes.size())) {
        return;
    }
    const transition& t = transes[static_cast<std::size_t>(index)];
    // A transition without an object starts no tween, but run still spends its time slot.
    if (!t.go) {
        return;
    }
    const engine::TweenArgs args{{"x", t.rot.x},         {"y", t.rot.y},         {"z", t.rot.z},
                                 {"time", t.time},       {"delay", t.delay},     {"isLocal", t.isLocal},
                                 {"easetype", t.eType}, {"looptype", t.lType}};
    switch (t.mode) {
    case select::move:
        engine::Tween::moveTo(*t.go, args);
        break;
    case select::rotate:
        engine::Tween::rotateTo(*t.go, args);
        break;
    case select::scale: {
        // Scale tweens are always local and take no isLocal argument.
        engine::TweenArgs scaleArgs = args;
        scaleArgs.erase("isLocal");
        engine::Tween::scaleTo(*t.go, scaleArgs);
        break;
    }
    }
}

void cutscene_1::arrayF(const std::vector<engine::Ref<engine::GameObject>>& arr, int x) {
    for (std::size_t i = 0; i < arr.size(); ++i) {
        if (arr[i]) {
            arr[i]->setActive(static_cast<int>(i) == x);
        }
    }
}

} // namespace game
