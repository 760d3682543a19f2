// The door opener on a walking object: the door its short sphere cast finds swings to a yaw of 80 over
// 76 frames, one door at a time; a door handed back swings home after the delay; nothing in front (or
// a door on another layer) opens nothing.
#include "tests/support/SceneBuilders.h"

#include "app/AppTypes.h"

#include "game/modes/VEPlayerTriggerHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::GameObject;
using engine::Vector3;
using game::VEPlayerTriggerHandler;
using k9test::addBox;
using k9test::objectAt;

constexpr int DoorLayer = 14;
constexpr double Frame = 1.0 / 60;

class DoorOpener : public ::testing::Test {
protected:
    DoorOpener() {
        engine::EngineConfig config;
        config.headless = true;
        engine_.emplace(config);
        app::registerAppTypes(engine_->types());
        engine::PhysicsWorld::install(*engine_);
    }
    ~DoorOpener() override {
        engine_.reset();
        engine::StaticState::resetAll();
    }

    // The walker at z = 2 facing -z, with the opener looking for doors on DoorLayer.
    VEPlayerTriggerHandler& walker() {
        GameObject& go = objectAt("Walker", {0, 1, 2});
        go.transform().setEulerAngles({0, 180, 0});
        auto& opener = go.addComponent<VEPlayerTriggerHandler>();
        opener.layerD = engine::LayerMask::of({DoorLayer});
        return opener;
    }
    // A 1.3 m leaf hinged at its pivot and reaching along the pivot's +x, its face toward the walker
    // `gap` metres beyond the cast sphere's surface.
    GameObject& door(const std::string& name, float x, float gap, int layer = DoorLayer, float yaw = 0) {
        GameObject& pivot = objectAt(name, {x, 0, 2 - 0.6f - gap - 0.05f});
        pivot.setLayer(layer);
        pivot.transform().setLocalEulerAngles({0, yaw, 0});
        addBox(pivot, {1.3f, 2, 0.1f}).setCenter({0.65f, 1, 0});
        return pivot;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->step(Frame);
        }
    }
    static float yaw(const GameObject& go) { return go.transform().localEulerAngles().y; }

    engine::CaptureSink log;
    std::optional<engine::Engine> engine_;
};

TEST_F(DoorOpener, TheDoorInFrontSwingsOpenOverSeventySixFramesAndASecondWaits) {
    VEPlayerTriggerHandler& opener = walker();
    GameObject& first = door("First", -0.5f, 0.3f);
    frames(1);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "DoorSwitch"), 1);
    EXPECT_EQ(opener.doorOBJ.get(), &first.transform());
    EXPECT_TRUE(opener.localBool);
    EXPECT_FALSE(opener.opendoorCALL);
    EXPECT_FLOAT_EQ(opener.openAngle.y, 80);

    frames(1);
    EXPECT_NEAR(yaw(first), 80 * 0.013f, 1e-3) << "the first step is 0.013 of the swing";

    // A second door turns up in front while the first swings: it is ignored.
    GameObject& second = door("Second", 0.2f, 0.1f);
    frames(74);
    EXPECT_NEAR(yaw(first), 80 * 0.013f * 75, 0.02f);
    frames(1);
    EXPECT_NEAR(yaw(first), 80 * 0.013f * 76, 0.02f) << "76 steps leave the door at 0.988 of the swing";
    EXPECT_NEAR(yaw(second), 0, 1e-3);
    EXPECT_TRUE(opener.localBool) << "the opening ends on the next frame";
    EXPECT_EQ(opener.doorOBJ.get(), &first.transform());

    frames(1);
    EXPECT_EQ(opener.doorOBJ.get(), &second.transform()) << "ready again, the opener takes the door now in front";
    EXPECT_EQ(opener.doorLerp, 0);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "DoorSwitch"), 2);
    EXPECT_NEAR(yaw(first), 79.04f, 0.02f) << "the first stays just short of open";
}

TEST_F(DoorOpener, ADoorStillInFrontIsTakenAgainAndTurnsOnFromWhereItIs) {
    VEPlayerTriggerHandler& opener = walker();
    // Hinged near the walker's line, the opened leaf still lies in the cast.
    GameObject& gate = door("Gate", -0.1f, 0.2f);
    frames(78);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "DoorSwitch"), 2);
    EXPECT_EQ(opener.doorOBJ.get(), &gate.transform());
    EXPECT_NEAR(opener.storeR.y, 79.04f, 0.02f) << "the second opening starts at the door's angles";
    EXPECT_FLOAT_EQ(opener.openAngle.y, 80);
    frames(76);
    EXPECT_GT(yaw(gate), 79.04f);
    EXPECT_LT(yaw(gate), 80.0f);
}

TEST_F(DoorOpener, NothingInFrontOrADoorOnAnotherLayerOpensNothing) {
    VEPlayerTriggerHandler& opener = walker();
    GameObject& wall = door("Wall", -0.5f, 0.2f, 0);
    GameObject& far = door("Far", -0.5f, 0.8f);
    GameObject& behind = objectAt("Behind", {-0.5f, 0, 2.8f});
    behind.setLayer(DoorLayer);
    addBox(behind, {1.3f, 2, 0.1f});
    frames(30);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "DoorSwitch"), 0);
    EXPECT_FALSE(opener.currentDoorZ);
    EXPECT_FALSE(opener.doorOBJ);
    EXPECT_TRUE(opener.opendoorCALL);
    for (const GameObject* go : {&wall, &far, &behind}) {
        EXPECT_NEAR(yaw(*go), 0, 1e-3) << go->name();
    }
}

TEST_F(DoorOpener, AHandedBackDoorSwingsHomeAfterTheDelayForThreeSeconds) {
    VEPlayerTriggerHandler& opener = walker();
    GameObject& gate = door("Gate", -0.5f, 0.2f);
    frames(77);
    // The walker steps back out of the door's way, then hands it back.
    opener.transform().setPosition({0, 1, 6});
    frames(1);
    ASSERT_NEAR(yaw(gate), 79.04f, 0.02f);
    opener.recover_1(&gate.transform());
    EXPECT_FLOAT_EQ(opener.tempVR.y, 0) << "home is where its opening began";
    frames(static_cast<int>(5.4 / Frame));
    EXPECT_FALSE(opener.bClose);
    EXPECT_NEAR(yaw(gate), 79.04f, 0.02f);
    frames(static_cast<int>(0.2 / Frame));
    EXPECT_TRUE(opener.bClose);
    frames(static_cast<int>(1.0 / Frame));
    const float after1 = yaw(gate);
    EXPECT_LT(after1, 79.04f * 0.45f) << "it closes on home by the frame time each frame";
    frames(static_cast<int>(2.3 / Frame));
    EXPECT_FALSE(opener.bClose) << "the swing back lasts 3 s";
    EXPECT_FALSE(opener.tempDr);
    const float left = yaw(gate);
    EXPECT_LT(left, after1);
    EXPECT_GT(left, 1.0f) << "and stops short of home";
    frames(30);
    EXPECT_FLOAT_EQ(yaw(gate), left);
}

TEST_F(DoorOpener, ADoorGoneBeforeTheDelayIsNotSwungBack) {
    VEPlayerTriggerHandler& opener = walker();
    GameObject& gate = door("Gate", -0.5f, 0.2f);
    frames(2);
    opener.recover_1(&gate.transform());
    opener.tempDr.reset();
    frames(static_cast<int>(6 / Frame));
    EXPECT_FALSE(opener.bClose);
}

} // namespace
