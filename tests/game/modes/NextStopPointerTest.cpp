// The next-stop pointer: it points from whoever the player moves now (the walker or the vehicle under
// control) at the first active target, reads the way in metres, and hides whenever play is not what
// the player sees (before the start, after a result, in a cutscene, under a panel, nothing to point at).
#include "tests/game/core/SpineScene.h"
#include "tests/support/SceneBuilders.h"

#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/missions/Character_Controller.h"
#include "game/missions/cutsceneController.h"
#include "game/modes/NextStopPointer.h"

#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/CarController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using engine::GameObject;
using engine::Vector3;
using game::NextStopPointer;
using k9test::addBox;
using k9test::objectAt;

// The fixture sets two carriers and two targets at round distances, so the expected readouts can
// be worked out by hand: the walker at the origin with stopA 30 m ahead, the cab at x 20 with
// stopB 40 m behind it. Each test begins on foot with stopA alone up, then flips the switches it
// is about.
class NextStop : public ::testing::Test {
protected:
    void SetUp() override {
        scene.load(1);
        walker = &objectAt("Walker", {0, 0, 0});
        auto& body = walker->addComponent<engine::CharacterController>();
        // Height 1.8 around a centre at 0.9 spans 0 to 1.8, so the feet sit at the walker's origin
        // and the top is the 1.8 roof expected below.
        body.setHeight(1.8f);
        body.setCenter({0, 0.9f, 0});
        walk = &walker->addComponent<game::Character_Controller>();
        walk->flashSpeed = false;
        cab = &objectAt("Cab", {20, 0, 0});
        cab->addComponent<engine::Rigidbody>().setIsKinematic(true);
        car = &cab->addComponent<engine::CarController>();
        // A van's box, 2.6 m tall, and a trigger above it that is no part of its shape.
        addBox(*cab, {1.9f, 2.6f, 5});
        // The box is centred on the cab, so its top is 2.6 / 2 = 1.3 m up. If this sphere at 4 m
        // were counted too, the arrow would float far above that and the height check would fail.
        objectAt("Sensor", {0, 4, 0}, cab).addComponent<engine::SphereCollider>().setIsTrigger(true);
        stopA = &objectAt("WalkMarker", {0, 0, 30});
        stopB = &objectAt("DriveMarker", {20, 0, -40});
        panel = &objectAt("Panel", {0, 0, 0});
        panel->setActive(false);
        GameObject& arrowGo = objectAt("Arrow", {0, -50, 0});
        arrowGo.setActive(false);
        readout = &objectAt("Readout", {0, 0, 0});
        readout->setActive(false);
        GameObject& pointerGo = GameObject::create("Pointer");
        // The object stays inactive while its fields are filled, so that the pointer first comes
        // alive with its wiring complete.
        pointerGo.setActive(false);
        pointer = &pointerGo.addComponent<NextStopPointer>();
        // Order matters twice: the first active entry wins, and captions are matched to targets by
        // index, so the two lists must stay in step.
        pointer->targets = {stopA, stopB};
        pointer->captions = {"On foot", "Next stop"};
        pointer->carriers = {walker, cab};
        pointer->hideWhile = {panel};
        pointer->arrow = &arrowGo.transform();
        pointer->readout = readout;
        pointer->distanceText = &objectAt("Label", {0, 0, 0}, readout).addComponent<engine::Text>();
        // Both are zeroed so that the arrow's height and heading can be compared with plain
        // geometry under tight tolerances.
        pointer->tilt = 0;
        pointer->bob = 0;
        pointerGo.setActive(true);
        // These two are statics and outlive a fixture, so the playing state is set again for each
        // test.
        game::statics_::GAMEPLAY_STARTED = true;
        game::gameController::GamePlayOver = false;
        // The walker has the controls, the cab is parked.
        car->setCanControl(false);
        // With stopB down, stopA is the single target, which lets the hiding test reach "no
        // target" by switching off one object.
        stopB->setActive(false);
        scene.frames(1);
    }

    bool arrowOn() const { return pointer->arrow->gameObject().activeSelf(); }
    std::string readoutText() const { return pointer->distanceText->text(); }

    spine_test::SpineScene scene;
    // These pointers are filled in SetUp and do not own their objects. GoogleTest builds a new
    // fixture for each test, so none of them carries over.
    GameObject* walker = nullptr;
    game::Character_Controller* walk = nullptr;
    GameObject* cab = nullptr;
    engine::CarController* car = nullptr;
    GameObject* stopA = nullptr;
    GameObject* stopB = nullptr;
    GameObject* panel = nullptr;
    GameObject* readout = nullptr;
    NextStopPointer* pointer = nullptr;
};

