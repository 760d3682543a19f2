// Frames of the sandbox scene drawn on the offscreen video driver and checked pixel by pixel, and the
// program's --screenshot and headless paths.

#include "app/App.h"
#include "app/AppTypes.h"
#include "app/CommandLine.h"
#include "engine/anim/AnimSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Settings.h"
#include "engine/input/InputSystem.h"
#include "engine/modules/ModuleInstaller.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

// Makes an empty folder under the system's temporary directory, keyed by process id so that
// parallel test processes stay apart. A second call with the same name wipes what the first one
// left, so two Sandbox objects alive at once would share a "data" folder emptied by the later one.
std::filesystem::path scratch(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("k9-render-frames-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The repository's data folder, or another content tree named by K9_CONTENT_DIR.
std::filesystem::path contentDir() {
    // The quoted name is looked up in the environment, while the bare K9_CONTENT_DIR on the next
    // line is a macro set at build time. A variable that is set but empty counts as not set.
    const char* other = std::getenv("K9_CONTENT_DIR");
    return other && *other ? std::filesystem::path(other) : std::filesystem::path(K9_CONTENT_DIR);
}

// Channels are 0 to 255 but held as int, so that sums and differences such as `sky.r + 30` don't
// wrap and failure messages print numbers rather than characters.
struct Pixel {
    int r, g, b;
};

// One picture read back from the renderer: four bytes per pixel, rows from the top down. at() does
// no bounds check, so x must lie in 0..width-1 and y in 0..height-1. In a 1280-wide frame, (640,
// 3) starts at byte (3 * 1280 + 640) * 4 = 17920.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    Pixel at(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels of the rectangle (top-left origin) for which `pick` holds.
    template <class F>
    int count(const engine::Rect& r, F pick) const {
        // The outermost pixel on each side is left out, so blended edges don't count. A rectangle
        // at 0,0 of 200x200 is scanned over 1..198 both ways, which is 198 * 198 pixels; one that
        // is two pixels wide or less gives 0.
        int n = 0;
        for (int y = static_cast<int>(r.y) + 1; y < static_cast<int>(r.y + r.height) - 1; ++y) {
            for (int x = static_cast<int>(r.x) + 1; x < static_cast<int>(r.x + r.width) - 1; ++x) {
                n += pick(at(x, y)) ? 1 : 0;
            }
        }
        return n;
    }
};

// The sandbox scene with everything the program installs, drawn when `draw` is set.
class Sandbox {
public:
    explicit Sandbox(bool draw, int width = 1280, int height = 720) {
        // Has to be set before the window module starts SDL's video, which reads it then. The
        // final 0 keeps a driver already chosen in the environment, so a run can be pointed at a
        // real display.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine_ =
            std::make_unique<engine::Engine>(engine::EngineConfig{contentDir(), scratch("data"), 7, !draw});
        // The sandbox's modules, with the program's glue between them.
        engine::ModuleOptions modules;
        // The base set has no Window module, and that absence is what makes a sandbox headless.
        // The window is added only for drawing, and kept hidden.
        modules.modules = {engine::Module::Settings, engine::Module::Physics, engine::Module::Animation,
                           engine::Module::Input,    engine::Module::Ui,      engine::Module::Scenes};
        if (draw) {
            modules.modules = modules.modules.with(engine::Module::Window);
            modules.window = {.width = width, .height = height, .hidden = true};
        }
        const engine::Modules installed = engine::installModules(*engine_, modules);
        input_ = installed.input;
        render_ = installed.render;
        app::registerAppTypes(engine_->types());
        // The ASSERT macros return from the enclosing function and can't be used in a constructor,
        // so a failed load is recorded here and the test body still runs.
        if (auto error = engine_->loadSceneNow(90)) {
            ADD_FAILURE() << *error;
        }
    }
    // Shuts the engine down explicitly while the object is still whole, before engine_ is
    // destroyed.
    ~Sandbox() { engine_->shutdown(); }

    // Each step advances the game by a fixed thirtieth of a second whatever the real time taken,
    // so frames(30) is one simulated second on any machine.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->step(1.0 / 30);
        }
    }
    // Only for a sandbox built with `draw` set, as it goes through the renderer. readPixels fills
    // in the width and height as well as returning the bytes. It shows the last frame stepped, so
    // a change made to the scene needs a frames() call before it can be seen here.
    Frame frame() const {
        Frame f;
        f.rgba = render_->renderer().readPixels(f.width, f.height);
        return f;
    }
    // EXPECT is used because ASSERT can't return from a function that gives back a value. A
    // missing object therefore fails the test but yields a default rectangle, which is why several
    // callers check the width before they rely on it.
    engine::Rect rectOf(const char* path) const {
        engine::GameObject* go = engine::GameObject::find(path);
        EXPECT_TRUE(go) << path;
        return go ? go->getComponent<engine::RectTransform>()->screenRect() : engine::Rect();
    }
    engine::Engine& engine() { return *engine_; }
    engine::InputSystem& input() { return *input_; }
    engine::RenderSystem* render() { return render_; }

