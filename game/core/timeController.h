#pragma once
// The level countdown. Counts down in physics steps, so it advances with game time: it slows with the
// time scale and practically stops behind a result panel (0.001) or the pause menu (0.0001). When less
// than 0.1 s remain it reads 0 and fails the level through the continue-offer path. The remaining time
// is static so that other components read and change it without a reference.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class timeController : public engine::Component {
public:
    // Remaining seconds; each level sets it again at scene start.
    inline static float time = 100;
    // `time` truncated toward zero; the HUD shows it every frame.
    inline static int timeI = 100;
    // First one wins: a second live timer destroys its own object.
    inline static engine::Ref<timeController> instance;

    // Fails the level when less than this is left (the display already reads 0).
    static constexpr float TimeOutThreshold = 0.1f;

    bool start_ = false;
    engine::Ref<engine::GameObject> timerUI;

    template <class D>
    static void describe(D& d) {
        d.field("start", &timeController::start_);
        d.field("timerUI", &timeController::timerUI);
        d.method("startTimerLevel", &timeController::startTimerLevel);
        d.method("closeTimerLevel", &timeController::closeTimerLevel);
        d.method("pause", &timeController::pause);
        d.method("resume", &timeController::resume);
        d.method("addTime", &timeController::addTime);
    }

    // Opens the display and runs the countdown from numT seconds.
    void startTimerLevel(int numT);
    void closeTimerLevel();
    // Stop / continue counting; the remaining time and the display are untouched.
    void pause();
    void resume();
    // No upper bound; while stopped it only changes the stored value.
    void addTime(int ti);

    bool running() const { return start_; }

    static void resetStatics();

protected:
    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;
};

} // namespace game
