// The distance bar (range, fill, colour, read-out, distance completion) and the direction arrow.

#include "tests/game/missions/MissionWorld.h"

#include "game/core/gameController.h"
#include "game/missions/directionArrowMod.h"
#include "game/missions/distanceNavBar.h"

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

using game::distanceNavBar;
using mission_test::MissionWorld;

// The parts of one distance bar that the tests move or read. The pointers do not own anything: the
// objects belong to the world's engine, so a Bar must not be used after its MissionWorld is gone.
struct Bar {
    engine::GameObject* dog = nullptr;
    engine::GameObject* goal = nullptr;
    distanceNavBar* nav = nullptr;
    engine::Image* image = nullptr;
    engine::Text* text = nullptr;
};

// Puts the dog at the origin and the goal straight ahead on z, so the distance equals
// `goalDistance` exactly. No feature is switched on here; each test enables the one it needs.
Bar makeBar(MissionWorld& w, float goalDistance) {
    Bar b;
    b.dog = &w.point("Dog", {0, 0, 0});
    b.goal = &w.point("Goal", {0, 0, goalDistance});
    engine::GameObject& group = w.point("NavBar", {});
    group.addComponent<engine::RectTransform>();
    engine::GameObject& fill = w.point("Fill", {});
    fill.transform().setParent(&group.transform());
    fill.addComponent<engine::RectTransform>();
    b.image = &fill.addComponent<engine::Image>();
    engine::GameObject& label = w.point("Label", {});
    label.addComponent<engine::RectTransform>();
    b.text = &label.addComponent<engine::Text>();
    engine::GameObject& host = w.point("Nav", {});
    // The component is wired while its host is inactive, so that it never runs a frame with
    // references unset.
    host.setActive(false);
    b.nav = &host.addComponent<distanceNavBar>();
    b.nav->navBarParent = engine::Ref<engine::GameObject>(&group);
    b.nav->bar_ = engine::Ref<engine::Image>(b.image);
    b.nav->text_ = engine::Ref<engine::Text>(b.text);
    b.nav->myTransform = engine::Ref<engine::Transform>(&b.dog->transform());
    b.nav->destination = engine::Ref<engine::Transform>(&b.goal->transform());
    host.setActive(true);
    return b;
}

TEST(DistanceBar, FillColourAndRangeFollowTheDistance) {
    struct Case {
        float start;
        float later;
        float fill;
        float green;
    };
    // The range starts at 100 and grows to the largest distance, one frame late.
    const Case cases[] = {
        {250, 250, 0.0f, 0.0f},
        {250, 125, 0.5f, 0.5f},
        {40, 40, 0.6f, 0.6f},
        {100, 0, 1.0f, 1.0f},
    };
    // Fill and green are 1 - distance / range. From 250 to 125 the range stays 250, giving 1 - 125
    // / 250 = 0.5; at 40 the range is still the minimum of 100, giving 1 - 40 / 100 = 0.6. A fresh
    // world per case keeps one case's range out of the next.
    for (const Case& c : cases) {
        MissionWorld w;
        Bar b = makeBar(w, c.start);
        b.nav->enableFeature_bar();
        // Two frames are needed before the goal moves: the range catches up with the distance a
        // frame late, and moving sooner could leave it at 100 instead of 250.
        w.frames(2);
        b.goal->transform().setPosition({0, 0, c.later});
        w.frames(1);
        SCOPED_TRACE(c.start);
        EXPECT_NEAR(b.image->fillAmount(), c.fill, 1e-3f);
        EXPECT_NEAR(b.image->color().g, c.green, 1e-3f);
        EXPECT_NEAR(b.image->color().r, 1 - c.green, 1e-3f);
        EXPECT_FLOAT_EQ(b.nav->offset, std::max(100.0f, c.start));
    }
}