private:
    std::unique_ptr<engine::Engine> engine_;
    // Borrowed, like render_, from the result of installModules; this class never deletes either.
    engine::InputSystem* input_ = nullptr;
    engine::RenderSystem* render_ = nullptr;
};

// Compares a 0..255 channel with two 0..1 colour channels given in either order, widened by
// `tolerance` steps. With 0.5, 0.25 and 3 the accepted range is 60.75 to 130.5.
bool between(int v, float a, float b, int tolerance) {
    const float lo = std::min(a, b) * 255 - static_cast<float>(tolerance);
    const float hi = std::max(a, b) * 255 + static_cast<float>(tolerance);
    return static_cast<float>(v) >= lo && static_cast<float>(v) <= hi;
}

TEST(RenderSandbox, SkyAboveLitGroundBelowAndTheCharacterInTheMiddle) {
    Sandbox s(true);
    s.frames(4);
    const Frame f = s.frame();
    ASSERT_EQ(f.width, 1280);
    ASSERT_EQ(f.height, 720);
    const auto* look = engine::findObjectOfType<engine::RenderSettings>();
    ASSERT_TRUE(look);

    // The sky at the top (clear of the HUD's corners): blue, between the horizon's and the zenith's colour.
    const Pixel sky = f.at(640, 3);
    EXPECT_GT(sky.b, sky.r + 30) << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_TRUE(between(sky.r, look->skyColor.r, look->horizonColor.r, 3));
    EXPECT_TRUE(between(sky.g, look->skyColor.g, look->horizonColor.g, 3));
    EXPECT_TRUE(between(sky.b, look->skyColor.b, look->horizonColor.b, 3));

    // The ground in front of the character: the ground colour, brighter than ambient light alone gives, and
    // far from the sky's blue.
    const Pixel ground = f.at(300, 560);
    const engine::Color base = s.engine().assets().get<engine::Material>("SandboxGround")->color();
    // The green the ground would have if ambient light were all it got. With a base of 0.5 and an
    // ambient of 0.4 that is 51, and the pixel would have to exceed 66.3, which takes a further
    // light falling on it.
    const float ambientOnly = base.g * look->ambientLight.g * 255;
    EXPECT_GT(ground.g, ambientOnly * 1.3f) << ground.r << "," << ground.g << "," << ground.b;
    EXPECT_LT(ground.b, ground.g) << ground.r << "," << ground.g << "," << ground.b;

    // The character at the centre: the dog's warm brown fur, not the ground's green or the sky's blue.
    const Pixel centre = f.at(640, 360);
    EXPECT_GT(centre.r, centre.b + 15) << centre.r << "," << centre.g << "," << centre.b;
    EXPECT_GT(centre.r, centre.g) << centre.r << "," << centre.g << "," << centre.b;
    EXPECT_GT(centre.r, 40) << centre.r << "," << centre.g << "," << centre.b;

    const engine::Renderer::Stats& stats = s.render()->renderer().stats();
    // Meshes are bounded from below and draw calls from above, so the scene can grow a little
    // without touching the test, while lost meshes or a jump in draw calls fail it.
    EXPECT_GE(stats.meshRenderers, 15);
    EXPECT_LE(stats.drawCalls, 40);
    EXPECT_EQ(stats.cameras, 1);
}

