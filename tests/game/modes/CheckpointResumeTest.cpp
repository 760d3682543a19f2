// Checkpoint levels: the moving trigger walks the route, the last checkpoint passed is kept, and a
// continue reloads the level with the rider on that checkpoint while a fresh start does not.
#include "tests/game/economy/EconomyWorld.h"

#include "game/core/levelCheckpointsResume.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/modes/uiAdditionalBmx.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace economy_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using game::levelCheckpointsResume;
using game::statics_;

class CheckpointResume : public EconomyWorld {
protected:
    // What a checkpoint scene holds: two routes (level 1: 4 checkpoints + finish, level 2: 2 + finish),
    // the rider at the start, the moving trigger and the finish. The keeper is created last, as the
    // scene's loading wakes it after the objects it refers to.
    levelCheckpointsResume& build() {
        rider_ = &GameObject::create("Rider");
        rider_->transform().setPosition({0, 0, -5});
        trigger_ = &GameObject::create("Trigger");
        finish_ = &GameObject::create("Finish");
        GameObject& keeper = GameObject::create("Routes");
        keeper.setActive(false);
        const int counts[] = {5, 3};
        for (int r = 0; r < 2; ++r) {
            GameObject& route = GameObject::create("Route" + std::to_string(r + 1));
            route.transform().setParent(&keeper.transform(), false);
            for (int c = 0; c < counts[r]; ++c) {
                GameObject& cp = GameObject::create("CP" + std::to_string(c));
                cp.transform().setParent(&route.transform(), false);
                cp.transform().setLocalPosition({static_cast<float>(r * 100), 0, static_cast<float>(c * 20)});
            }
        }
        auto& k = keeper.addComponent<levelCheckpointsResume>();
        k.cycleMan = &rider_->transform();
        k.TriggerObject = trigger_;
        k.finalTrigObject = finish_;
        keeper.setActive(true);
        return k;
    }
    // A scene reload: everything goes, the next copy of the scene is built again.
    levelCheckpointsResume& reload() {
        for (GameObject* go : {rider_, trigger_, finish_, &levelCheckpointsResume::instance->gameObject()}) {
            engine::destroy(engine::Ref<engine::Object>(go));
        }
        frames(1);
        return build();
    }
    Vector3 riderAt() const { return rider_->transform().position(); }
    Vector3 triggerAt() const { return trigger_->transform().position(); }

    GameObject* rider_ = nullptr;
    GameObject* trigger_ = nullptr;
    GameObject* finish_ = nullptr;
};

TEST_F(CheckpointResume, AFreshLevelStartsAtTheStartWithTheTriggerOnTheFirstCheckpoint) {
    game::playerPrefz::setCurrentLevel(1, 1);
    levelCheckpointsResume& k = build();
    EXPECT_EQ(riderAt(), Vector3(0, 0, -5));
    EXPECT_EQ(k.index, 0);
    EXPECT_EQ(triggerAt(), Vector3(0, 0, 0));
    EXPECT_EQ(finish_->transform().position(), Vector3(0, 0, 80));
    EXPECT_TRUE(k.transform().child(0)->gameObject().activeSelf());
    EXPECT_FALSE(k.transform().child(1)->gameObject().activeSelf());
}

TEST_F(CheckpointResume, AContinueAfterTwoCheckpointsResumesOnTheSecondAfterTheReload) {
    game::playerPrefz::setCurrentLevel(1, 1);
    levelCheckpointsResume& k = build();
    k.triggered(nullptr);
    k.triggered(nullptr);
    EXPECT_EQ(statics_::bmx_checkpointNumber, 1);
    EXPECT_EQ(triggerAt(), Vector3(0, 0, 40));

    // The rider falls; the rewarded continue marks the run and asks for the same scene again.
    GameObject& panels = GameObject::create("Panels");
    panels.addComponent<game::uiAdditionalBmx>().giveReward();
    EXPECT_TRUE(statics_::bmx_continueFromCP);

    levelCheckpointsResume& again = reload();
    EXPECT_TRUE(log->contains("continue2"));
    EXPECT_EQ(riderAt(), Vector3(0, 0, 20)) << "on checkpoint 1";
    EXPECT_EQ(again.index, 2);
    EXPECT_EQ(triggerAt(), Vector3(0, 0, 40)) << "the trigger waits on checkpoint 2";
}

TEST_F(CheckpointResume, PassingTheLastCheckpointLeavesOnlyTheFinish) {
    game::playerPrefz::setCurrentLevel(1, 2);
    levelCheckpointsResume& k = build();
    EXPECT_EQ(triggerAt(), Vector3(100, 0, 0));
    k.triggered(nullptr);
    EXPECT_TRUE(trigger_->activeSelf());
    k.triggered(nullptr);
    EXPECT_FALSE(trigger_->activeSelf()) << "two checkpoints and the finish: after checkpoint 1 only the finish";
    EXPECT_EQ(k.index, 0);
    EXPECT_EQ(finish_->transform().position(), Vector3(100, 0, 40));
}

TEST_F(CheckpointResume, AContinueBeforeAnyCheckpointRestartsFromTheStart) {
    game::playerPrefz::setCurrentLevel(1, 1);
    statics_::bmx_continueFromCP = true;
    statics_::bmx_checkpointNumber = -1;
    levelCheckpointsResume& k = build();
    EXPECT_TRUE(log->contains("continue1"));
    EXPECT_FALSE(log->contains("continue2"));
    EXPECT_EQ(riderAt(), Vector3(0, 0, -5));
    EXPECT_EQ(k.index, 0);
}

} // namespace
} // namespace economy_test
