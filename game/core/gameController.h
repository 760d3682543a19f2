#pragma once
// The one level controller of a gameplay scene; every level of every mode runs under it. At scene load
// it reads the level being played, switches on that level's objects, places the player, hands the
// objective text to the HUD and the countdown value to the timer. During play it offers the result
// interface that all mission and mode code calls; the first result wins and later calls are ignored
// while GamePlayOver is set.
//
// After a pass the world keeps running at normal speed; after LevelFailed at time scale 0.001; after
// LevelFailed_watchVideo at time scale 1. The listener is muted one game second after any result.

#include "game/core/gameUIController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

enum class failiures {
    nothingJustFail = 0,
    timeFail = 1,
    healthFail = 2,
    crashFail = 3,
    drowned = 4,
    score = 5,
    text = 6,
};

class gameController : public engine::Component {
public:
    struct levelData {
        // The level's countdown value, seconds.
        int time = 0;
        // The level objective.
        std::string description;
        template <class D>
        static void describe(D& d) {
            d.field("time", &levelData::time);
            d.field("description", &levelData::description);
        }
    };
    struct levelsD {
        // Index = level number - 1.
        std::vector<levelData> lData;
        template <class D>
        static void describe(D& d) {
            d.field("lData", &levelsD::lData);
        }
    };
    using singleDelegate = std::function<void(bool)>;

    static constexpr float FailTimeScale = 0.001f;
    static constexpr int RequestedFrameRate = 300;
    // A continue in the level mode restarts the countdown at this many seconds.
    static constexpr int ContinueSeconds = 40;
    inline static const std::string RewardCompleteState = "incentivized_result_complete";

    // First one wins: a later controller destroys its own object.
    inline static engine::Ref<gameController> instance;
    // True once the level has a result; the guard against a second one.
    inline static bool GamePlayOver = false;

    // Index = level-progress slot - 1.
    std::vector<levelsD> LD;
    engine::Ref<gameUIController> ui_controller;
    // The level-progress slot of this scene: the row of LD and the current-level key.
    int MODE_LEVELS = 1;
    int currentLevel = 0;
    int enemyKilled = 0;
    int enemyTotal = 100;
    engine::Ref<engine::GameObject> currentPlayer;
    singleDelegate pauseDelegate;
    engine::Ref<engine::AudioSource> bgSound;
    float soundVol = 0;
    // 0 the fail jingle, 1 the win jingle.
    std::vector<engine::AssetRef<engine::AudioClip>> soundsList;
    engine::Ref<engine::AudioSource> buttonSound;
    engine::Ref<engine::GameObject> levels_objs_toActive;
    bool levelThings = false;
    engine::Ref<engine::Transform> levelsTransforms;
    bool useLevelStartPositions = false;
    engine::Ref<engine::Transform> levelStartPositions;
    std::string textFail;
    engine::Ref<engine::GameObject> rateUsPanel;
    bool watchVideo = false;

    template <class D>
    static void describe(D& d) {
        using C = gameController;
        d.field("LD", &C::LD);
        d.field("ui_controller", &C::ui_controller);
        d.field("MODE_LEVELS", &C::MODE_LEVELS);
        d.field("enemyTotal", &C::enemyTotal);
        d.field("currentPlayer", &C::currentPlayer);
        d.field("bgSound", &C::bgSound);
        d.field("soundsList", &C::soundsList);
        d.field("buttonSound", &C::buttonSound);
        d.field("levels_objs_toActive", &C::levels_objs_toActive);
        d.field("levelThings", &C::levelThings);
        d.field("levelsTransforms", &C::levelsTransforms);
        d.field("useLevelStartPositions", &C::useLevelStartPositions);
        d.field("levelStartPositions", &C::levelStartPositions);
        d.field("textFail", &C::textFail);
        d.field("rateUsPanel", &C::rateUsPanel);
        d.method("LevelPassed", static_cast<void (C::*)()>(&C::LevelPassed));
        d.method("LevelPassed_delay", &C::LevelPassed_delay);
        d.method("LevelPassedFunctionsOnly", &C::LevelPassedFunctionsOnly);
        d.method("LevelFailed", static_cast<void (C::*)()>(&C::LevelFailed));
        d.method("LevelFailedOLD", &C::LevelFailedOLD);
        d.method("LevelFailed_watchVideo", &C::LevelFailed_watchVideo);
        d.method("invokePass", &C::invokePass);
        d.method("gpEndCommon", &C::gpEndCommon);
        d.method("commonGamePlayOver", &C::commonGamePlayOver);
        d.method("watchVideoTime", &C::watchVideoTime);
        d.method("resumeFromVideo", &C::resumeFromVideo);
        d.method("watchVideoCancelButton", &C::watchVideoCancelButton);
        d.method("rateButtonYes", &C::rateButtonYes);
        d.method("setEnemyTotal", &C::setEnemyTotal);
        d.method("oneEnemyDown", &C::oneEnemyDown);
        d.method("setPosition", &C::setPosition);
        d.method("levels_obj_set", &C::levels_obj_set);
        d.method("init1", &C::init1);
        d.method("all_static_zero", &C::all_static_zero);
        d.method("highScores1", &C::highScores1);
        d.method("playButtonSound", &C::playButtonSound);
        d.method("soundLow", &C::soundLow);
        d.method("recoverSound", &C::recoverSound);
        d.method("muteAListener", &C::muteAListener);
        d.method("BannerShow", &C::BannerShow);
        d.method("BannerHide", &C::BannerHide);
        d.method("NativeBannerShow", &C::NativeBannerShow);
        d.method("NativeBannerHide", &C::NativeBannerHide);
        d.method("example", &C::example);
    }

