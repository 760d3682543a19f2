// Models drawn on the offscreen driver: skinning at the bind pose draws what the unskinned mesh
// draws, a posed joint moves its vertices, and every model of data/models/ draws where the model
// gallery (scene 93) labels it.

#include "GlbFixture.h"

#include "app/AppTypes.h"
#include "app/demo/ModelGallery.h"
#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// Pixels that differ by more than `tolerance` in any channel.
int differing(const Frame& a, const Frame& b, int tolerance) {
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (std::abs(a.rgba[i + k] - b.rgba[i + k]) > tolerance) {
                ++n;
                break;
            }
        }
    }
    return n;
}

// Pixels of the rectangle that are not the background colour.
int drawnIn(const Frame& f, int x0, int y0, int x1, int y1, const std::uint8_t* background) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, f.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, f.width); ++x) {
            const std::uint8_t* p = f.at(x, y);
            n += std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) +
                     std::abs(p[2] - background[2]) >
                 24;
        }
    }
    return n;
}

class Drawn {
public:
    Drawn(const fs::path& content, int scene, int width = 640, int height = 360) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{content, k9test::scratchDir("user"), 3, false});
        if (fs::exists(content / "settings.json")) {
            engine::Settings::install(*engine_, content);
        }
        engine::AnimSystem::install(*engine_, content);
        engine::UiSystem::install(*engine_);
        app::registerAppTypes(engine_->types());
        engine::registerRenderAssets(engine_->assets(), content);
        engine::SceneLoader::install(*engine_, content);
        render_ =
            &engine::RenderSystem::install(*engine_, {.width = width, .height = height, .hidden = true});
        if (auto error = engine_->loadSceneNow(scene)) {
            ADD_FAILURE() << *error;
        }
    }
    ~Drawn() { engine_->shutdown(); }
    void frames(int n, double seconds = 1.0 / 30) {
        for (int i = 0; i < n; ++i) {
            engine_->step(seconds);
        }
    }
    Frame frame() const {
        Frame f;
        f.rgba = render_->renderer().readPixels(f.width, f.height);
        return f;
    }
    engine::Engine& engine() { return *engine_; }

private:
    std::unique_ptr<engine::Engine> engine_;
    engine::RenderSystem* render_ = nullptr;
};

TEST(ModelDraw, TheBindPoseSkinnedDrawsTheSamePixelsAsTheMeshUnskinned) {
    const fs::path dir = k9test::scratchDir("bind");
    {
        k9test::GlbFixture::bar().writeModel(dir, "bar");
        fs::create_directories(dir / "scenes");
        // The bar stands turned and off the origin, so both the object's and the joints' transforms count.
        std::ofstream(dir / "scenes" / "05-draw.json") << R"({"objects": [
            {"name": "Camera", "tag": "MainCamera", "position": [0, 1, -3.2],
             "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": "#202020"}]},
            {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "shadows": false}]},
            {"prefab": "bar", "name": "Skinned", "position": [0.3, 0, 0], "rotation": [0, 35, 0]},
            {"name": "Plain", "position": [0.3, 0, 0], "rotation": [0, 35, 0], "active": false,
             "children": [{"name": "body", "components": [{"type": "MeshRenderer", "mesh": "bar/body"}]}]}
        ]})";
    }
    Drawn d(dir, 5);
    GameObject* bar = GameObject::find("Skinned");
    // Find skips inactive objects: the plain copy is found through the scene.
    GameObject* plainBar = nullptr;
    for (GameObject* go : d.engine().activeScene().rootObjects()) {
        plainBar = go->name() == "Plain" ? go : plainBar;
    }
    ASSERT_TRUE(bar && plainBar);
    d.frames(2);
    const Frame skinned = d.frame();
    const std::uint8_t background[3] = {0x20, 0x20, 0x20};
    const int covered = drawnIn(skinned, 0, 0, skinned.width, skinned.height, background);
    ASSERT_GT(covered, 2000) << "the bar is not drawn";

    bar->setActive(false);
    plainBar->setActive(true);
    d.frames(1);
    const Frame plain = d.frame();
    EXPECT_EQ(drawnIn(plain, 0, 0, plain.width, plain.height, background), covered);
    // Rounding of the 8-bit weights may move an edge pixel, no more.
    EXPECT_LE(differing(skinned, plain, 2), 4);

    // Posed: the upper joint bent 90 degrees moves the upper half, and only the skinned copy.
    plainBar->setActive(false);
    bar->setActive(true);
    auto* anim = bar->getComponent<engine::Animation>();
    ASSERT_TRUE(anim && anim->play("bend"));
    d.frames(31);
    const Frame bent = d.frame();
    EXPECT_GT(differing(bent, plain, 8), 500);
    // The lower half stays where it was: the bottom rows of the bar are unchanged.
    int lowerDiff = 0;
    for (int y = plain.height * 3 / 4; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            lowerDiff += std::abs(bent.at(x, y)[1] - plain.at(x, y)[1]) > 8;
        }
    }
    EXPECT_LE(lowerDiff, 4);
}

