#pragma once
// The cash panel overlay and the video reward amounts, for the whole run: the first copy is kept
// across scene loads; a later copy logs the violation and stays, without becoming the instance.
//
// Payouts go to the preference key CASH_STR (from CASH_STR_ASSIGN when the object starts); every
// payout plays the refresh sound, counts every live cash label up and calls refreshDelegate.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class cashBundlesManager : public engine::Component {
public:
    using noParDelegate = std::function<void()>;

    inline static engine::Ref<cashBundlesManager> instance;
    inline static std::string CASH_STR = "PlayerCash";
    inline static noParDelegate refreshDelegate;
    inline static noParDelegate TestDelegate;

    // Root of the overlay; its first child is the panel's main page.
    engine::Ref<engine::GameObject> canvasGameobject;
    // Reward amount by offer index.
    std::vector<int> cashRewards_Videos{100, 1000};
    engine::Ref<engine::AudioSource> coinRefreshSound;
    std::string CASH_STR_ASSIGN = "PlayerCash";
    // The confirmation popup: the dark overlay it hides, the panel it shows and the panel's text.
    engine::Ref<engine::GameObject> darkOverlay;
    engine::Ref<engine::GameObject> confirmationPanel;
    engine::Ref<engine::Text> confirmationText;

    template <class D>
    static void describe(D& d) {
        using C = cashBundlesManager;
        d.field("canvasGameobject", &C::canvasGameobject);
        d.field("cashRewards_Videos", &C::cashRewards_Videos);
        d.field("coinRefreshSound", &C::coinRefreshSound);
        d.field("CASH_STR_ASSIGN", &C::CASH_STR_ASSIGN);
        d.field("darkOverlay", &C::darkOverlay);
        d.field("confirmationPanel", &C::confirmationPanel);
        d.field("confirmationText", &C::confirmationText);
        d.method("showHideCashBundle", &C::showHideCashBundle);
        d.method("hideCashBundle", &C::hideCashBundle);
        d.method("allRefreshes", &C::allRefreshes);
        d.method("closeConfirmation", &C::closeConfirmation);
    }

    static void addCash(int cashi);
    static void setCash(int cashi);
    static int getCash();
    // Pays `cashi` and writes `key` = `value` in one store transaction (a reward and its claim mark).
    static void addCashAndSet(int cashi, const std::string& key, int value);
    static void setRefreshDelegate(noParDelegate methodName);
    static void showCashBundle();
    static void hideCashBundleS();
    static void popub_message(std::string msg);

    // The reward amount of an offer; nullopt-like -1 with a logged error when the offer has none.
    int rewardFor(int offer) const;
    void allRefreshes();
    void showHideCashBundle(bool booleanV);
    void hideCashBundle();
    // The confirmation popup of a video reward: "100 CASH !" for offer 0, "1000 CASH !" for offer 1.
    void showVideoRewardConfirmation(int offer);
    void showConfirmation(const std::string& msg);
    void closeConfirmation();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;
};

} // namespace game
