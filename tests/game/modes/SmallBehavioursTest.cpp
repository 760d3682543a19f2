// Small scene behaviours of the vehicle modes: the field-of-view clamp, spinning display wheels and
// the frame-rate readout.
#include "tests/game/economy/EconomyWorld.h"

#include "game/modes/cameraSpeedEffect.h"
#include "game/modes/showFPS.h"
#include "game/modes/wheelGhumao.h"
#include "game/modes/fps3.h"
#include "game/modes/genericsV.h"
#include "game/modes/geneEditorScript.h"
#include "game/modes/randomColorsAndAssign.h"
#include "game/modes/ColorPickerBySliders.h"
#include "game/modes/GUI_EXAMPLE.h"
#include "game/modes/TestFrameRateC.h"
#include "game/modes/snapTScript.h"
#include "game/modes/paintChange.h"
#include "game/modes/randomTexture.h"
#include "game/modes/scrollsMoveCont.h"
#include "game/modes/shaderOffsetExcavator.h"
#include "game/core/playerPrefz.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/math/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/vehicles/PathMover.h"
#include "engine/vehicles/WaypointPath.h"
#include "engine/ui/Slider.h"
#include "engine/physics/BoxCollider.h"

#include <set>

namespace economy_test {
namespace {

using engine::GameObject;
using SmallBehaviours = EconomyWorld;

// The pairs are the wanted and the shown angle. 45 lies below the range and shows 60, 120 lies
// above it and shows 90, and 75 passes through unchanged, which fixes the limits at 60 and 90. The
// last pair sits exactly on the lower edge.
TEST_F(SmallBehaviours, TheFieldOfViewFollowsTheWantedValueWithinItsLimits) {
    GameObject& go = GameObject::create("Camera");
    auto& cam = go.addComponent<engine::Camera>();
    auto& fx = go.addComponent<game::cameraSpeedEffect>();
    // cam is not assigned here, so the effect has to find the camera while it is being added. That
    // is why the Camera component goes onto the object first.
    ASSERT_EQ(fx.cam.get(), &cam) << "the camera on the same object";
    for (auto [wanted, shown] : {std::pair{45.0f, 60.0f}, {75.0f, 75.0f}, {120.0f, 90.0f}, {60.0f, 60.0f}}) {
        fx.perspective = wanted;
        // One frame must be enough to show the new angle. An effect that eased toward its target
        // would fail here, most clearly on the drop from 90 back to 60.
        frames(1);
        EXPECT_FLOAT_EQ(cam.fieldOfView(), shown) << "wanted " << wanted;
    }
}

TEST_F(SmallBehaviours, DisplayWheelsTurnTheirSpeedInDegreesEachFrameAboutTheirAxle) {
    GameObject& car = GameObject::create("Car");
    GameObject& tire = GameObject::create("Tire");
    tire.transform().setParent(&car.transform(), false);
    // Turning the car by 90 degrees pulls the wheel's own axle away from the world's x axis. A
    // spin about the world axis would then show up as a wrong local angle or a tilted axle.
    car.transform().setEulerAngles({0, 90, 0});
    auto& spin = car.addComponent<game::wheelGhumao>();
    spin.tires = {engine::Ref<engine::Transform>(&tire.transform())};
    spin.speed = 10;
    // The speed counts per frame and not per second: three frames at 10 give the 30 degrees
    // expected below.
    frames(3);
    const engine::Vector3 e = tire.transform().localEulerAngles();
    // deltaAngle gives the shortest turn between two angles, so a y of 359.9999 counts as almost 0
    // instead of missing it by a whole turn.
    EXPECT_NEAR(engine::Mathf::deltaAngle(e.x, 30), 0, 1e-3f);
    EXPECT_NEAR(engine::Mathf::deltaAngle(e.y, 0), 0, 1e-3f);
    // Axle stays the wheel's own x axis whatever the car's heading.
    EXPECT_LT((tire.transform().right() - car.transform().right()).magnitude(), 1e-4f);
}

TEST_F(SmallBehaviours, TheFrameRateReadoutSettlesOnTheFrameRateAndIgnoresThePause) {
    GameObject& go = GameObject::create("Fps");
    auto& text = go.addComponent<engine::Text>();
    auto& fps = go.addComponent<game::showFPS1>();
    fps.fpsText = &text;
    // 120 frames of 1/60 s give the readout two seconds to settle before it is read.
    frames(120, 1.0 / 60);
    // Rounded up, so a rate settling from either side reads 60 or 61.
    EXPECT_NEAR(std::stoi(text.text()), 60, 1);
    // At this scale a frame of 1/30 s lasts about 0.0000033 s of game time, which would read as
    // some 300,000 frames a second. The readout passes if it measures the unscaled frame time.
    engine::Time::setTimeScale(0.0001f);
    frames(120, 1.0 / 30);
    EXPECT_NEAR(std::stoi(text.text()), 30, 1) << "a paused game still draws 30 frames a second";
}

TEST_F(SmallBehaviours, PaintFollowsTheSelectedItemOrTheTestIndexAndLeavesTheSharedMaterialAlone) {
    auto shared = std::make_shared<engine::Material>("Body");
    auto chrome = std::make_shared<engine::Material>("Chrome");
    chrome->setColor({0.5f, 0.5f, 0.5f, 1});
    chrome->setMainTextureScale({4, 4});
    const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // gun is the stored item, testing switches the choice over to testIndex, and expected is the
    // colour the van must then be drawn with.
    struct Case {
        int gun;
        bool testing;
        int testIndex;
        engine::Color expected;
    };
    // With colours {red, blue}, item 1 gives blue. Item 0 gives red although testIndex is 1,
    // because testing is off; with testing on, the same numbers give blue. Item 5 has no colour in
    // the list, so the van keeps the white of its material.
    for (const Case& c : {Case{1, false, 0, blue}, Case{0, false, 1, red}, Case{0, true, 1, blue},
                          Case{5, false, 0, engine::Color::white()}}) {
        game::playerPrefz::setCurrentGun(c.gun);
        GameObject& go = GameObject::create("Van");
        auto& r = go.addComponent<engine::MeshRenderer>();
        r.setSharedMaterial(shared);
        // The object is off while paintChange is added and filled in, so its fields are ready when
        // it wakes. No frame is run after setActive(true), so the painting has to happen during
        // activation itself.
        go.setActive(false);
        auto& paint = go.addComponent<game::paintChange>();
        paint.useColor = true;
        paint.colors = {red, blue};
        paint.zTestingOpt = c.testing;
        paint.zTestingOpt_i = c.testIndex;
        paint.mats = {engine::Ref<engine::MeshRenderer>(&r)};
        go.setActive(true);
        EXPECT_EQ(r.drawMaterial().color(), c.expected) << "item " << c.gun << " testing " << c.testing;
        // All four vans share this one material. Painting it directly would colour the other vans
        // too and spoil the white expected in the last case.
        EXPECT_EQ(shared->color(), engine::Color::white()) << "the shared asset stays as it was";
    }
    // Copying a whole material brings its other properties along.
    GameObject& go = GameObject::create("Trim");
    auto& r = go.addComponent<engine::MeshRenderer>();
    auto& paint = go.addComponent<game::paintChange>();
    paint.useMaterialC = true;
    // The loop above leaves item 5 stored. The testing switch makes the choice depend on
    // zTestingOpt_i instead, so index 1 picks chrome.
    paint.zTestingOpt = true;
    paint.materialsC = {shared, chrome};
    paint.zTestingOpt_i = 1;
    paint.mats = {engine::Ref<engine::MeshRenderer>(&r)};
    // This object was active when the component was added, before its fields were set, so the
    // painting is asked for directly.
    paint.apply();
    EXPECT_EQ(r.drawMaterial().color(), chrome->color());
    EXPECT_EQ(r.drawMaterial().mainTextureScale(), (engine::Vector2{4, 4}));
}

// The textures a and b stay alive for the whole test, so their addresses can stand for them in the
// set.
TEST_F(SmallBehaviours, RandomTexturesComeFromTheSetAndUseAllOfIt) {
    const auto a = engine::Texture::grid("A"), b = engine::Texture::white("B");
    std::set<const engine::Texture*> seen;
    // If both textures are equally likely, 24 crates all get the same one with a chance of 2 in
    // 2^24, about one in eight million. A much smaller count would make the final check fail now
    // and then.
    for (int i = 0; i < 24; ++i) {
        GameObject& go = GameObject::create("Crate");
        auto& r = go.addComponent<engine::MeshRenderer>();
        auto& rt = go.addComponent<game::randomTexture>();
        rt.mat = &r;
        rt.texs = {a, b};
        frames(1);
        const engine::Texture* t = r.drawMaterial().mainTexture().get();
        ASSERT_TRUE(t == a.get() || t == b.get());
        seen.insert(t);
    }
    EXPECT_EQ(seen.size(), 2u) << "24 crates all got the same texture";
}

TEST_F(SmallBehaviours, ScrollingTexturesMoveBySpeedAlongTheAxisAndWrap) {
    GameObject& go = GameObject::create("Track");
    auto& r = go.addComponent<engine::MeshRenderer>();
    auto& scroll = go.addComponent<game::shaderOffsetExcavator>();
    scroll.mat = &r;
    scroll.spdX = 0.2f;
    scroll.offset = 2;
    scroll.axis_ = {0, 1};
    // The first frame already moves the texture, so three frames give 3 * 0.1 = 0.3.
    frames(3);
    EXPECT_FLOAT_EQ(scroll.speed, 0.1f);
    EXPECT_NEAR(r.drawMaterial().mainTextureOffset().y, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(r.drawMaterial().mainTextureOffset().x, 0);
    // Nine more frames make twelve in all, a total of 1.2, which takes the offset past 1 for the
    // first time.
    frames(9);
    EXPECT_NEAR(r.drawMaterial().mainTextureOffset().y, 0.2f, 1e-4f) << "1.2 wraps to 0.2";
    scroll.offset = 0;
    frames(1);
    EXPECT_FLOAT_EQ(scroll.speed, 0.1f) << "a zero divisor keeps the last speed";
}

TEST_F(SmallBehaviours, ScrollArrowsGlideTheBarAndStepThePageWithinItsRange) {
    GameObject& go = GameObject::create("Scroll");
    auto& bar = go.addComponent<engine::Scrollbar>();
    auto& panel = GameObject::create("Panel").addComponent<engine::RectTransform>();
    auto& cont = go.addComponent<game::scrollsMoveCont>();
    cont.sBar = &bar;
    cont.toMove = &panel;
    // The bar starts halfway, leaving 0.5 to travel in either direction.
    bar.setValue(0.5f);
    cont.right();
    cont.right();
    EXPECT_EQ(cont.currentIndex, 2) << "no page past the last";
    frames(1);
    // The first frame covers 0.05, a tenth of the 0.5 left to the end.
    EXPECT_NEAR(bar.value(), 0.55f, 1e-5f);
    frames(60);
    // act is the sign that a glide is still under way. Once it is false the bar must hold its
    // value, which the five extra frames below check.
    EXPECT_FALSE(cont.act);
    EXPECT_GT(bar.value(), 0.97f);
    const float stopped = bar.value();
    frames(5);
    EXPECT_FLOAT_EQ(bar.value(), stopped) << "it stops once near the end";
    cont.left();
    cont.left();
    // Two presses from page 2 end on page 1, so pages count from 1 and the second press is
    // dropped.
    EXPECT_EQ(cont.currentIndex, 1) << "no page before the first";
    frames(80);
    EXPECT_LT(bar.value(), 0.03f);

    cont.toMoveI(200);
    // Half of the way, 100 of 200, is covered after 30 frames, which is half a second at 60 frames
    // a second.
    frames(30);
    EXPECT_NEAR(panel.anchoredPosition().x, 100, 1) << "linear over a second";
    // This runs to 90 frames, well past the one second the move takes. The panel must stop on 200
    // exactly and not run on.
    frames(60);
    EXPECT_FLOAT_EQ(panel.anchoredPosition().x, 200);
}

TEST_F(SmallBehaviours, TheFpsLabelReadsTheRateRoundedToEvenAndPauseWhenTimeIsScaled) {
    // The halves show how the rate is rounded: 0.4 s is 2.5 frames a second and reads 2, and 2 s
    // is 0.5 and reads 0, where rounding halves up would give 3 and 1. The 59.6 case reads 60, so
    // the rate is not simply cut off either.
    for (auto [frameTime, text] : {std::pair{1.0f / 60, "FPS :60"}, {0.4f, "FPS :2"}, {2.0f, "FPS :0"},
                                   {1.0f / 59.6f, "FPS :60"}}) {
        EXPECT_EQ(game::fps3::readout(frameTime), text) << frameTime;
    }
    GameObject& go = GameObject::create("Fps");
    go.addComponent<engine::RectTransform>();
    auto& text = go.addComponent<engine::Text>();
    auto& fps = go.addComponent<game::fps3>();
    fps.gui1 = &text;
    frames(20, 1.0 / 50);
    EXPECT_EQ(text.text(), "FPS :50");
    // The test gives the label no size, so the component has to set these 100 by 25 units itself.
    EXPECT_EQ(go.getComponent<engine::RectTransform>()->sizeDelta(), (engine::Vector2{100, 25}));
    // With game time stopped, the label can change to Pause only if it refreshes on real time; 40
    // frames of 1/50 s give it 0.8 s for that.
    engine::Time::setTimeScale(0);
    frames(40, 1.0 / 50);
    EXPECT_EQ(text.text(), "Pause");
    engine::Time::setTimeScale(1);
    frames(60, 1.0 / 40);
    EXPECT_EQ(text.text(), "FPS :40");
}

TEST_F(SmallBehaviours, TheSnapButtonPutsTheChosenColliderOnTheGroundBelow) {
    GameObject& ground = GameObject::create("Ground");
    ground.addComponent<engine::BoxCollider>().setSize({20, 1, 20});
    ground.transform().setPosition({0, -0.5f, 0}); // top at 0
    GameObject& crate = GameObject::create("Crate");
    // The collider keeps its default size of one unit. Its centre therefore comes to rest 0.5
    // above the ground's top at 0.
    auto& box = crate.addComponent<engine::BoxCollider>();
    crate.transform().setPosition({1, 3, 2});
    GameObject& tool = GameObject::create("Snap");
    auto& snap = tool.addComponent<game::snapTScript>();
    snap.col1 = &box;
    frames(1);
    snap.opt = 2; // the renderer option, with no renderer: nothing moves
    snap.buttonG(2);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 3);
    snap.opt = 1;
    snap.buttonG(1);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 1e-4f) << "the unit box rests on the ground";
    EXPECT_FLOAT_EQ(crate.transform().position().x, 1);
    // The ground is 20 wide and centred on 0, so it reaches from -10 to 10 along x. At x = 30
    // nothing lies below the crate.
    crate.transform().setPosition({30, 3, 0}); // off the ground: no hit, no move
    frames(1);
    snap.buttonG(1);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 3);
}