// The bar feature is left off here, so the group and the image stay hidden while the read-out
// still follows the distance. Rounding would give 10 and 38; truncation gives 9 and 37.
TEST(DistanceBar, ReadOutTruncatesToWholeMetresEvenWhileHidden) {
    MissionWorld w;
    Bar b = makeBar(w, 9.99f);
    w.frames(1);
    EXPECT_FALSE(b.nav->navBarParent->activeSelf());
    EXPECT_FALSE(b.image->enabled());
    EXPECT_EQ(b.text->text(), "9m");
    b.goal->transform().setPosition({0, 0, 37.6f});
    w.frames(1);
    EXPECT_EQ(b.text->text(), "37m");
    EXPECT_EQ(b.nav->distance, 37);
}

TEST(DistanceBar, CompletionPassesJustInsideTheDistanceThreeSecondsLater) {
    // The comparison is strict: 2.9 is inside a completion distance of 3, and exactly 3.0 is not.
    // The log entry shows after one frame that the pass was triggered, well before the game-over
    // flag changes.
    for (const auto& [at, passes] : {std::pair{2.9f, true}, std::pair{3.0f, false}}) {
        MissionWorld w;
        w.levelController();
        Bar b = makeBar(w, at);
        b.nav->enableFeature_levelComp(3);
        w.frames(1);
        SCOPED_TRACE(at);
        EXPECT_EQ(w.log.count(engine::LogLevel::Error, "GameCOmpleted in Distance Bar") > 0, passes);
        w.frames(80); // 2.67 s: the pass is still pending
        EXPECT_FALSE(game::gameController::GamePlayOver);
        // Twelve more frames bring the time since the first frame to 92 / 30 = 3.07 s, just past
        // the three-second delay.
        w.frames(12);
        EXPECT_EQ(game::gameController::GamePlayOver, passes);
    }
}

// The arrow hangs under a dog turned by 30 degrees, so the expected world directions come out only
// if the parent's rotation is cancelled. The first target is 20 ahead and 20 up, which must still
// give a level arrow.
TEST(DirectionArrow, PointsHorizontallyAtItsTargetAndTurnsAtOnceOnRetarget) {
    MissionWorld w;
    engine::GameObject& dog = w.point("Dog", {5, 0, 5});
    dog.transform().setEulerAngles({0, 30, 0});
    engine::GameObject& arrow = w.point("Arrow", {});
    arrow.transform().setParent(&dog.transform(), false);
    arrow.transform().setLocalPosition({0, 1.5f, 0});
    arrow.setActive(false);
    engine::GameObject& high = w.point("High", {5, 20, 25});
    engine::GameObject& east = w.point("East", {25, -3, 6.5f});
    auto& mod = w.point("Arrows", {}).addComponent<game::directionArrowMod>();
    mod.toLock = engine::Ref<engine::GameObject>(&arrow);

    mod.enableDirectionNavigation(&high.transform());
    EXPECT_TRUE(arrow.activeSelf());
    w.frames(1);
    auto flatForward = [&] {
        engine::Vector3 f = arrow.transform().forward();
        return f;
    };
    // Straight north, level, whatever the target's height.
    EXPECT_NEAR(flatForward().x, 0, 1e-3f);
    EXPECT_NEAR(flatForward().y, 0, 1e-3f);
    EXPECT_NEAR(flatForward().z, 1, 1e-3f);

    // Seen from the dog at (5, 0, 5) this target lies 20 along x and 1.5 along z, and its height
    // of -3 is dropped. A single frame has to be enough, so a gradual turn would fail here.
    mod.enableDirectionNavigation(&east.transform());
    w.frames(1);
    const engine::Vector3 want = engine::Vector3(20, 0, 1.5f).normalized();
    EXPECT_NEAR(flatForward().x, want.x, 1e-3f);
    EXPECT_NEAR(flatForward().y, 0, 1e-3f);
    EXPECT_NEAR(flatForward().z, want.z, 1e-3f);
    // The old pivot is gone, the new one sits where the arrow does.
    w.frames(1);
    ASSERT_TRUE(mod.tr);
    EXPECT_EQ(mod.tr->parent(), &dog.transform());
    // The two children are the arrow and the current pivot; a third would mean that the pivot of
    // the first target was left behind.
    EXPECT_EQ(dog.transform().childCount(), 2);
}

} // namespace
