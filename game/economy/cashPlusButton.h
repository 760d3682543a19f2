#pragma once
// A cash label ("250$"), optionally with its own video button worth 100 coins and a confirmation
// popup. Every live label is in one static list, so a payout counts them all up together.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game {

class cashPlusButton : public engine::Component {
public:
    static constexpr int VideoReward = 100;
    inline static const std::string DefaultMessage = "100 cash!";
    // Seconds before a count-up starts, its steps and the time per step.
    static constexpr float CountUpDelay = 2.7f;
    static constexpr int CountUpSteps = 20;
    static constexpr float CountUpStep = 0.025f;

    inline static std::vector<engine::Ref<cashPlusButton>> instances;

    engine::Ref<engine::Text> cashText;
    std::string message_to_show;
    engine::Ref<engine::GameObject> popup_confirmation;

    template <class D>
    static void describe(D& d) {
        using C = cashPlusButton;
        d.field("cashText", &C::cashText);
        d.field("message_to_show", &C::message_to_show);
        d.field("popup_confirmation", &C::popup_confirmation);
        d.method("refreshCash", &C::refreshCash);
        d.method("zWatchVideo", &C::zWatchVideo);
        d.method("giveReward", &C::giveReward);
        d.method("panelOff", &C::panelOff);
        d.method("zCashBundles", &C::zCashBundles);
    }

    static void addInList(cashPlusButton* obj);
    // val 0: every label shows the balance at once; otherwise each counts up from what it shows.
    static void refreshSt(int val);
    static int getCash();
    // "250$" for 250.
    static std::string cashLabel(int cash);

    void refreshCash(int val);
    void incWithAnim(int prevCash, int newCash);
    void zWatchVideo();
    void giveReward();
    void panelOff();
    void zCashBundles();

protected:
    void awake() override;
    void onApplicationQuit() override;

private:
    engine::Sequence countUp(int prevCash, int newCash);
};

} // namespace game