TEST_F(SmallBehaviours, TestButtonsPickTheFrameRateAndTheShownObject) {
    game::TestFrameRateC rates;
    for (auto [button, rate] : {std::pair{0, -1}, {1, 50}, {2, 60}, {3, 70}, {4, 80}, {5, 300}}) {
        rates.function(button);
        EXPECT_EQ(engine::Time::targetFrameRate(), rate) << "button " << button;
    }
    // The loop ends on button 5, so the rate is still 300 here and any change made by button 6
    // would show.
    rates.function(6);
    EXPECT_EQ(engine::Time::targetFrameRate(), 300) << "an unknown button changes nothing";

    GameObject& a = GameObject::create("A");
    GameObject& b = GameObject::create("B");
    auto& gui = GameObject::create("Gui").addComponent<game::GUI_EXAMPLE>();
    gui.DRAG_O = &a;
    gui.DRAG_O2 = &b;
    // The rows build on each other. Number 1 shows A, 2 shows B instead, 7 is unknown and must
    // leave B shown, and 0 hides both. Moving the 7 to another place changes what it should
    // expect.
    for (auto [i, aOn, bOn] : {std::tuple{1, true, false}, {2, false, true}, {7, false, true}, {0, false, false}}) {
        gui.OnGui1(i);
        EXPECT_EQ(a.activeSelf(), aOn) << i;
        EXPECT_EQ(b.activeSelf(), bOn) << i;
    }
}