    // Results (first one wins) -------------------------------------------------------------------
    void LevelPassed();
    // LevelPassed() by name after `time` game seconds.
    void LevelPassed(float time);
    void LevelPassed_delay(float time1);
    // Pass without sound, HUD or coins (the checkpoint levels' own end panel).
    void LevelPassedFunctionsOnly();
    void LevelFailed(failiures condition);
    // LevelFailed(timeFail).
    void LevelFailed();
    void LevelFailedOLD();
    // LevelFailed_watchVideo() by name after `delay` game seconds.
    void LevelFailed(float delay);
    // The fail path that offers the rewarded continue.
    void LevelFailed_watchVideo();
    void delayGameOver(float time1, failiures conditon);
    // Shows `msg` on the fail panel with a message, time1 game seconds later.
    void delayGameOver(float time1, std::string msg);
    // Sends "LevelPassed" to the components of this object and of currentPlayer.
    void invokePass();

    // Other operations ---------------------------------------------------------------------------
    // Common end of a level (val true = passed): analytics, interstitial, pass count, rate panel.
    void gpEndCommon(bool val);
    void commonGamePlayOver();
    void watchVideoTime();
    void resumeFromVideo();
    void watchVideoCancelButton();
    void rateButtonYes();
    void setEnemyTotal(int num);
    void oneEnemyDown();
    void setPosition(engine::Transform* trans);
    void levels_obj_set();
    void init1();
    void all_static_zero();
    void highScores1();
    void playButtonSound();
    void soundLow();
    void recoverSound();
    void muteAListener();
    void BannerShow();
    void BannerHide();
    void NativeBannerShow();
    void NativeBannerHide();
    void example(bool bVal);

    // The coins a pass of `level` pays: level * 50 + 150, kept within the int range.
    static int levelReward(int level);
    // The diagnostic line of highScores1 for a coin count (empty below 50).
    static std::string highScoreLine(int mode, int coins);
    static void resetStatics();
    // Why the level failed, once LevelFailed(condition) ended it; none while it runs, after a pass
    // and for the fail that offers a video continue (watchVideo).
    std::optional<failiures> failure() const { return failure_; }
    // "time is up", "health lost", ...: the reason as the log and the bot write it.
    static const char* failureText(failiures condition);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Sequence startSequence1();
    engine::Sequence delayGameOverSequence(float time1, failiures conditon);
    engine::Sequence delayGameOverMessageSequence(float time1, std::string msg);
    void playJingle(std::size_t index);
    // Raises the open-level count past the current level (never lowers it).
    void openNextLevel();
    void stopMusic();
    const levelData* levelRecord() const;

    std::optional<failiures> failure_;
};

} // namespace game

template <>
struct engine::EnumNames<game::failiures> {
    static constexpr std::pair<game::failiures, std::string_view> values[] = {
        {game::failiures::nothingJustFail, "nothingJustFail"},
        {game::failiures::timeFail, "timeFail"},
        {game::failiures::healthFail, "healthFail"},
        {game::failiures::crashFail, "crashFail"},
        {game::failiures::drowned, "drowned"},
        {game::failiures::score, "score"},
        {game::failiures::text, "text"}};
};
