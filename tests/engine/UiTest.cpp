// The retained UI: layout to screen rectangles, value clamping, pointer routing and on-screen controls,
// all headless through Engine::step.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::Vector2;
namespace fs = std::filesystem;

constexpr double Frame = 1.0 / 60;

// The placement of one UI element, with defaults that centre a 100 x 100 box in its parent. Tests
// fill it by position, in the order of the fields, and the fields share one type, so swapping two
// of them would still compile and put elements in the wrong place. Anchors and pivots run upwards
// from the bottom left: (0, 1) is the top-left corner.
struct Box {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position;
    Vector2 size{100, 100};
};

// Appends to a shared trace from lateUpdate, to place other events within the frame.
class LateProbe : public engine::Component {
public:
    // Points to a vector owned by the test. While it is null the probe records nothing.
    std::vector<std::string>* trace = nullptr;

protected:
    void lateUpdate() override {
        if (trace) {
            trace->push_back("late");
        }
    }
};

class UiTest : public ::testing::Test {
protected:
    // The component types are registered first, since the helpers below add them to objects.
    UiTest() {
        engine::registerUiTypes(engine_.types());
        engine_.types().add<LateProbe>("LateProbe");
        ui_ = &engine::UiSystem::install(engine_);
    }

    // The reference resolution equals the 1280 x 720 screen the tests start with, so one canvas
    // unit is one pixel and pointer positions can be read straight off the layout. Pointer and
    // screen coordinates start at the top left with y running down, while anchored positions run
    // up.
    engine::Canvas& canvas(const std::string& name = "Canvas") {
        auto& go = engine::GameObject::create(name);
        go.addComponent<engine::RectTransform>();
        auto& c = go.addComponent<engine::Canvas>();
        c.setScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
        c.setReferenceResolution({1280, 720});
        return c;
    }
    // The size is added to the span between the anchors. With equal anchors it is the size itself;
    // with anchors at opposite corners, -20 leaves a margin of 10 on both sides.
    engine::RectTransform& element(const std::string& name, engine::Component& parent, const Box& b = {}) {
        auto& go = engine::GameObject::create(name);
        go.transform().setParent(&parent.transform(), false);
        auto& rt = go.addComponent<engine::RectTransform>();
        rt.setAnchors(b.anchorMin, b.anchorMax);
        rt.setPivot(b.pivot);
        rt.setAnchoredPosition(b.position);
        rt.setSizeDelta(b.size);
        return rt;
    }
    // An element with an image and a button that counts its clicks.
    engine::Button& button(const std::string& name, engine::Component& parent, const Box& b, int& clicks) {
        auto& rt = element(name, parent, b);
        rt.gameObject().addComponent<engine::Image>();
        auto& button = rt.gameObject().addComponent<engine::Button>();
        // The listener keeps a reference to the caller's counter, so the counter must outlive the
        // clicks sent to this button.
        button.onClick().addListener([&clicks] { ++clicks; });
        return button;
    }
    // Press and release are queued, and the step delivers them, so a listener has run by the time
    // this returns.
    void click(float x, float y, int pointer = 0) {
        ui_->pointerDown(pointer, x, y);
        ui_->pointerUp(pointer, x, y);
        engine_.step(Frame);
    }

    // Declared before the engine, so it is listening while the engine starts up and is destroyed
    // after it.
    engine::CaptureSink log_;
    engine::Engine engine_;
    engine::UiSystem* ui_ = nullptr;
};

// Checks the four numbers separately and labels a failure with the element's name, since many
// rectangles pass through the same loops.
void expectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

// Layout ---------------------------------------------------------------------------------------------

