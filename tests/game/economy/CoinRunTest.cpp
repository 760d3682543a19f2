// The coin-run level (scene 94) played headless from scripted input: the runner collects coins laid on
// its lane, each pays one coin into the store, flies to the HUD counter and counts the label up.
#include "tests/game/economy/EconomyWorld.h"

#include "game/GameTypes.h"
#include "game/core/playerPrefz.h"
#include "game/economy/coinsManager.h"
#include "game/economy/particlesController.h"

#include "engine/core/Transform.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"

namespace economy_test {
namespace {

using engine::GameObject;

class CoinRun : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        input_ = &engine::InputSystem::install(engine());
    }
    GameObject& find(const std::string& path) {
        GameObject* go = GameObject::find(path);
        if (!go) {
            throw std::runtime_error("scene 94 has no " + path);
        }
        return *go;
    }
    engine::InputSystem* input_ = nullptr;
};

TEST_F(CoinRun, RunningDownTheMiddleLaneCollectsCoinsThatFlyToTheCounter) {
    if (auto error = engine().loadSceneNow(94)) {
        FAIL() << *error;
    }
    // Every row on the middle lane, where the runner runs (the lane is otherwise drawn at random).
    auto& spawner = *find("Spawner").getComponent<game::coinsManager>();
    spawner.lanes = {engine::Ref<engine::Transform>(&find("Lanes/Lane1").transform())};
    engine::InputScript script(1.0 / 30);
    script.frames(600, {.keys = {engine::KeyCode::W}, .axes = {{"Vertical", 1}}});
    input_->play(script.build());
    GameObject& player = find("Player");
    auto& fx = *find("Effects").getComponent<game::particlesController>();
    int flightsSeen = 0;
    float lowest = 10;
    for (int i = 0; i < 600; ++i) {
        engine().step(1.0 / 30);
        flightsSeen = std::max(flightsSeen, fx.flying());
        lowest = std::min(lowest, player.transform().position().y);
    }
    EXPECT_GT(lowest, 0.8f) << "the runner stays on the road; it is at " << player.transform().position().z;
    const int cash = game::playerPrefz::getCash();
    EXPECT_GE(cash, 10);
    EXPECT_GT(flightsSeen, 0);
    // The label shows the stored balance once the last pickups have landed.
    seconds(4);
    EXPECT_EQ(find("Canvas/HUD/Cash/Amount").getComponent<engine::Text>()->text(),
              std::to_string(game::playerPrefz::getCash()) + "$");
}

} // namespace
} // namespace economy_test