TEST(RenderSandbox, TextGlyphsAreDrawnInTheTextsRectangle) {
    Sandbox s(true);
    s.frames(2);
    auto* text = engine::GameObject::find("HUD/Frame Panel/Frame Time")->getComponent<engine::Text>();
    // Taken once and used for all three texts below, so the counts are compared over the same
    // pixels.
    const engine::Rect box = s.rectOf("HUD/Frame Panel/Frame Time");
    ASSERT_GT(box.width, 100);
    // All three channels must be high, which tells glyphs from the panel and scene behind them.
    // The zero count for the empty text confirms that nothing else in the box passes.
    const auto white = [](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    text->setText("frame 88.8 ms");
    s.frames(1);
    const int lit = s.frame().count(box, white);
    EXPECT_GT(lit, 150);
    // The same rectangle without text has no glyph pixels: they were the text.
    text->setText("");
    s.frames(1);
    EXPECT_EQ(s.frame().count(box, white), 0);
    // Left-aligned: the glyphs start at the left of the box.
    text->setText("W");
    s.frames(1);
    const Frame f = s.frame();
    // The left fifth of the box. Equal counts here and in the whole box mean that no glyph pixel
    // lies further right.
    const engine::Rect leftPart(box.x, box.y, box.width * 0.2f, box.height);
    EXPECT_EQ(f.count(leftPart, white), f.count(box, white));
    // Without this the equality above would also hold as 0 == 0 if nothing had been drawn.
    EXPECT_GT(f.count(box, white), 10);
}

TEST(RenderSandbox, FilledImagesCoverTheirFillAmountOfTheRectangle) {
    Sandbox s(true);
    s.frames(1);
    auto* fill = engine::GameObject::find("HUD/Stamina/Fill")->getComponent<engine::Image>();
    const engine::Rect box = s.rectOf("HUD/Stamina/Fill");
    const engine::Color c = fill->color();
    // A pixel belongs to the fill when every channel is within 12 steps of the image's own colour,
    // which leaves room for rounding and slight blending.
    const auto isFill = [c](Pixel p) {
        return std::abs(p.r - c.r * 255) < 12 && std::abs(p.g - c.g * 255) < 12 &&
               std::abs(p.b - c.b * 255) < 12;
    };
    // The number of pixels Frame::count looks at, given its one-pixel inset, so that the ratios
    // below can reach 1. A 100x10 rectangle gives 98 * 8 = 784.
    const auto inner = [](const engine::Rect& r) { return (r.width - 2) * (r.height - 2); };
    const engine::Rect left(box.x, box.y, box.width / 2, box.height);
    const engine::Rect right(box.x + box.width / 2, box.y, box.width / 2, box.height);
    const engine::Rect top(box.x, box.y, box.width, box.height / 2);
    const engine::Rect bottom(box.x, box.y + box.height / 2, box.width, box.height / 2);
    // One linear fill and the halves it should paint and leave bare. The pointers refer to the
    // rectangles above, which outlive the table.
    struct Case {
        engine::FillMethod method;
        int origin;
        float amount;
        const engine::Rect* full;  // the part that must be covered
        const engine::Rect* empty; // the part that must not
    };
    // Origin 0 fills from the left or the bottom and origin 1 from the right or the top, so each
    // pair of rows swaps its full and empty halves.
    const Case cases[] = {
        {engine::FillMethod::Horizontal, 0, 0.5f, &left, &right},
        {engine::FillMethod::Horizontal, 1, 0.5f, &right, &left},
        {engine::FillMethod::Vertical, 0, 0.5f, &bottom, &top},
        {engine::FillMethod::Vertical, 1, 0.5f, &top, &bottom},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(k.method) << " origin " << k.origin);
        fill->setFillMethod(k.method);
        fill->setFillOrigin(k.origin);
        fill->setFillAmount(k.amount);
        s.frames(1);
        const Frame f = s.frame();
        // The share of the whole box alone can't tell which side was filled, since both origins
        // give a half; the two checks on the halves settle that. The margins allow for the edge
        // where the fill stops.
        const float covered = static_cast<float>(f.count(box, isFill)) / inner(box);
        EXPECT_NEAR(covered, k.amount, 0.06f);
        EXPECT_GT(static_cast<float>(f.count(*k.full, isFill)) / inner(*k.full), 0.93f);
        EXPECT_LT(static_cast<float>(f.count(*k.empty, isFill)) / inner(*k.empty), 0.07f);
    }
    // Radial from the bottom, half way clockwise: the left half (bottom, then left, then top).
    fill->setFillMethod(engine::FillMethod::Radial360);
    fill->setFillOrigin(0);
    fill->setFillClockwise(true);
    // These amounts check only how much area is covered; the direction of the sweep is checked
    // after the loop.
    for (float amount : {0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(amount);
        fill->setFillAmount(amount);
        s.frames(1);
        const float covered = static_cast<float>(s.frame().count(box, isFill)) / inner(box);
        EXPECT_NEAR(covered, amount, 0.08f);
    }
    // The loop ended on a full circle, so the amount goes back to a half before the two sides are
    // compared.
    fill->setFillAmount(0.5f);
    s.frames(1);
    const Frame f = s.frame();
    EXPECT_GT(static_cast<float>(f.count(left, isFill)) / inner(left), 0.9f);
    EXPECT_LT(static_cast<float>(f.count(right, isFill)) / inner(right), 0.1f);
}

TEST(RenderSandbox, ImagesDrawSpritesMadeFromPixelsAndLetThemGo) {
    Sandbox s(true);
    s.frames(1);
    auto* image = engine::GameObject::find("HUD/Stamina/Fill")->getComponent<engine::Image>();
    const engine::Rect box = s.rectOf("HUD/Stamina/Fill");
    // A downloaded picture: left column red, right column blue.
    std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255};
    auto texture = std::make_shared<engine::Texture>("Promo", 2, 2, std::move(px));
    // A weak pointer sees how many owners the texture has without being one itself.
    const std::weak_ptr<const engine::Texture> watch = texture;
    // The texture is moved into the sprite and the sprite is handed straight to the image, so the
    // test keeps no owning pointer. A local copy would raise the count checked below and keep the
    // texture from expiring.
    image->setSprite(std::make_shared<engine::Sprite>("Promo", 2, 2, std::move(texture)));
    // White leaves the sprite's pixels unchanged; the bar's own tint would colour them. The Simple
    // type likewise replaces the partial fill that the scene set up for this image.
    image->setColor(engine::Color(1, 1, 1, 1));
    image->setImageType(engine::ImageType::Simple);
    s.frames(1);
    const Frame f = s.frame();
    const auto red = [](Pixel p) { return p.r > 200 && p.b < 60; };
    const auto blue = [](Pixel p) { return p.b > 200 && p.r < 60; };
    // Only the outer quarters are sampled: in a picture two texels wide the texel centres lie at a
    // quarter and three quarters, and filtering mixes red and blue between them.
    const engine::Rect left(box.x, box.y, box.width / 4, box.height);
    const engine::Rect right(box.x + box.width * 3 / 4, box.y, box.width / 4, box.height);
    EXPECT_GT(f.count(left, red), f.count(left, blue) * 4) << "the sprite's own pixels are drawn";
    EXPECT_GT(f.count(right, blue), f.count(right, red) * 4);
    EXPECT_EQ(watch.use_count(), 2); // the sprite and the renderer hold it
    // Dropping the sprite removes one owner; the frames that follow give the renderer the chance
    // to drop its own.
    image->setSprite(nullptr);
    s.frames(2);
    EXPECT_TRUE(watch.expired()) << "the renderer let go of a picture nothing shows";
}