TEST_F(UiTest, AnchoredElementsFollowTheWindowAtTwoSizes) {
    auto& c = canvas();
    // Anchor and pivot are both the top-right corner, moved in by 10: the right edge is at 1270,
    // so x is 1170, and the top is 10 below the screen's top.
    auto& corner = element("Corner", c, {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}});
    auto& stretched = element("Stretched", c, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
    // The pivot is the element's bottom left and sits at the screen centre (640, 360), so the box
    // extends up and right and its top is at 360 - 100 = 260.
    auto& pivoted = element("Pivoted", c, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}});
    // The bottom edge is 100 up and the height is 200, so on a screen that counts from the top, y
    // is 720 - 300 = 420.
    auto& panel = element("Panel", c, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}});
    auto& inner = element("Inner", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
    auto& scaled = element("Scaled", c, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}});
    // Scaling works from the pivot, here the bottom left, and carries over to children. The box
    // covers 800 x 400 from (100, 220), and the inner element's margin of 10 doubles to 20, which
    // gives (120, 240, 760, 360).
    scaled.transform().setLocalScale({2, 2, 1});
    auto& scaledInner = element("ScaledInner", scaled, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});

    struct Case {
        engine::RectTransform* rt;
        Rect at720;  // 1280 x 720: one pixel per unit
        Rect at1440; // 2560 x 1440: two pixels per unit
    };
    const std::vector<Case> cases = {
        {&corner, {1170, 10, 100, 50}, {2340, 20, 200, 100}},
        {&stretched, {10, 10, 1260, 700}, {20, 20, 2520, 1400}},
        {&pivoted, {640, 260, 100, 100}, {1280, 520, 200, 200}},
        {&panel, {100, 420, 400, 200}, {200, 840, 800, 400}},
        {&inner, {110, 430, 380, 180}, {220, 860, 760, 360}},
        {&scaledInner, {120, 240, 760, 360}, {240, 480, 1520, 720}},
    };
    ui_->layout();
    for (const Case& k : cases) {
        expectRect(k.rt->screenRect(), k.at720, k.rt->gameObject().name() + " at 1280x720");
    }
    ui_->setScreenSize(2560, 1440);
    // The same elements are laid out again with no change to their own values, so the doubled
    // numbers come from the canvas scale alone.
    ui_->layout();
    for (const Case& k : cases) {
        expectRect(k.rt->screenRect(), k.at1440, k.rt->gameObject().name() + " at 2560x1440");
    }
}

TEST_F(UiTest, ScaleFactorMatchesWidthHeightOrBetween) {
    auto& c = canvas();
    struct Case {
        float match;
        float width, height;
        float factor;
    };
    // 1920 / 1280 = 1.5 by width and 720 / 720 = 1 by height. At 0.5 the two ratios are blended as
    // powers: 2 and 1 give the square root of 2, where a plain average would give 1.5.
    for (const Case& k : std::vector<Case>{{0, 1920, 720, 1.5f},
                                           {1, 1920, 720, 1},
                                           {0.5f, 2560, 720, 1.41421354f},
                                           {0.5f, 640, 360, 0.5f}}) {
        c.setMatchWidthOrHeight(k.match);
        EXPECT_NEAR(c.scaleFactorFor(k.width, k.height), k.factor, 1e-4)
            << "match " << k.match << " at " << k.width << "x" << k.height;
    }
    c.setScaleMode(engine::CanvasScaleMode::ConstantPixelSize);
    c.setConstantScaleFactor(2);
    // In this mode the screen size plays no part.
    EXPECT_EQ(c.scaleFactorFor(1920, 720), 2);
}

TEST_F(UiTest, DrawOrderFollowsCanvasSortOrderThenSiblings) {
    auto& back = canvas("Back");
    auto& front = canvas("Front");
    front.setSortOrder(1);
    back.setSortOrder(0);
    // Created first but sorted above the other canvas.
    element("F1", front).gameObject().addComponent<engine::Image>();
    element("B1", back).gameObject().addComponent<engine::Image>();
    auto& b2 = element("B2", back);
    b2.gameObject().addComponent<engine::Image>();
    // A child is drawn right after its parent, so it lies on top of it.
    element("B2child", b2).gameObject().addComponent<engine::Text>();
    auto& hidden = element("Hidden", back);
    hidden.gameObject().addComponent<engine::Image>();
    hidden.gameObject().setActive(false);
    ui_->layout();
    std::vector<std::string> order;
    for (const auto& item : ui_->drawList()) {
        order.push_back(item.graphic->gameObject().name());
    }
    // The inactive element is left out, and the front canvas comes last although it was not the
    // first to be sorted.
    EXPECT_EQ(order, (std::vector<std::string>{"B1", "B2", "B2child", "F1"}));
}

