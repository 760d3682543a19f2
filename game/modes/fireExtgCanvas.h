#pragma once
// The fire-fighting screen: the fire bar, two extinguishers with a spray and a refill button each,
// and the hand hints shown until the first spray and the first refill ever.
//
// The fire bar moves every frame while this object is active: per 60th of a second of game time it
// grows by fBar_reduceRate x constRate while nothing sprays and shrinks by fBar_IncRate x constRate
// while an extinguisher sprays (one rate, however many spray). Above 0.98 the level fails, at 0.01 or below it passes. An extinguisher empties
// after limit_gallon seconds of spraying and is refilled by 2 % per press of its refill button; the
// press after 100 % closes the refill.
//
// Input: spray 0 / 1 are the named buttons "Fire1" / "Fire2" (the on-screen spray buttons, keys J / K,
// pad X / B); refill buttons are clicked, and holding key U / I (pad "Jump" / "fly") presses refill
// 0 / 1 once per frame.
//
// Scene data: "sprayButtons" (two; first child the percentage text, second the hand hint),
// "refillButtons" (two; second child the hand hint), "sprEmpty", "totalBar", "fireBar" (the fill),
// "constRate", "sprayGParts" (two effect objects), "soundSpl".

#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

#include <array>
#include <string>
#include <vector>

namespace game {

class fireExtgCanvas final : public engine::Component {
public:
    static constexpr float FailAbove = 0.98f;
    static constexpr float PassAtMost = 0.01f;
    static constexpr int RefillStep = 2;

    std::vector<engine::Ref<engine::GameObject>> sprayButtons;
    std::vector<engine::Ref<engine::GameObject>> refillButtons;
    std::array<bool, 2> emptiedTank{};
    std::array<bool, 2> sprayPressed{};
    std::array<bool, 2> sprBool{};
    std::array<float, 2> currentDurSpray{};
    std::array<int, 2> percentageRefill{};
    float limit_gallon = 5;
    engine::AssetRef<engine::Sprite> sprEmpty;
    engine::Ref<engine::GameObject> totalBar;
    engine::Ref<engine::Image> fireBar;
    float fBar_startValue = 0.5f;
    float fBar_reduceRate = 5;
    float fBar_IncRate = 5;
    float fBar_currentRate = 0;
    bool fBar_IncBool = false;
    float constRate = 0.0001f;
    std::vector<engine::Ref<engine::GameObject>> sprayGParts;
    engine::Ref<engine::AudioSource> soundSpl;
    std::string handInd = "handIndi";
    std::string handIndRefill = "handIndiRefill";

    template <class D>
    static void describe(D& d) {
        using C = fireExtgCanvas;
        d.field("sprayButtons", &C::sprayButtons);
        d.field("refillButtons", &C::refillButtons);
        d.field("limit_gallon", &C::limit_gallon, engine::above(0).in("s"));
        d.field("sprEmpty", &C::sprEmpty);
        d.field("totalBar", &C::totalBar);
        d.field("fireBar", &C::fireBar);
        d.field("fBar_startValue", &C::fBar_startValue, engine::between(0, 1));
        d.field("fBar_reduceRate", &C::fBar_reduceRate, engine::atLeast(0).in("per 1/60 s"));
        d.field("fBar_IncRate", &C::fBar_IncRate, engine::atLeast(0).in("per 1/60 s"));
        d.field("fBar_currentRate", &C::fBar_currentRate);
        d.field("constRate", &C::constRate, engine::atLeast(0));
        d.field("sprayGParts", &C::sprayGParts);
        d.field("soundSpl", &C::soundSpl);
        d.field("handInd", &C::handInd);
        d.field("handIndRefill", &C::handIndRefill);
        d.method("sprayFuncDown", &C::sprayFuncDown);
        d.method("sprayFuncUp", &C::sprayFuncUp);
        d.method("refillFunc", &C::refillFunc);
        d.method("ButtonOkConfirm", &C::ButtonOkConfirm);
    }

    void sprayFuncDown(int i);
    void sprayFuncUp(int i);
    void refillFunc(int i);
    // Starts the drive's level timer (400 s).
    void ButtonOkConfirm();

    // Tank and spray strength of secondary item `item` applied to the configured values.
    static float tankSeconds(int item, float configured);
    static float sprayBonus(int item);
    float fill() const;

protected:
    void start() override;
    void update() override;

private:
    void checkPress(int i);
    void sprayOn(int i);
    void sprayOff(int i);
    void fireProgress();
    void refreshIndications1();
    void refreshIndications2(int i);
    void showEmpty(int i, bool empty);
    engine::Image* image(const std::vector<engine::Ref<engine::GameObject>>& list, int i) const;
    engine::GameObject* childOf(const std::vector<engine::Ref<engine::GameObject>>& list, int i, int child) const;
    void setPercentText(int i, bool shown);
    static bool valid(int i) { return i == 0 || i == 1; }

    std::array<engine::AssetRef<engine::Sprite>, 2> spraySprite_;
    std::array<engine::AssetRef<engine::Sprite>, 2> refillSprite_;
    bool over_ = false;
};

} // namespace game