TEST_F(SmallBehaviours, TheSlidersMakeTheColourWithFullAlpha) {
    GameObject& go = GameObject::create("Picker");
    auto& r = GameObject::create("R").addComponent<engine::Slider>();
    auto& g = GameObject::create("G").addComponent<engine::Slider>();
    auto& b = GameObject::create("B").addComponent<engine::Slider>();
    auto& pick = go.addComponent<game::ColorPickerBySliders>();
    pick.redSlider = &r;
    pick.greenSlider = &g;
    pick.blueSlider = &b;
    // Starting from an alpha of 0.2 proves that the picker writes the 1 itself.
    pick.color.a = 0.2f;
    // Each channel gets a different value, so two swapped sliders could not go unnoticed.
    r.setValue(0.25f);
    g.setValue(1);
    b.setValue(0.5f);
    frames(1);
    EXPECT_EQ(pick.color, (engine::Color{0.25f, 1, 0.5f, 1}));
}

TEST_F(SmallBehaviours, TrafficGetsItsRoutesAndAColourFromTheSet) {
    GameObject& paths = GameObject::create("Paths");
    for (int p = 0; p < 2; ++p) {
        GameObject& path = GameObject::create("Path");
        path.transform().setParent(&paths.transform(), false);
        path.addComponent<engine::WaypointPath>();
        // Twelve waypoints are enough for both start points used below, 1 and 7, to exist on each
        // path.
        for (int w = 0; w < 12; ++w) {
            GameObject& wp = GameObject::create("W");
            wp.transform().setParent(&path.transform(), false);
            wp.transform().setLocalPosition({float(p * 50), 0, float(w * 5)});
        }
    }
    auto body = std::make_shared<engine::Material>("Paint");
    const std::vector<engine::Color> palette{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    GameObject& fleet = GameObject::create("Fleet");
    fleet.setActive(false);
    std::vector<engine::MeshRenderer*> bodies;
    for (int c = 0; c < 4; ++c) {
        GameObject& car = GameObject::create("Car");
        car.transform().setParent(&fleet.transform(), false);
        car.addComponent<engine::PathMover>();
        GameObject& model = GameObject::create("Model");
        model.transform().setParent(&car.transform(), false);
        // The mesh sits two levels below its car, and its object carries the name listed in
        // rNames. The test never gives these renderers the material in matToSearch.
        GameObject& shell = GameObject::create("Body");
        shell.transform().setParent(&model.transform(), false);
        bodies.push_back(&shell.addComponent<engine::MeshRenderer>());
    }
    auto& rc = fleet.addComponent<game::randomColorsAndAssign>();
    rc.waypointsParent = &paths.transform();
    rc.startingPointAsd = 1;
    rc.startingPointAsd2 = 7;
    rc.threshHH = 2;
    rc.matToSearch = body;
    rc.arraySize = 3;
    rc.arrayColors = palette;
    rc.rNames = {"Body"};
    rc.new1 = true;
    fleet.setActive(true);
    frames(1);
    // The paths are dealt out in turn, so cars 0 and 2 get the first and cars 1 and 3 the second.
    // The first threshHH = 2 cars start at point 1 and the other two at point 7, which keeps two
    // cars on one path apart.
    for (auto [car, path, start] : {std::tuple{0, 0, 1}, {1, 1, 1}, {2, 0, 7}, {3, 1, 7}}) {
        auto* mover = fleet.transform().child(car)->gameObject().getComponent<engine::PathMover>();
        EXPECT_EQ(mover->path(), paths.transform().child(path)->gameObject().getComponent<engine::WaypointPath>())
            << "car " << car;
        EXPECT_EQ(mover->startPoint(), start) << "car " << car;
    }
    ASSERT_EQ(rc.colorMats.size(), 3u);
    // The pick is random, so any palette colour is accepted. A body that was never painted would
    // still be white and fail. With four cars and three colours, at least two cars match.
    for (auto* r : bodies) {
        const engine::Color c = r->drawMaterial().color();
        EXPECT_TRUE(c == palette[0] || c == palette[1] || c == palette[2]);
    }
    EXPECT_EQ(body->color(), engine::Color::white()) << "the template stays as it was";
}

TEST_F(SmallBehaviours, TheEditorButtonSnapsEveryActiveChildTool) {
    GameObject& ground = GameObject::create("Ground");
    ground.addComponent<engine::BoxCollider>().setSize({20, 1, 20});
    ground.transform().setPosition({0, -0.5f, 0});
    GameObject& editor = GameObject::create("Editor");
    editor.addComponent<game::geneEditorScript>();
    std::vector<GameObject*> crates;
    for (bool active : {true, false}) {
        GameObject& crate = GameObject::create("Crate");
        auto& box = crate.addComponent<engine::BoxCollider>();
        // Both crates stand in the same place. The first must still reach the ground, even though
        // the second one stays at height 4 and fills the space it started from.
        crate.transform().setPosition({0, 4, 0});
        GameObject& tool = GameObject::create("Tool");
        tool.transform().setParent(&editor.transform(), false);
        // opt keeps its default here, and the tool is still expected to snap the collider.
        tool.addComponent<game::snapTScript>().col1 = &box;
        tool.setActive(active);
        crates.push_back(&crate);
    }
    GameObject::create("Plain").transform().setParent(&editor.transform(), false); // no receiver: fine
    frames(1);
    editor.getComponent<game::geneEditorScript>()->button(0);
    EXPECT_NEAR(crates[0]->transform().position().y, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(crates[1]->transform().position().y, 4) << "an inactive tool is left alone";
}

TEST_F(SmallBehaviours, CopyComponentBringsEveryFieldToTheOtherObject) {
    GameObject& a = GameObject::create("A");
    GameObject& b = GameObject::create("B");
    auto& r = a.addComponent<engine::MeshRenderer>();
    auto& src = a.addComponent<game::shaderOffsetExcavator>();
    src.mat = &r;
    src.spdX = 3;
    src.axis_ = {1, 2};
    // The result is cast back to the concrete type at run time. A copy of another type would give
    // null, and the assert below then ends the test before the pointer is used.
    auto* copy = dynamic_cast<game::shaderOffsetExcavator*>(&game::genericsV::CopyComponent(src, b));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->gameObject().name(), "B");
    // References are copied as they are: the copy on B still points at A's renderer and not at one
    // of its own.
    EXPECT_EQ(copy->mat.get(), &r);
    EXPECT_FLOAT_EQ(copy->spdX, 3);
    EXPECT_EQ(copy->axis_, (engine::Vector2{1, 2}));
}

} // namespace
} // namespace economy_test