TEST_F(UiTest, GridPlacesActiveChildrenInRowsFromTheTopLeft) {
    auto& c = canvas();
    auto& panel = element("Grid", c, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {400, 300}});
    auto& grid = panel.gameObject().addComponent<engine::GridLayoutGroup>();
    grid.setCellSize({100, 50});
    grid.setSpacing({10, 5});
    // The first number is the left padding and the third the top one, as the first cell at (5, 7)
    // shows.
    grid.setPadding({5, 0, 7, 0});
    grid.setConstraint(engine::GridConstraint::FixedColumnCount);
    grid.setConstraintCount(3);
    std::vector<engine::RectTransform*> cells;
    for (int i = 0; i < 6; ++i) {
        // The cells start as centred 100 x 100 boxes. The grid overrides position and size, which
        // is why heights of 50 are expected.
        cells.push_back(&element("Cell" + std::to_string(i), panel));
    }
    cells[1]->gameObject().setActive(false); // skipped: the rest move up one place
    ui_->layout();
    // Columns repeat every 100 + 10 and rows every 50 + 5: x is 5, 115 and 225, y is 7 and 62.
    // Cell 2 takes the place left by the inactive cell 1, and cell 4 begins the second row.
    const std::vector<std::pair<int, Rect>> want = {
        {0, {5, 7, 100, 50}},  {2, {115, 7, 100, 50}},  {3, {225, 7, 100, 50}},
        {4, {5, 62, 100, 50}}, {5, {115, 62, 100, 50}},
    };
    for (const auto& [i, r] : want) {
        expectRect(cells[i]->screenRect(), r, "cell " + std::to_string(i));
    }

    // Flexible: as many columns as fit the width (400 - 5 + 10) / 110 = 3.
    grid.setConstraint(engine::GridConstraint::Flexible);
    grid.setChildAlignment(engine::TextAnchor::UpperCenter);
    ui_->layout();
    // The 320-unit block is centred in the 395 units right of the padding.
    expectRect(cells[0]->screenRect(), {5 + 37.5f, 7, 100, 50}, "centred cell 0");
    // The second row holds two cells but starts at the same x as the first: the block is centred
    // as a whole, not row by row.
    expectRect(cells[4]->screenRect(), {5 + 37.5f, 62, 100, 50}, "centred cell 4");
}

// Values ---------------------------------------------------------------------------------------------

TEST_F(UiTest, FillAmountIsClampedOnEveryAssignment) {
    auto& image = element("Bar", canvas()).gameObject().addComponent<engine::Image>();
    EXPECT_EQ(image.fillAmount(), 1);
    for (auto [set, read] : std::vector<std::pair<float, float>>{{1.7f, 1}, {-0.2f, 0}, {0.25f, 0.25f}}) {
        image.setFillAmount(set);
        EXPECT_EQ(image.fillAmount(), read) << "set " << set;
    }
    // NaN compares false with both limits, so clamping would not catch it. The setter refuses it,
    // logs an error and keeps the 0.25 from the last case.
    image.setFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(image.fillAmount(), 0.25f);
    EXPECT_EQ(log_.count(engine::LogLevel::Error, "NaN"), 1);
}

TEST_F(UiTest, SliderClampsRoundsAndReportsOnlyChanges) {
    auto& c = canvas();
    auto& rt = element("Slider", c, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 20}});
    auto& fill = element("Fill", rt, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    rt.gameObject().addComponent<engine::Image>(); // what the pointer hits
    auto& slider = rt.gameObject().addComponent<engine::Slider>();
    slider.setFillRect(&fill);
    slider.setRange(0, 10);
    int changes = 0;
    slider.onValueChanged().addListener([&changes] { ++changes; });
    struct Case {
        float set;
        bool whole;
        float read;
    };
    // The four values end at 10, 0, 4 and 7.5, so the value changes four times. Switching whole
    // numbers on at 0 and off at 4 changes nothing and adds no report.
    for (const Case& k :
         std::vector<Case>{{12, false, 10}, {-3, false, 0}, {3.6f, true, 4}, {7.5f, false, 7.5f}}) {
        slider.setWholeNumbers(k.whole);
        slider.setValue(k.set);
        EXPECT_EQ(slider.value(), k.read) << "set " << k.set;
    }
    EXPECT_EQ(changes, 4);
    slider.setValue(7.5f);
    EXPECT_EQ(changes, 4) << "same value again is no change";
    // The slider shows its value by moving the fill's right anchor: 7.5 out of 10 is 0.75 of the
    // width. The left anchor stays at 0.
    EXPECT_FLOAT_EQ(fill.anchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(fill.anchorMin().x, 0);

    // Pressing at a quarter of the bar sets the value there (the fill's parent is the slide area).
    ui_->pointerDown(0, 50, 710);
    // The bar covers x from 0 to 200 and screen y from 700 to 720, so the press at (50, 710) hits
    // it: 50 / 200 of the range 0 to 10 is 2.5. Whole numbers are off since the last case, so it
    // is not rounded.
    engine_.step(Frame);
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);
}

