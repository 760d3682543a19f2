#pragma once
// The fire levels: the fire engine is driven to a burning building, and on arrival the scene switches
// to the fire-fighting screen. Holds the per-level fire settings and hands them to the screen.
//
// Scene data: "fireCObject" (the fire-fighting screen, hidden until arrival), "fireParts" (the fire
// effects), "fire_cont" (the screen's fireExtgCanvas), "setting_UI" (the displays changed on arrival),
// "arrayLevels" (one entry per level), "mode" (progress slot whose current level is read, default 1).
// Something in the scene calls enableFireScene() on arrival (the arrivalTrigger at the building).

#include "game/modes/fireExtgCanvas.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <vector>

namespace game {

struct settingUI {
    engine::Ref<engine::GameObject> fuelThing;
    engine::Ref<engine::GameObject> cashBar;
    engine::Ref<engine::GameObject> timerUI;
    engine::Ref<engine::Transform> newTimerPosition;
    template <class D>
    static void describe(D& d) {
        d.field("fuelThing", &settingUI::fuelThing);
        d.field("cashBar", &settingUI::cashBar);
        d.field("timerUI", &settingUI::timerUI);
        d.field("newTimerPosition", &settingUI::newTimerPosition);
    }
};

struct fireEData {
    // Marks the burning building; without it the fire objects stay where the scene put them.
    engine::Ref<engine::Transform> building;
    // Fire bar at arrival, 0..1.
    float startValueBar = 0.5f;
    // Fire growth per 60th of a second while nobody sprays (times constRate).
    float reduceSpeed = 5;
    // Spray strength per 60th of a second (times constRate).
    float incSpeed = 5;
    template <class D>
    static void describe(D& d) {
        d.field("building", &fireEData::building);
        d.field("startValueBar", &fireEData::startValueBar, engine::between(0, 1));
        d.field("reduceSpeed", &fireEData::reduceSpeed, engine::atLeast(0).in("per 1/60 s"));
        d.field("incSpeed", &fireEData::incSpeed, engine::atLeast(0).in("per 1/60 s"));
    }
};

class fireExtGame final : public engine::Component {
public:
    // Last one wins.
    inline static engine::Ref<fireExtGame> instance;

    engine::Ref<engine::GameObject> fireCObject;
    engine::Ref<engine::GameObject> fireParts;
    engine::Ref<fireExtgCanvas> fire_cont;
    settingUI setting_UI;
    std::vector<fireEData> arrayLevels;
    int level = 1;
    int mode = 1;

    template <class D>
    static void describe(D& d) {
        using C = fireExtGame;
        d.field("fireCObject", &C::fireCObject);
        d.field("fireParts", &C::fireParts);
        d.field("fire_cont", &C::fire_cont);
        d.field("setting_UI", &C::setting_UI);
        d.field("arrayLevels", &C::arrayLevels);
        d.field("level", &C::level);
        d.field("mode", &C::mode, engine::atLeast(1));
        d.method("enableFireScene", &C::enableFireScene);
        d.method("settingFunc", &C::settingFunc);
    }

    // The fire engine reached the building.
    void enableFireScene();
    // Hides the fuel and cash displays and moves the timer display beside the fire bar.
    void settingFunc();
    bool arrived() const { return arrived_; }

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    bool arrived_ = false;
};

} // namespace game