// Every model file is in the gallery and draws pixels inside the column its label names.
TEST(ModelDraw, TheGalleryDrawsEveryModelAboveItsLabel) {
    const fs::path content = K9_CONTENT_DIR;
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(content / "models")) {
        if (e.path().extension() == ".glb") {
            files.push_back(e.path().stem().string());
        }
    }
    ASSERT_FALSE(files.empty());
    Drawn d(content, 93, 1280, 720);
    d.frames(2);
    auto* gallery = engine::findObjectOfType<app::ModelGallery>();
    ASSERT_TRUE(gallery);
    std::set<std::string> labelled;
    for (int page = 0; page < gallery->pageCount(); ++page) {
        gallery->showPage(page);
        d.frames(2);
        const Frame f = d.frame();
        const std::uint8_t* background = f.at(640, 60); // the backdrop, under the title bar
        for (engine::Text* label : engine::findObjectsOfType<engine::Text>()) {
            const std::string& object = label->gameObject().name();
            if (!label->isActiveAndEnabled() || object.rfind("Label ", 0) != 0) {
                continue;
            }
            const std::string name = object.substr(6);
            labelled.insert(name);
            const engine::Rect r = label->rectTransform()->screenRect();
            // The model stands on its turntable in the column above its label.
            const int drawn = drawnIn(f, static_cast<int>(r.x), static_cast<int>(r.y - r.width * 0.8f),
                                      static_cast<int>(r.x + r.width), static_cast<int>(r.y), background);
            EXPECT_GT(drawn, 400) << name << " (page " << page + 1 << ") draws little above its label";
        }
    }
    for (const std::string& name : files) {
        EXPECT_TRUE(labelled.contains(name)) << name << " is not in the gallery";
    }
}

} // namespace

namespace {

// The UI art: an SVG panel drawn nine-sliced keeps its rounded corners at their size whatever the
// rectangle, and a SpriteSwap button shows the pressed picture while held.
TEST(UiArtDraw, SlicedPanelsKeepTheirCornersAndButtonsSwapTheirPictures) {
    const fs::path dir = k9test::scratchDir("ui");
    fs::create_directories(dir / "scenes");
    fs::create_symlink(fs::path(K9_CONTENT_DIR) / "ui", dir / "ui");
    std::ofstream(dir / "scenes" / "05-ui.json") << R"({"objects": [
        {"name": "Camera", "tag": "MainCamera",
         "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": "#ffffff"}]},
        {"name": "UI", "components": [{"type": "RectTransform"},
          {"type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720]}],
         "children": [
          {"name": "Wide", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
             "pivot": [0, 1], "anchoredPosition": [40, -40], "sizeDelta": [600, 160]},
             {"type": "Image", "sprite": "panel_navy", "imageType": "Sliced"}]},
          {"name": "Tall", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
             "pivot": [0, 1], "anchoredPosition": [900, -40], "sizeDelta": [160, 600]},
             {"type": "Image", "sprite": "panel_navy", "imageType": "Sliced"}]},
          {"name": "Button", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
             "pivot": [0, 1], "anchoredPosition": [40, -400], "sizeDelta": [300, 56]},
             {"type": "Image", "sprite": "button_blue_normal", "imageType": "Sliced"},
             {"type": "Button", "transition": "SpriteSwap",
              "spriteState": {"pressedSprite": "button_blue_pressed", "disabledSprite": "button_blue_disabled"}}]}
         ]}]})";
    Drawn d(dir, 5, 1280, 720);
    d.frames(2);
    const Frame f = d.frame();
    const auto isNavy = [](const std::uint8_t* p) { return p[2] > p[0] + 40 && p[0] < 60; };
    const auto isWhite = [](const std::uint8_t* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; };
    // Both panels: the outer corner pixel is the background (a rounded corner), the middle is navy, and
    // the corner's curve is the same size on the wide and the tall one (not stretched).
    for (const auto [x, y, w, h] :
         {std::array<int, 4>{40, 40, 600, 160}, std::array<int, 4>{900, 40, 160, 600}}) {
        EXPECT_TRUE(isWhite(f.at(x + 1, y + 1))) << x;
        EXPECT_TRUE(isNavy(f.at(x + w / 2, y + h / 2))) << x;
        EXPECT_TRUE(isNavy(f.at(x + 12, y + h / 2))) << x; // the edge, inside the outline
        EXPECT_TRUE(isNavy(f.at(x + 14, y + 14))) << x;    // inside the corner's curve
    }
    // The button: pressed, it shows the pressed picture; released, the normal one again.
    auto* image = GameObject::find("UI/Button")->getComponent<engine::Image>();
    EXPECT_EQ(image->activeSprite()->name(), "button_blue_normal");
    engine::UiSystem::current()->pointerDown(0, 190, 428);
    d.frames(1);
    EXPECT_EQ(image->activeSprite()->name(), "button_blue_pressed");
    engine::UiSystem::current()->pointerUp(0, 190, 428);
    d.frames(1);
    EXPECT_EQ(image->activeSprite()->name(), "button_blue_normal");
    GameObject::find("UI/Button")->getComponent<engine::Button>()->setInteractable(false);
    d.frames(1);
    EXPECT_EQ(image->activeSprite()->name(), "button_blue_disabled");
}

} // namespace