TEST_F(UiTest, TextTreatsNullAsEmpty) {
    auto& text = element("Label", canvas()).gameObject().addComponent<engine::Text>();
    // A text is set first, so the empty result shows that the null call cleared it.
    text.setText("Score 10");
    // The cast picks the overload for a C string. Building a std::string from a null pointer is
    // undefined, so the null has to be handled before that.
    text.setText(static_cast<const char*>(nullptr));
    EXPECT_EQ(text.text(), "");
}

TEST_F(UiTest, ScreenSizeOutOfRangeIsRefused) {
    ui_->setScreenSize(0, 720);
    // The width alone would be fine, but a bad height refuses the pair: the width stays 1280 and
    // does not become 640.
    ui_->setScreenSize(640, 1 << 20);
    EXPECT_EQ(ui_->screenWidth(), 1280);
    EXPECT_EQ(ui_->screenHeight(), 720);
    EXPECT_EQ(log_.count(engine::LogLevel::Error, "screen size"), 2);
}

// Pointer routing ------------------------------------------------------------------------------------

// Two overlapping buttons: Bottom (created first) and Top, its later sibling, over the left half.
TEST_F(UiTest, ClickGoesToTheTopMostLiveHandlerOnly) {
    struct Case {
        std::string name;
        // Applied to the top button once both exist and before the click, so the cases differ in
        // this one step.
        std::function<void(engine::Button& top)> change;
        int bottomClicks;
        int topClicks;
    };
    const std::vector<Case> cases = {
        {"both live", [](engine::Button&) {}, 0, 1},
        {"top not interactable swallows", [](engine::Button& t) { t.setInteractable(false); }, 0, 0},
        {"top object inactive", [](engine::Button& t) { t.gameObject().setActive(false); }, 1, 0},
        {"top image not a raycast target",
         [](engine::Button& t) { t.getComponent<engine::Image>()->setRaycastTarget(false); }, 1, 0},
        // Its image still blocks the pointer; nothing above it handles the press.
        {"top button disabled", [](engine::Button& t) { t.setEnabled(false); }, 0, 0},
    };
    for (const Case& k : cases) {
        // A canvas of its own for the case, named after it.
        auto& c = canvas(k.name);
        int bottom = 0;
        int top = 0;
        button("Bottom", c, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 100}}, bottom);
        auto& t = button("Top", c, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100}}, top);
        k.change(t);
        // The point lies inside both buttons, so who gets the click depends on the top button's
        // condition.
        click(50, 50);
        EXPECT_EQ(bottom, k.bottomClicks) << k.name;
        EXPECT_EQ(top, k.topClicks) << k.name;
        if (k.name == "top not interactable swallows") {
            EXPECT_EQ(t.state(), engine::SelectionState::Disabled);
        }
        // The canvas goes away before the next case, and the step carries the removal out. Left in
        // place, its buttons would lie under the next click and hold references to counters that
        // end with this pass of the loop.
        engine_.destroy(c.gameObject());
        engine_.step(Frame);
    }
}

TEST_F(UiTest, ReleaseOverAnotherButtonDoesNotClick) {
    auto& c = canvas();
    int a = 0;
    int b = 0;
    button("A", c, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100}}, a);
    button("B", c, {{0, 1}, {0, 1}, {0, 1}, {200, 0}, {100, 100}}, b);
    // The press lands on A and the release on B. A click needs both on the same button, so neither
    // counts it.
    ui_->pointerDown(0, 50, 50);
    ui_->pointerMove(0, 250, 50);
    ui_->pointerUp(0, 250, 50);
    engine_.step(Frame);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // Two fingers, each on its own button.
    ui_->pointerDown(1, 50, 50);
    // Presses are tracked by pointer number. The fingers lift in the opposite order to show that
    // one release does not end the other's press.
    ui_->pointerDown(2, 250, 50);
    ui_->pointerUp(2, 250, 50);
    ui_->pointerUp(1, 50, 50);
    engine_.step(Frame);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(UiTest, ClicksArriveInTheUpdatePhaseAtTimeScaleZero) {
    std::vector<std::string> trace;
    engine_.addSystem(engine::SystemPhase::FrameStart, "probe", [&trace] { trace.push_back("frame start"); });
    auto& c = canvas();
    // Its lateUpdate marks the end of the update phase in the trace, as the system above marks the
    // frame's start.
    c.gameObject().addComponent<LateProbe>().trace = &trace;
    int clicks = 0;
    auto& b = button("B", c, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100}}, clicks);
    b.onClick().addListener([&trace] { trace.push_back("click"); });
    engine_.step(Frame);
    engine::Time::setTimeScale(0);
    // One step passes at time scale zero before the trace is cleared, so what is recorded
    // afterwards belongs to the frame with the click.
    engine_.step(Frame);
    trace.clear();

    ui_->pointerDown(0, 10, 10);
    ui_->pointerUp(0, 10, 10);
    EXPECT_EQ(clicks, 0) << "queued until the next frame";
    engine_.step(Frame);
    EXPECT_EQ(clicks, 1);
    // The click sits between the start of the frame and lateUpdate, even though scaled time stands
    // still.
    EXPECT_EQ(trace, (std::vector<std::string>{"frame start", "click", "late"}));
    EXPECT_EQ(engine::Time::deltaTime(), 0);
}