// A picture twice as wide as the masked window it sits in: the window shows its left half, cut
// rather than squeezed, and nothing of it shows beside the window.
TEST(RenderSandbox, AMaskCutsWhatItHoldsToItsRectangle) {
    Sandbox s(true);
    auto& canvasObject = engine::GameObject::create("Masked");
    canvasObject.addComponent<engine::RectTransform>();
    auto& canvas = canvasObject.addComponent<engine::Canvas>();
    // Puts the test's canvas above the HUD, so that nothing of the scene's interface hides the
    // pixels being counted.
    canvas.setSortOrder(100);
    auto& window = engine::GameObject::create("Window");
    window.transform().setParent(&canvasObject.transform(), false);
    auto& windowRect = window.addComponent<engine::RectTransform>();
    // Anchor and pivot both at the top-left corner place the window at screen pixels 0..200 each
    // way. The picture below is pinned to the same corner but is 400 wide, so it would reach from
    // 0 to 400 if it weren't cut at 200.
    windowRect.setAnchors({0, 1}, {0, 1});
    windowRect.setPivot({0, 1});
    windowRect.setSizeDelta({200, 200});
    window.addComponent<engine::RectMask>();
    auto& picture = engine::GameObject::create("Picture");
    picture.transform().setParent(&window.transform(), false);
    auto& pictureRect = picture.addComponent<engine::RectTransform>();
    pictureRect.setAnchors({0, 1}, {0, 1});
    pictureRect.setPivot({0, 1});
    pictureRect.setSizeDelta({400, 200});
    // Left column red, right column green.
    std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    auto& image = picture.addComponent<engine::Image>();
    image.setSprite(std::make_shared<engine::Sprite>(
        "Halves", 2, 2, std::make_shared<engine::Texture>("Halves", 2, 2, std::move(px))));
    const auto red = [](Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    const auto green = [](Pixel p) { return p.g > 200 && p.r < 60 && p.b < 60; };
    const auto either = [&](Pixel p) { return red(p) || green(p); };
    const engine::Rect beside(200, 0, 200, 200);
    // What the scene itself shows there, without the picture.
    picture.setActive(false);
    s.frames(2);
    // The scene may have red or green pixels of its own in this strip, so its count is the
    // baseline, and the masked picture must add nothing to it.
    const int scene = s.frame().count(beside, either);
    picture.setActive(true);
    s.frames(1);
    const Frame f = s.frame();
    // The texture is filtered, so only the outer quarters are pure.
    const engine::Rect inside(0, 0, 200, 200);
    const engine::Rect outerLeft(0, 0, 100, 200);
    const engine::Rect outerRight(300, 0, 100, 200);
    // The pixels count() visits in a 100x200 rectangle after its inset, 19404 in all.
    const float quarter = 98.0f * 198.0f;
    EXPECT_GT(static_cast<float>(f.count(outerLeft, red)) / quarter, 0.95f);
    // Zero is exact in spite of the filtering: at the cut, x = 200, the picture is an even mix of
    // red and green, well short of 200 in green. Squeezed into the window it would be pure green
    // from about x = 150.
    EXPECT_EQ(f.count(inside, green), 0) << "the picture's right half is cut away, not squeezed in";
    EXPECT_EQ(f.count(beside, either), scene) << "nothing shows outside the mask";

    // Without the mask the whole picture shows.
    window.getComponent<engine::RectMask>()->setEnabled(false);
    s.frames(1);
    EXPECT_GT(static_cast<float>(s.frame().count(outerRight, green)) / quarter, 0.95f);
}

TEST(RenderSandbox, MinimapShowsTheTopDownViewWithTheCharactersMarkerInTheMiddle) {
    Sandbox s(true);
    s.frames(3);
    const engine::Rect map = s.rectOf("HUD/Map Frame/Map");
    ASSERT_GT(map.width, 50);
    const Frame f = s.frame();
    // The player's marker (#f2c21a) sits at the centre: the map follows the player.
    const Pixel centre = f.at(static_cast<int>(map.center().x), static_cast<int>(map.center().y));
    EXPECT_NEAR(centre.r, 0xf2, 20) << centre.r << "," << centre.g << "," << centre.b;
    EXPECT_NEAR(centre.g, 0xc2, 20);
    EXPECT_NEAR(centre.b, 0x1a, 30);
    // Around it the ground seen from above, not the sky.
    const Pixel ground =
        f.at(static_cast<int>(map.x + map.width * 0.3f), static_cast<int>(map.y + map.height * 0.8f));
    EXPECT_LT(ground.b, ground.g) << ground.r << "," << ground.g << "," << ground.b;
}

// A full-screen panel laid out after the map's frame (later in its canvas, or a canvas sorted above,
// as the ads' overlay is) covers the map; one laid out before it is covered by the map.
TEST(RenderSandbox, TheMinimapKeepsItsPlaceInTheUiOrder) {
    // Where the red panel goes and whether it should hide the map. beforeMap matters only when the
    // panel is put in the HUD's canvas, that is when ownCanvas is false.
    struct Case {
        const char* what;
        bool ownCanvas;
        bool beforeMap;
        bool covers;
    };
    const Case cases[] = {
        {"a panel later in the map's canvas", false, false, true},
        {"a canvas sorted above the map's", true, false, true},
        {"a panel earlier in the map's canvas", false, true, false},
    };
    Sandbox s(true);
    engine::GameObject* hud = engine::GameObject::find("HUD");
    ASSERT_TRUE(hud);
    const auto red = [](Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& panel = engine::GameObject::create("Red Panel");
        auto& rt = panel.addComponent<engine::RectTransform>();
        if (c.ownCanvas) {
            // A canvas of its own covers the screen without further layout. The panel inside the
            // HUD needs its anchors stretched from corner to corner, with no extra size, to do the
            // same.
            panel.addComponent<engine::Canvas>().setSortOrder(30000);
        } else {
            panel.transform().setParent(&hud->transform(), false);
            if (c.beforeMap) {
                // First among its siblings, so it is laid out and drawn before the rest of the
                // HUD, the map's frame included.
                panel.transform().setSiblingIndex(0);
            }
            rt.setAnchors({0, 0}, {1, 1});
            rt.setSizeDelta({0, 0});
        }
        panel.addComponent<engine::Image>().setColor(engine::Color(1, 0, 0, 1));
        s.frames(2);
        const engine::Rect map = s.rectOf("HUD/Map Frame/Map");
        ASSERT_GT(map.width, 50);
        // Every pixel count() visits, so a covering panel must hide the map completely. A 202x152
        // map would give 200 * 150 = 30000.
        const int area = static_cast<int>((map.width - 2) * (map.height - 2));
        const int covered = s.frame().count(map, red);
        if (c.covers) {
            EXPECT_EQ(covered, area) << "the map shows through the panel over it";
        } else {
            EXPECT_LT(covered, area / 10) << "the panel under the map hides it";
        }
        // All cases share one sandbox; a panel left behind would still cover the map in the next
        // one.
        s.engine().destroyImmediate(panel);
    }
}

TEST(RenderSandbox, WindowKeysToggleTheOverlayAndFullscreenWhichIsRemembered) {
    const auto dir = scratch("window");
    // Builds a key press by hand. The event is zeroed first, so fields not set here have a known
    // value.
    const auto key = [](SDL_Keycode k, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        return e;
    };
    {
        Sandbox s(true, 640, 360);
        engine::RenderSystem& rs = *s.render();
        // handleEvent returns true when the renderer has used the event; the W key further down
        // must come back false so that the game still gets it.
        EXPECT_TRUE(rs.handleEvent(key(SDLK_F3)));
        EXPECT_TRUE(rs.overlay().visible());
        s.frames(3); // the overlay draws (ImGui) without disturbing the frame
        // A click in the view picks what is under it: the character at the centre, the sky above nothing.
        // (the character is the dog model: a part of it under the player's object)
        const auto underPlayer = [](const engine::GameObject* go) {
            const engine::Transform* player = &engine::GameObject::find("Player")->transform();
            for (const engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
                if (t == player) {
                    return true;
                }
            }
            return false;
        };
        // The arguments are the point and then the size of the view, here the centre of 640x360.
        EXPECT_TRUE(underPlayer(engine::DevOverlay::pick(320, 180, 640, 360)));
        EXPECT_EQ(engine::DevOverlay::pick(320, 2, 640, 360), nullptr);
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 320;
        click.button.y = 180;
        EXPECT_TRUE(rs.handleEvent(click));
        // The click is sent while the overlay is shown, and its result is read one frame later.
        s.frames(1);
        EXPECT_TRUE(underPlayer(rs.overlay().picked()));
        EXPECT_TRUE(rs.handleEvent(key(SDLK_F3)));
        EXPECT_FALSE(rs.overlay().visible());
        // Other keys are the game's.
        EXPECT_FALSE(rs.handleEvent(key(SDLK_w)));
        // F12 saves the next frame into the pictures folder named by the user's XDG folders.
        const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        std::filesystem::create_directories(dir / "home" / ".config");
        // `$HOME` is written literally and has to be expanded by whoever reads the file. The
        // temporary stream closes at the end of the statement, so the text is on disk before F12
        // is sent.
        std::ofstream(dir / "home" / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Pics\"\n";
        setenv("HOME", (dir / "home").c_str(), 1);
        // If set, this variable would point the lookup at another folder than the `.config` made
        // above.
        unsetenv("XDG_CONFIG_HOME");
        EXPECT_TRUE(rs.handleEvent(key(SDLK_F12)));
        // HOME is restored before the frame that saves the picture, yet the file is expected under
        // the test's home. The target folder must therefore be settled when the key is pressed,
        // not when the picture is written.
        setenv("HOME", oldHome.c_str(), 1);
        s.frames(1);
        ASSERT_TRUE(rs.lastScreenshot().has_value()) << rs.lastScreenshotError();
        EXPECT_EQ(rs.lastScreenshot()->parent_path(), dir / "home" / "Pics");
        EXPECT_TRUE(std::filesystem::is_regular_file(*rs.lastScreenshot()));
        EXPECT_TRUE(rs.lastScreenshot()->filename().string().starts_with("k9patrol-"));
        SDL_Event close{};
        close.type = SDL_QUIT;
        EXPECT_TRUE(rs.handleEvent(close));
        // Closing the window only asks for the end; the engine still exists and is shut down by
        // the Sandbox as the block closes.
        EXPECT_TRUE(s.engine().quitRequested());
    }
    // Shared by the three windows below, so that each one starts from the state file as the step
    // before left it.
    engine::GameWindow::Options options{
        .width = 320, .height = 200, .hidden = true, .stateFile = dir / "window.json"};
    {
        engine::GameWindow window(options);
        EXPECT_FALSE(window.fullscreen());
        window.toggleFullscreen();
    }
    std::ifstream in(dir / "window.json");
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(saved.find("\"fullscreen\": true"), std::string::npos) << saved;
    {
        engine::GameWindow window(options);
        EXPECT_TRUE(window.fullscreen());
    }
    // A damaged state file is ignored with a warning, not an error.
    std::ofstream(dir / "window.json") << "{ nope";
    // Set up before the window, since the warning comes while the window is being constructed.
    engine::CaptureSink log;
    engine::GameWindow window(options);
    EXPECT_FALSE(window.fullscreen());
    EXPECT_TRUE(log.contains("is not a JSON object")) << log.text();
}

TEST(RenderSandbox, TriggerChangesColourOnEnterAndExitAndTheRendererShowsIt) {
    Sandbox s(true, 640, 360);
    s.frames(2);
    engine::GameObject* zone = engine::GameObject::find("Trigger Zone");
    engine::GameObject* player = engine::GameObject::find("Player");
    ASSERT_TRUE(zone && player);
    auto* renderer = zone->getComponent<engine::MeshRenderer>();
    const engine::Color empty = renderer->color();
    // Teleport the character into the zone and back out.
    player->transform().setPosition(zone->transform().position() + engine::Vector3(0, 0.2f, 0));
    // Moving the object doesn't change the colour by itself; steps have to run for the physics to
    // notice the overlap, and the same holds on the way out.
    s.frames(3);
    const engine::Color occupied = renderer->color();
    EXPECT_NE(occupied, empty);
    player->transform().setPosition({0, 1.1f, 0});
    s.frames(3);
    // Exact equality: leaving the zone must bring back the very colour it started with, not one
    // near it.
    EXPECT_EQ(renderer->color(), empty);
}

TEST(RenderSandbox, WalkingForwardMovesTheCharacterAwayFromTheCamera) {
    Sandbox s(true, 640, 360);
    s.frames(2);
    engine::GameObject* player = engine::GameObject::find("Player");
    const engine::Vector3 before = player->transform().position();
    // The key counts as held until the matching release, so it is down for all 30 steps. That is
    // one second, and the distance asked for below means an average above 2 units a second.
    s.input().keyEvent(engine::KeyCode::W, true);
    s.frames(30);
    s.input().keyEvent(engine::KeyCode::W, false);
    const engine::Vector3 after = player->transform().position();
    // The camera starts behind the character (at -z), so forward is +z.
    EXPECT_GT(after.z - before.z, 2.0f);
    // The height may change only a little, which catches a character that sinks through the ground
    // or is thrown upwards.
    EXPECT_NEAR(after.y, before.y, 0.3f);
}

TEST(RenderSandbox, SpriteRenderersFaceTheCameraAndStopDrawingWhenDisabled) {
    Sandbox s(true, 640, 360);
    s.frames(2);
    const engine::Transform& cam = engine::Camera::main()->transform();
    engine::GameObject& sign = engine::GameObject::create("Sign");
    // On the camera's line of sight and turned the same way as the camera, so the sign lands on
    // the centre pixel, (320, 180) in this view.
    sign.transform().setPosition(cam.position() + cam.forward() * 3);
    sign.transform().setRotation(cam.rotation());
    sign.transform().setLocalScale({0.5f, 0.5f, 1});
    auto& sprite = sign.addComponent<engine::SpriteRenderer>();
    sprite.setColor(engine::Color::magenta());
    s.frames(1);
    const auto magenta = [](Pixel p) { return p.r > 240 && p.g < 15 && p.b > 240; };
    EXPECT_TRUE(magenta(s.frame().at(320, 180)));
    // Half a metre at 3 m covers a small square around the centre only.
    EXPECT_FALSE(magenta(s.frame().at(320, 60)));
    sprite.setEnabled(false);
    s.frames(1);
    EXPECT_FALSE(magenta(s.frame().at(320, 180)));
}

TEST(RenderSandbox, HeadlessRunCreatesNoWindowAndNoGlContext) {
    Sandbox s(false);
    s.frames(5);
    EXPECT_EQ(engine::RenderSystem::current(), nullptr);
    // SDL's state belongs to the whole process, so this also needs sandboxes drawn earlier in the
    // same run to have closed video on shutdown.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    // The scene is the same scene: its renderers are there, only nothing draws them.
    EXPECT_GE(engine::findObjectsOfType<engine::MeshRenderer>().size(), 15u);
}

TEST(RenderProgram, ScreenshotFlagNeedsAFileAndTheRenderer) {
    using Args = std::vector<std::string_view>;
    const auto parse = [](Args args) { return app::CommandLine::parse(args); };
    auto r = parse({"--screenshot", "out.png", "--frames", "5"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.screenshot, std::filesystem::path("out.png"));
    EXPECT_EQ(parse({"--screenshot=shot.png"}).options.screenshot, std::filesystem::path("shot.png"));
    EXPECT_EQ(parse({"--screenshot"}).error, "--screenshot needs a value: a file");
    // A following word that is itself a flag isn't taken as the file name; otherwise the picture
    // would go to a file called `--frames`.
    EXPECT_EQ(parse({"--screenshot", "--frames", "3"}).error, "--screenshot needs a value: a file");
    EXPECT_EQ(parse({"--headless", "--screenshot", "a.png"}).error,
              "--screenshot needs the renderer; it cannot be used with --headless");
    EXPECT_NE(app::CommandLine::usage().find("--screenshot FILE"), std::string::npos);
}

TEST(RenderProgram, ScreenshotFlagWritesThePictureOfTheLastFrameWithoutADisplay) {
    engine::CaptureSink log;
    const auto dir = scratch("program");
    app::Options options;
    options.scene = 90;
    options.frames = 3;
    options.seed = 1;
    options.contentDir = contentDir();
    options.dataDir = dir / "data";
    options.screenshot = dir / "shot.png";
    std::ostringstream out, err;
    // The run's return value is the program's exit code. The error text and the log are both
    // printed on failure, as either may hold the reason.
    ASSERT_EQ(app::App(out, err).run(options), 0) << err.str() << log.text();
    EXPECT_TRUE(log.contains("window: 1280x720")) << log.text();
    SDL_Surface* png = IMG_Load(options.screenshot->string().c_str());
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->w, 1280);
    EXPECT_EQ(png->h, 720);
    SDL_FreeSurface(png);

    // --headless never opens a window.
    log.clear();
    // The file has to be cleared first, since a screenshot and --headless exclude each other. The
    // log was emptied as well, or the first run's window line would fail the check below.
    options.screenshot.reset();
    options.headless = true;
    ASSERT_EQ(app::App(out, err).run(options), 0) << err.str();
    EXPECT_FALSE(log.contains("window:")) << log.text();

    // An unwritable target stops the start, before any frame is played, with one message.
    const struct {
        // Both targets rely on the first run: the first treats the picture it saved as a folder,
        // and the second names its data folder.
        std::filesystem::path file;
        std::string why;
    } unwritable[] = {
        {dir / "shot.png" / "inside-a-file.png", "cannot make the folder"},
        {dir / "data", "it is a folder"},
    };
    for (const auto& u : unwritable) {
        log.clear();
        options.headless = false;
        options.screenshot = u.file;
        // A fresh stream for each target, as the checks cover the whole text: it must start with
        // the prefix, and its first line break must be its last character.
        std::ostringstream err2;
        EXPECT_EQ(app::App(out, err2).run(options), app::App::ExitUsage) << u.file;
        const std::string prefix = "k9patrol: --screenshot " + u.file.string() + " cannot be written: ";
        EXPECT_TRUE(err2.str().starts_with(prefix)) << err2.str();
        EXPECT_NE(err2.str().find(u.why), std::string::npos) << err2.str();
        EXPECT_EQ(err2.str().find("\n"), err2.str().size() - 1) << "one line: " << err2.str();
        EXPECT_FALSE(log.contains("stopped after")) << log.text();
    }

    // Missing folders on the way are made.
    options.screenshot = dir / "new" / "deeper" / "shot.png";
    std::ostringstream err3;
    EXPECT_EQ(app::App(out, err3).run(options), 0) << err3.str();
    EXPECT_TRUE(std::filesystem::is_regular_file(*options.screenshot));
}

} // namespace