TEST_F(NextStop, PointsFromWhoeverThePlayerMovesAtTheFirstActiveTarget) {
    // The roof is the height of the carrier's top above its origin, and both carriers stand at y
    // 0. The text follows the target and not the carrier: the cab heading for stopA reads "On
    // foot", at sqrt(20² + 30²) = 36.06, shown as 36 m.
    struct Case {
        const char* what;
        bool walking;
        bool firstTarget;
        GameObject* carrier;
        float roof;
        GameObject* target;
        const char* text;
    };
    const Case cases[] = {
        {"walking to the walk marker", true, true, walker, 1.8f, stopA, "On foot  30 m"},
        {"driving to the stop", false, false, cab, 1.3f, stopB, "Next stop  40 m"},
        {"both markers up: the first one", false, true, cab, 1.3f, stopA, "On foot  36 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Walking and driving are set as opposites, so exactly one carrier is under control in
        // each case.
        walk->setEnabled(c.walking);
        car->setCanControl(!c.walking);
        stopA->setActive(c.firstTarget);
        stopB->setActive(true);
        scene.frames(1);
        // Asserted, not expected, because the checks below follow the target and carrier and mean
        // nothing while the pointer is hidden.
        ASSERT_TRUE(pointer->showing());
        EXPECT_EQ(pointer->carrier(), c.carrier);
        EXPECT_EQ(pointer->target(), c.target);
        EXPECT_TRUE(readout->activeSelf());
        EXPECT_EQ(readoutText(), c.text);
        ASSERT_TRUE(arrowOn());
        // Over the carrier's head, its nose toward the target.
        const Vector3 from = c.carrier->transform().position();
        const Vector3 to = c.target->transform().position();
        const Vector3 at = pointer->arrow->position();
        EXPECT_NEAR(at.x, from.x, 1e-3f);
        EXPECT_NEAR(at.z, from.z, 1e-3f);
        EXPECT_NEAR(at.y, c.roof + pointer->height, 0.05f) << "over the top of its shape";
        const Vector3 nose = pointer->arrow->forward();
        // Only the heading in the ground plane is compared. From the cab to stopA it is atan2(-20,
        // 30), about -0.59 rad.
        EXPECT_NEAR(std::atan2(nose.x, nose.z), std::atan2(to.x - from.x, to.z - from.z), 1e-3f);
    }
}

TEST_F(NextStop, HidesWheneverPlayIsNotWhatThePlayerSees) {
    GameObject& cutCam = objectAt("CutsceneCam", {0, 0, 0});
    cutCam.setActive(false);
    GameObject& cutGo = GameObject::create("Cutscenes");
    // The controller is idle at first, its camera off, so the pointer must still show after the
    // next frame. Switching that camera on is what stands for a running cutscene below.
    cutGo.addComponent<game::cutsceneController>().cam = &cutCam;
    scene.frames(1);
    ASSERT_TRUE(pointer->showing());
    struct Case {
        const char* what;
        // Passing true brings the hiding condition about and false undoes it. Some lambdas
        // therefore negate the flag, since their condition is something being off.
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"before the objective is confirmed", [](bool on) { game::statics_::GAMEPLAY_STARTED = !on; }},
        {"after a result", [](bool on) { game::gameController::GamePlayOver = on; }},
        {"while a panel is open", [this](bool on) { panel->setActive(on); }},
        {"while a cutscene plays", [&cutCam](bool on) { cutCam.setActive(on); }},
        {"with no target up", [this](bool on) { stopA->setActive(!on); }},
        {"with nobody under control", [this](bool on) { walk->setEnabled(!on); }},
        {"with the walker put away", [this](bool on) { walker->setActive(!on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(true);
        scene.frames(1);
        EXPECT_FALSE(pointer->showing());
        EXPECT_EQ(pointer->target(), nullptr);
        EXPECT_FALSE(readout->activeSelf());
        EXPECT_FALSE(arrowOn());
        // Undoing the condition proves that the pointer recovers by itself, and it gives the next
        // case a showing pointer, so that each cause is tested alone.
        c.set(false);
        scene.frames(1);
        EXPECT_TRUE(pointer->showing()) << "and back when it is over";
        EXPECT_TRUE(readout->activeSelf());
        EXPECT_TRUE(arrowOn());
    }
}

TEST_F(NextStop, AtTheTargetTheArrowGoesAndTheReadoutStays) {
    // The marker is at z 30, so z 27 leaves 3 m: near enough to drop the arrow while the pointer
    // itself still counts as showing.
    walker->transform().setPosition({0, 0, 27});
    scene.frames(1);
    EXPECT_TRUE(pointer->showing());
    EXPECT_FALSE(arrowOn()) << "3 m away, within " << pointer->hideWithin << " m";
    EXPECT_TRUE(readout->activeSelf());
    EXPECT_EQ(readoutText(), "On foot  3 m");
    // Turning the pointer off takes both away.
    pointer->setEnabled(false);
    // No frame runs between switching the component off and these checks, so the hiding has to
    // happen at once and not in a later update.
    EXPECT_FALSE(readout->activeSelf());
    EXPECT_FALSE(arrowOn());
}

} // namespace