TEST_F(UiTest, ButtonTintFadesOnUnscaledTime) {
    auto& c = canvas();
    int clicks = 0;
    auto& b = button("B", c, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100}}, clicks);
    engine::ColorBlock colors;
    colors.pressedColor = engine::Color(0, 0, 0, 1);
    colors.fadeDuration = 0.1f;
    b.setColors(colors);
    // With the scale at 0 a fade on scaled time would make no progress, and the tint would stay at
    // its normal colour.
    engine::Time::setTimeScale(0);
    ui_->pointerDown(0, 10, 10);
    engine_.step(Frame);
    EXPECT_EQ(b.state(), engine::SelectionState::Pressed);
    // The fade of 0.1 s takes 6 frames of 1/60 s, so 10 are enough. The pointer is not released,
    // which keeps the button pressed throughout.
    for (int i = 0; i < 10; ++i) {
        engine_.step(Frame);
    }
    EXPECT_EQ(b.getComponent<engine::Image>()->tint(), engine::Color(0, 0, 0, 1));
}

TEST_F(UiTest, DragInsideAScrollViewScrollsAndCancelsTheClick) {
    auto& c = canvas();
    auto& view = element("View", c, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 200}});
    view.gameObject().addComponent<engine::Image>();
    auto& scroll = view.gameObject().addComponent<engine::ScrollRect>();
    // The content is 1000 high in a view of 200, which leaves 800 to scroll.
    auto& content = element("Content", view, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 1000}});
    scroll.setContent(&content);
    scroll.setHorizontal(false);
    int clicks = 0;
    button("Item", content, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 100}}, clicks);
    engine_.step(Frame);
    EXPECT_NEAR(scroll.normalizedPosition().y, 1, 1e-4) << "top of the content shown";

    // Up by 10 pixels starts the drag; 400 more move the content, and the press on the item is no click.
    ui_->pointerDown(0, 50, 150);
    ui_->pointerMove(0, 50, 140);
    // The pointer leaves the screen here, but the drag goes on following it.
    ui_->pointerMove(0, 50, -260);
    ui_->pointerUp(0, 50, -260);
    engine_.step(Frame);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content.anchoredPosition().y, 400, 1e-3);
    // 400 of the 800 units is half-way. The normalized value runs from 1 at the top to 0 at the
    // bottom.
    EXPECT_NEAR(scroll.normalizedPosition().y, 0.5f, 1e-4);

    // Far past the end: clamped at the bottom.
    ui_->pointerDown(0, 50, 150);
    ui_->pointerMove(0, 50, 140);
    ui_->pointerMove(0, 50, -2000);
    ui_->pointerUp(0, 50, -2000);
    engine_.step(Frame);
    // The drag asks for more than 1800 units on top of the 400 already scrolled, and the content
    // stops at 1000 - 200 = 800.
    EXPECT_NEAR(content.anchoredPosition().y, 800, 1e-3);
    // Setting the position moves the content at once, without a step.
    scroll.setNormalizedPosition({0, 1});
    EXPECT_NEAR(content.anchoredPosition().y, 0, 1e-3);
}

