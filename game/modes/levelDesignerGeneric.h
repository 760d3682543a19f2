#pragma once
// The per-level table of the destruction and pickup modes: element k is level k + 1 (time limit and
// how many objects of each kind must be destroyed), the HUD counters for coins, diamonds and
// destroyed objects, and the pass rule: once every destruction target is met the level passes 1.1 s
// later. Counts only grow; once met, each further destruction asks for the pass again and the level
// controller keeps the first result. The timer, the destruction texts and the pass exist in mode 1.
//
// Destruction kinds: 1 cars, 2 buses, 3 trucks, 4 robots, 5 enemy vehicles.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace game {

struct flashThings {
    int cars = 0;
    int buses = 0;
    int trucks = 0;
    int robots = 0;
    int enemyVehicles = 0;

    static constexpr int Kinds = 5;
    // Kind 1..5; null for any other number.
    int* count(int kind);
    int at(int index) const;

    template <class D>
    static void describe(D& d) {
        d.field("cars", &flashThings::cars);
        d.field("buses", &flashThings::buses);
        d.field("trucks", &flashThings::trucks);
        d.field("robots", &flashThings::robots);
        d.field("enemyVehicles", &flashThings::enemyVehicles);
    }
};

struct ld_data {
    bool useTime = false;
    int time = 0;
    int health = 0;
    float speed = 0;
    flashThings cAttr;

    template <class D>
    static void describe(D& d) {
        d.field("useTime", &ld_data::useTime);
        d.field("time", &ld_data::time);
        d.field("health", &ld_data::health);
        d.field("speed", &ld_data::speed);
        d.field("cAttr", &ld_data::cAttr);
    }
};

class levelDesignerGeneric : public engine::Component {
public:
    inline static engine::Ref<levelDesignerGeneric> instance;

    std::vector<ld_data> levelData;
    int levelNo = 0;
    ld_data THIS1;
    int currentCoins = 0;
    int currentDiamonds = 0;
    flashThings currentCATTR;
    int svPC = 0;
    int svB = 0;
    int increaseExtraTime = 0;
    engine::Ref<engine::GameObject> CoinsUI;
    engine::Ref<engine::GameObject> DiamondsUI;
    engine::Ref<engine::GameObject> TimeUI;
    engine::Ref<engine::GameObject> sp_scores;
    bool zTestingOpt = false;
    int zTestingOpt_i = 0;

    // The current level's entry; a level past the table (or below 1) reads as an empty entry, logged.
    ld_data getCurrentInfo() const;
    void checkSpecs(const ld_data& ld);
    void sp_first();
    // An object of kind `i` was destroyed.
    void functionCurrentGame(int i);
    void increaseCoins();
    void increaseCoins2() { currentCoins += 1; }
    void increaseDiamonds();
    void increaseDiamonds2();
    void setPC(int a);
    void setPC(int a, int b);
    void setPC2(int a);
    void setDiamond(int a);
    void setDiamond(int a, int b);
    void setDiamond2(int a);
    void additional1();
    void checkGame() {}
    void Update1() {}

    // Whether every destruction target of the current level is met.
    bool targetsMet() const;

    template <class D>
    static void describe(D& d) {
        using C = levelDesignerGeneric;
        d.field("levelData", &C::levelData);
        d.field("levelNo", &C::levelNo);
        d.field("currentCoins", &C::currentCoins);
        d.field("currentDiamonds", &C::currentDiamonds);
        d.field("svPC", &C::svPC);
        d.field("svB", &C::svB);
        d.field("increaseExtraTime", &C::increaseExtraTime);
        d.field("CoinsUI", &C::CoinsUI);
        d.field("DiamondsUI", &C::DiamondsUI);
        d.field("TimeUI", &C::TimeUI);
        d.field("sp_scores", &C::sp_scores);
        d.field("zTestingOpt", &C::zTestingOpt);
        d.field("zTestingOpt_i", &C::zTestingOpt_i);
        d.method("functionCurrentGame", &C::functionCurrentGame);
        d.method("increaseCoins", &C::increaseCoins);
        d.method("increaseCoins2", &C::increaseCoins2);
        d.method("increaseDiamonds", &C::increaseDiamonds);
        d.method("increaseDiamonds2", &C::increaseDiamonds2);
        d.method("additional1", &C::additional1);
    }

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void setCounterText(const engine::Ref<engine::GameObject>& ui, const std::string& text);
    const ld_data* entry(int level) const;
};

} // namespace game