// A 200 x 200 view at the top-left corner with a mask, over a full-screen button; its content is a
// column of 100-pixel rows, rows 0 and 1 in view, row 2 just below it.
TEST_F(UiTest, AMaskedScrollViewHidesAndShieldsWhatLiesOutsideIt) {
    auto& c = canvas();
    int behind = 0;
    // Created before the view, so it lies below it and receives what the view lets through.
    button("Behind", c, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, behind);
    auto& view = element("View", c, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 200}});
    view.gameObject().addComponent<engine::Image>();
    view.gameObject().addComponent<engine::RectMask>();
    auto& scroll = view.gameObject().addComponent<engine::ScrollRect>();
    auto& content = element("Content", view, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 1000}});
    scroll.setContent(&content);
    int rows[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        // Anchored y runs up, so -100 per row stacks the rows downwards: row 2 starts at 200,
        // right at the view's lower edge.
        button("Row" + std::to_string(i), content, {{0, 1}, {0, 1}, {0, 1}, {0, -100.0f * i}, {200, 100}},
               rows[i]);
    }
    // Row 1 sticks out to the right of the view: only its part inside can be hit.
    engine::GameObject::find("Canvas/View/Content/Row1")
        ->getComponent<engine::RectTransform>()
        ->setSizeDelta({400, 100});
    // Runs the layout before the clicks, so the mask and the widened row are in place.
    engine_.step(Frame);

    struct Case {
        float x, y;
        int row; // -1: the button behind the view
    };
    // At (300, 150) the pointer is over row 1, which is 400 wide, but past the mask's edge at 200,
    // so the button behind gets the click. Rows 2 and 3 cover the last two points in the same way,
    // below the mask.
    const Case cases[] = {
        {50, 50, 0}, {50, 150, 1}, {300, 150, -1}, {50, 250, -1}, {50, 350, -1},
    };
    // The counters are reset for each point, so a click that reaches two buttons shows up as well
    // as one that reaches the wrong one.
    for (const Case& k : cases) {
        std::fill(std::begin(rows), std::end(rows), 0);
        behind = 0;
        click(k.x, k.y);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(rows[i], i == k.row ? 1 : 0) << "row " << i << " at " << k.x << ", " << k.y;
        }
        EXPECT_EQ(behind, k.row < 0 ? 1 : 0) << "at " << k.x << ", " << k.y;
    }

    // What the renderer gets: rows in view carry the view's rectangle, rows out of it are left out.
    const auto drawn = [this](const std::string& name) -> const engine::UiSystem::DrawItem* {
        // The result points into the draw list, so the checks look the name up afresh after a step
        // and do not keep the pointer.
        for (const auto& item : ui_->drawList()) {
            if (item.graphic->gameObject().name() == name) {
                return &item;
            }
        }
        return nullptr;
    };
    ASSERT_NE(drawn("Row1"), nullptr);
    ASSERT_TRUE(drawn("Row1")->clip);
    expectRect(*drawn("Row1")->clip, Rect(0, 0, 200, 200), "the view's mask");
    EXPECT_EQ(drawn("Row2"), nullptr);
    ASSERT_NE(drawn("View"), nullptr);
    EXPECT_FALSE(drawn("View")->clip) << "a mask clips what is inside it, not itself";

    // Scrolled down by two rows, row 2 takes row 0's place and row 0 is out of reach.
    content.setAnchoredPosition({0, 200});
    // The content is 200 higher now, so row 2, placed 200 down in it, begins at the top of the
    // view.
    engine_.step(Frame);
    std::fill(std::begin(rows), std::end(rows), 0);
    click(50, 50);
    EXPECT_EQ(rows[2], 1);
    EXPECT_EQ(rows[0], 0);

    // Nested masks: a 50-pixel-wide inner mask around row 3 leaves only where both overlap.
    auto& row3 = *engine::GameObject::find("Canvas/View/Content/Row3");
    row3.addComponent<engine::RectMask>();
    row3.getComponent<engine::RectTransform>()->setSizeDelta({50, 100});
    // With the content scrolled by 200, row 3 covers y from 100 to 200 and is 50 wide. The inner
    // element is 300 x 300 from the same corner, so both masks cut it: the overlap with the view
    // is (0, 100, 50, 100).
    auto& inner = element("Inner", *row3.getComponent<engine::RectTransform>(),
                          {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 300}});
    int innerClicks = 0;
    inner.gameObject().addComponent<engine::Image>();
    inner.gameObject().addComponent<engine::Button>().onClick().addListener(
        [&innerClicks] { ++innerClicks; });
    engine_.step(Frame);
    ASSERT_NE(drawn("Inner"), nullptr);
    expectRect(*drawn("Inner")->clip, Rect(0, 100, 50, 100), "both masks");
    click(25, 150);
    click(100, 150); // inside the view but outside row 3's mask
    click(25, 250);  // inside row 3's mask's reach but below the view
    EXPECT_EQ(innerClicks, 1);

    // A disabled mask clips nothing.
    view.getComponent<engine::RectMask>()->setEnabled(false);
    row3.getComponent<engine::RectMask>()->setEnabled(false);
    engine_.step(Frame);
    // With no enabled mask above it the item has no clip rectangle at all, instead of one the size
    // of the screen.
    EXPECT_FALSE(drawn("Inner")->clip);
}

// On-screen controls ---------------------------------------------------------------------------------

TEST_F(UiTest, JoystickSetsNamedAxesWithDeadZoneAndReturnsToZero) {
    std::map<std::string, float> axes;
    std::map<std::string, bool> buttons;
    // The controls report through these two callbacks, so the test can read the axes and buttons
    // from maps without real input devices.
    ui_->setVirtualInput([&axes](const std::string& n, float v) { axes[n] = v; },
                         [&buttons](const std::string& n, bool d) { buttons[n] = d; });
    auto& c = canvas();
    // Centre at (100, 620) on screen.
    auto& stick = element("Stick", c, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {200, 200}});
    stick.gameObject().addComponent<engine::Image>();
    auto& handle = element("Handle", stick, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}});
    auto& joystick = stick.gameObject().addComponent<engine::OnScreenJoystick>();
    joystick.setHandle(&handle);
    // An offset of 50 units from the centre is full deflection. The stick's own image is 200 wide,
    // so the rim is reached well inside it.
    joystick.setMovementRange(50);
    joystick.setDeadZone(0.1f);

    struct Step {
        float x, y;
        float horizontal, vertical;
    };
    ui_->pointerDown(3, 125, 620); // half way right: (0.5 - 0.1) / 0.9
    engine_.step(Frame);
    // 25 of 50 units is 0.5. The part beyond the dead zone is stretched over the full range,
    // giving about 0.444, so the output grows from 0 at the zone's edge to 1 at the rim without a
    // jump.
    EXPECT_NEAR(axes["Horizontal"], 0.4f / 0.9f, 1e-4);
    EXPECT_NEAR(axes["Vertical"], 0, 1e-4);
    // The first and last points lie outside the stick's rectangle, which ends at y = 520 and x =
    // 200. The finger that pressed it goes on steering wherever it moves. The middle one is 2 / 50
    // = 0.04 from the centre, below 0.1.
    for (const Step& s : std::vector<Step>{{100, 500, 0, 1},    // far up: clamped to the rim
                                           {102, 620, 0, 0},    // inside the dead zone
                                           {300, 620, 1, 0}}) { // far right
        ui_->pointerMove(3, s.x, s.y);
        engine_.step(Frame);
        EXPECT_NEAR(axes["Horizontal"], s.horizontal, 1e-4) << s.x << "," << s.y;
        EXPECT_NEAR(axes["Vertical"], s.vertical, 1e-4) << s.x << "," << s.y;
    }
    // The finger is 200 units out, but the handle stops at the movement range.
    EXPECT_NEAR(handle.anchoredPosition().x, 50, 1e-3);
    ui_->pointerUp(3, 300, 620);
    // Letting go must write zeros to the axes. Without that the last deflection would stay in
    // force with no finger on the stick.
    engine_.step(Frame);
    EXPECT_EQ(axes["Horizontal"], 0);
    EXPECT_EQ(axes["Vertical"], 0);
    EXPECT_EQ(handle.anchoredPosition().x, 0);

    auto& fire = element("Fire", c, {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100}});
    fire.gameObject().addComponent<engine::Image>();
    fire.gameObject().addComponent<engine::OnScreenButton>().setButtonName("Jump");
    // The button covers the 100 x 100 pixels at the bottom right, from (1180, 620), so this point
    // is inside it.
    ui_->pointerDown(4, 1250, 700);
    engine_.step(Frame);
    EXPECT_TRUE(buttons["Jump"]);
    ui_->pointerUp(4, 10, 10); // released elsewhere still lets go
    engine_.step(Frame);
    EXPECT_FALSE(buttons["Jump"]);
}

// Scene data -----------------------------------------------------------------------------------------

class UiDataTest : public UiTest {
protected:
    // The folder carries the test's name, so tests running side by side do not share files. It is
    // cleared first in case an interrupted run left something behind.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("k9ui-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "sprites");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Binary mode keeps the bytes as given, which matters for the newline characters in the PNG
    // signature. The stream is a temporary, so the file is closed before the caller goes on to
    // load it.
    void write(const fs::path& rel, const std::string& text) {
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    fs::path dir_;
};

TEST_F(UiDataTest, APanelButtonAndFilledBarFromSceneData) {
    // The panel's image fills the screen but comes before the Resume button among its siblings, so
    // the button lies on top and can be pressed. Its click is described by data alone: the
    // target's path, the method and the argument false. The bar's fill of 1.7 is out of range on
    // purpose.
    write("scenes/01-ui.json", R"({"objects": [
      {"name": "Canvas", "components": [
         {"type": "RectTransform"},
         {"type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720]}],
       "children": [
         {"name": "PausePanel", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image", "color": "#00000080"}]},
         {"name": "HealthBar", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
             "anchoredPosition": [20, -20], "sizeDelta": [300, 24]},
            {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 1.7}]},
         {"name": "Resume", "components": [
            {"type": "RectTransform", "sizeDelta": [240, 80]},
            {"type": "Image"},
            {"type": "Button", "onClick": [
               {"target": "Canvas/PausePanel", "component": "GameObject", "method": "setActive", "arg": false}]}],
          "children": [
            {"name": "Label", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               {"type": "Text", "text": "Resume", "fontSize": 32, "alignment": "MiddleCenter"}]}]}
       ]}]})");
    engine::SceneLoader::install(engine_, dir_);
    // Loads the scene whose file name starts with 01. An empty optional means there was no error.
    ASSERT_EQ(engine_.loadSceneNow(1), std::nullopt);
    engine::GameObject* bar = engine::GameObject::find("Canvas/HealthBar");
    ASSERT_NE(bar, nullptr);
    // The value from the file is clamped in the same way as one set from code.
    EXPECT_EQ(bar->getComponent<engine::Image>()->fillAmount(), 1);
    // The step runs the layout; the rectangles are read after it.
    engine_.step(Frame);
    expectRect(bar->getComponent<engine::RectTransform>()->screenRect(), {20, 20, 300, 24}, "health bar");
    // The label's Text is hit first and the press bubbles up to the button.
    click(640, 360);
    // The search by path passes over inactive objects, so a null result shows that the click
    // switched the panel off.
    EXPECT_EQ(engine::GameObject::find("Canvas/PausePanel"), nullptr);
}

TEST_F(UiDataTest, SpriteSizeComesFromThePngHeaderAndBadFilesAreNamed) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length is given because the text contains zero bytes, which would otherwise end it at
    // once. It holds the header chunk's size, 13, and its name.
    png += std::string("\0\0\0\x0dIHDR", 8);
    // Width and height are four bytes each with the highest byte first: 0x40 is 64 and 0x20 is 32.
    png += std::string("\0\0\0\x40\0\0\0\x20", 8); // 64 x 32
    // Filler after the size. There is no pixel data, so a successful load shows that the header is
    // enough.
    png += std::string(20, '\0');
    write("sprites/Paw.png", png);
    // The extension is right but the signature is not, so the file has to be judged by its
    // content.
    write("sprites/Broken.png", "GIF89a not a png at all");
    auto paw = engine::Sprite::load(dir_ / "sprites", "Paw");
    ASSERT_NE(paw, nullptr);
    EXPECT_EQ(paw->width(), 64);
    EXPECT_EQ(paw->height(), 32);
    // A missing sprite gives null, while a file that exists but cannot be read as a PNG throws.
    EXPECT_EQ(engine::Sprite::load(dir_ / "sprites", "Missing"), nullptr);
    try {
        engine::Sprite::load(dir_ / "sprites", "Broken");
        // Reached when load returns normally; without it the test would pass with no exception
        // thrown.
        ADD_FAILURE() << "a broken file loaded";
    } catch (const engine::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("Broken.png: not a PNG file"), std::string::npos) << e.what();
    }
    // No such file exists, yet this throws where a missing sprite gives null: a name that climbs
    // out of the sprite folder is refused as such.
    EXPECT_THROW(engine::Sprite::load(dir_ / "sprites", "../scenes/01-ui"), engine::LoadError);
}

} // namespace
