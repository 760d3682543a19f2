// The launcher menu (scene 89), headless: the repository's launcher with its buttons clicked through the UI
// and its shortcuts pressed through the input service, the other scenes stood in for by one-object
// scenes so that what opened can be told apart.

#include "app/demo/SceneLauncher.h"
#include "app/AppTypes.h"
#include "app/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::KeyCode;

// Length of one step in seconds. The tests count steps rather than time: one for an input to be
// seen, one more for a requested scene to become active.
constexpr double Frame = 1.0 / 30;
constexpr int Launcher = 89;

// The launcher from the content folder; the listed other numbers as a scene holding one object "Scene N".
class StandInScenes final : public engine::SceneSource {
public:
    StandInScenes(engine::Engine& engine, const fs::path& contentDir, std::set<int> present)
        : real_(engine, contentDir), present_(std::move(present)) {}

    // Scene 89 is asked of the content folder, so the present set never has to list it. With {90,
    // 91} the answer for 92 is false, which is how a test gets a scene that cannot be opened.
    bool hasScene(int index) const override {
        return index == Launcher ? real_.hasScene(Launcher) : present_.contains(index);
    }
    void buildScene(int index, engine::Scene& into) override {
        if (index == Launcher) {
            real_.buildScene(Launcher, into);
            return;
        }
        // Agrees with hasScene: a number it denies cannot be built either.
        if (!present_.contains(index)) {
            throw engine::LoadError("no scene " + std::to_string(index));
        }
        const std::string name = "Scene " + std::to_string(index);
        // The brace depth matters: it makes "objects" an array holding one object. For 91 the
        // document is named "Scene 91", holds an object "Scene 91" and is labelled "Scene
        // 91.json".
        real_.buildDocument(engine::Json{{"name", name}, {"objects", {{{"name", name}}}}}, name + ".json",
                            into);
    }
    engine::GameObject* prefab(const std::string& name) override { return real_.prefab(name); }

private:
    engine::SceneLoader real_;
    std::set<int> present_;
};

// Starts each test with scene 89 loaded and one frame already run. Derived fixtures pick which
// other scenes exist through the constructor argument, since the load happens in this constructor
// and a later change would come too late.
class SceneLauncherTest : public ::testing::Test {
protected:
    explicit SceneLauncherTest(std::set<int> present = {90, 91, 92})
        : engine_({contentDir(), fs::temp_directory_path() / "k9-launcher-test", 1, true}) {
        // Types come before the load, because building the scene needs the component types its
        // document names.
        app::registerAppTypes(engine_.types());
        engine::registerRenderAssets(engine_.assets(), contentDir());
        input_ = &engine::InputSystem::install(engine_);
        ui_ = &engine::UiSystem::install(engine_);
        engine::SceneLoader::install(engine_, contentDir());
        engine_.setSceneSource(std::make_unique<StandInScenes>(engine_, contentDir(), std::move(present)));
        const auto error = engine_.loadSceneNow(Launcher);
        // The message is evaluated only when the check fails, so an empty optional is not
        // dereferenced on success.
        EXPECT_EQ(error, std::nullopt) << *error;
        engine_.step(Frame);
    }

    static fs::path contentDir() { return app::CommandLine::defaultContentDir(); }

    // Takes the name below "Menu/Panel", so "Sandbox" looks up "Menu/Panel/Sandbox". Null when no
    // object is found there.
    engine::Button* button(const std::string& name) {
        engine::GameObject* go = engine::GameObject::find("Menu/Panel/" + name);
        return go ? go->getComponent<engine::Button>() : nullptr;
    }
    // A press and release on the middle of the element, as the mouse gives them.
    void click(const std::string& name) {
        // Layout runs first so that the rectangle read below is current. An x of 100 and a width
        // of 200 put the pointer at 200.
        ui_->layout();
        engine::GameObject* go = engine::GameObject::find("Menu/Panel/" + name);
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(go, nullptr) << name;
        const engine::Rect r = go->getComponent<engine::RectTransform>()->screenRect();
        const float x = r.x + r.width / 2;
        const float y = r.y + r.height / 2;
        ui_->pointerDown(engine::InputSystem::MousePointer, x, y);
        ui_->pointerUp(engine::InputSystem::MousePointer, x, y);
        engine_.step(Frame);
    }
    // All keys go down before the single step, so they count as pressed in the same frame. The
    // releases are sent after it and are left for the next step.
    void press(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) {
            input_->keyEvent(k, true);
        }
        engine_.step(Frame);
        for (KeyCode k : keys) {
            input_->keyEvent(k, false);
        }
    }
    // The scene switch comes at the start of the frame after the request.
    int sceneAfterNextFrame() {
        engine_.step(Frame);
        return engine_.activeSceneIndex();
    }

    // Declared before the engine so that it exists while the engine is built and set up, and is
    // destroyed after it. The constructor's messages are therefore there for the tests to check.
    engine::CaptureSink log_;
    engine::Engine engine_;
    engine::InputSystem* input_ = nullptr;
    engine::UiSystem* ui_ = nullptr;
};

struct Choice {
    const char* button;
    KeyCode key;
    KeyCode keypadKey;
    int scene;
};
constexpr Choice choices[] = {
    {"Sandbox", KeyCode::Alpha1, KeyCode::Keypad1, 90},
    {"Level test", KeyCode::Alpha2, KeyCode::Keypad2, 91},
    {"SDK test", KeyCode::Alpha3, KeyCode::Keypad3, 92},
};

TEST_F(SceneLauncherTest, TheMenuLoadsCleanlyWithEveryButtonUsable) {
    EXPECT_EQ(log_.count(engine::LogLevel::Error), 0) << log_.text();
    EXPECT_EQ(log_.count(engine::LogLevel::Warning), 0) << log_.text();
    for (const Choice& c : choices) {
        engine::Button* b = button(c.button);
        ASSERT_NE(b, nullptr) << c.button;
        EXPECT_TRUE(b->interactable()) << c.button;
    }
    // Nothing opens by itself.
    for (int frame = 0; frame < 5; ++frame) {
        engine_.step(Frame);
    }
    EXPECT_EQ(engine_.activeSceneIndex(), Launcher);
}

enum class Way { Click, Key, KeypadKey };

// Must stay in the namespace of Choice for GoogleTest to find it; otherwise a failure would print
// the raw bytes of the struct.
void PrintTo(const Choice& c, std::ostream* os) {
    *os << c.button;
}
void PrintTo(Way way, std::ostream* os) {
    *os << (way == Way::Click ? "click" : way == Way::Key ? "key" : "keypad key");
}

// Each pair of choice and way gets its own fixture, so no case starts from a scene that another
// one opened.
class SceneLauncherOpens : public SceneLauncherTest,
                           public ::testing::WithParamInterface<std::tuple<Choice, Way>> {};

TEST_P(SceneLauncherOpens, ItsScene) {
    const auto& [c, way] = GetParam();
    if (way == Way::Click) {
        click(c.button);
    } else {
        press({way == Way::Key ? c.key : c.keypadKey});
    }
    EXPECT_EQ(sceneAfterNextFrame(), c.scene) << log_.text();
    EXPECT_NE(engine::GameObject::find("Scene " + std::to_string(c.scene)), nullptr);
    // Exactly one such line after two steps shows that the request was not repeated on the second
    // frame.
    EXPECT_EQ(log_.count(engine::LogLevel::Info, "launcher: opening scene " + std::to_string(c.scene)), 1)
        << log_.text();
    EXPECT_EQ(log_.count(engine::LogLevel::Error), 0) << log_.text();
}

// Three choices times three ways give nine tests.
INSTANTIATE_TEST_SUITE_P(
    EveryButtonAndShortcut, SceneLauncherOpens,
    ::testing::Combine(::testing::ValuesIn(choices), ::testing::Values(Way::Click, Way::Key, Way::KeypadKey)),
    [](const auto& info) {
        const Way way = std::get<1>(info.param);
        std::string name = std::get<0>(info.param).button;
        // Test names may not contain spaces: "Level test" with a click becomes "LeveltestClicked".
        std::erase(name, ' ');
        return name + (way == Way::Click ? "Clicked" : way == Way::Key ? "Key" : "KeypadKey");
    });

TEST_F(SceneLauncherTest, TwoShortcutsInOneFrameOpenOnlyTheFirst) {
    // The key for 91 is sent first, yet 90 opens, so the order of the key events does not decide
    // which shortcut wins.
    press({KeyCode::Alpha2, KeyCode::Alpha1});
    EXPECT_EQ(sceneAfterNextFrame(), 90) << log_.text();
    // The refusal checked next reads "not opening scene 91" and lacks this prefix, so it does not
    // add to the count.
    EXPECT_EQ(log_.count(engine::LogLevel::Info, "launcher: opening scene"), 1) << log_.text();
    EXPECT_TRUE(log_.contains("scene 90 is already being opened; not opening scene 91")) << log_.text();
    // The one switch was the only one: the stand-in is still there a few frames on.
    for (int frame = 0; frame < 3; ++frame) {
        engine_.step(Frame);
    }
    EXPECT_EQ(engine_.activeSceneIndex(), 90);
}

TEST_F(SceneLauncherTest, OtherKeysAndAHiddenMenuOpenNothing) {
    press({KeyCode::Alpha4, KeyCode::Keypad9, KeyCode::Return});
    EXPECT_EQ(sceneAfterNextFrame(), Launcher);
    // A shortcut stands for its button's click: with the menu hidden it does nothing.
    engine::GameObject::find("Menu/Panel")->setActive(false);
    press({KeyCode::Alpha1});
    EXPECT_EQ(sceneAfterNextFrame(), Launcher) << log_.text();
    EXPECT_FALSE(log_.contains("launcher: opening")) << log_.text();
}

class SceneLauncherWithoutSdkScene : public SceneLauncherTest {
protected:
    SceneLauncherWithoutSdkScene() : SceneLauncherTest({90, 91}) {}
};

TEST_F(SceneLauncherWithoutSdkScene, ItsButtonIsDisabledAndNeitherClickNorKeyOpensIt) {
    // This was logged while the fixture was being constructed, before any input.
    EXPECT_TRUE(log_.contains("launcher: \"Menu/Panel/SDK test\" is disabled: cannot open scene 92"))
        << log_.text();
    EXPECT_FALSE(button("SDK test")->interactable());
    EXPECT_TRUE(button("Sandbox")->interactable());

    click("SDK test");
    EXPECT_EQ(sceneAfterNextFrame(), Launcher);
    press({KeyCode::Alpha3});
    EXPECT_EQ(sceneAfterNextFrame(), Launcher);
    // Has to come before the last key press below, which does open a scene and logs this text.
    EXPECT_FALSE(log_.contains("launcher: opening")) << log_.text();

    // Asked in code, the launcher refuses it with a reason and still works afterwards.
    auto* launcher = engine::GameObject::find("Launcher")->getComponent<app::SceneLauncher>();
    launcher->load(92);
    // -1 stands for no requested scene, so the refusal leaves nothing pending that could block the
    // next shortcut.
    EXPECT_EQ(launcher->requestedScene(), -1);
    EXPECT_TRUE(log_.contains("launcher: cannot open scene 92: this build has no such scene")) << log_.text();
    EXPECT_EQ(sceneAfterNextFrame(), Launcher);
    press({KeyCode::Alpha2});
    EXPECT_EQ(sceneAfterNextFrame(), 91) << log_.text();
}

TEST(SceneLauncherData, ABadShortcutNamesTheFieldAndTheProblem) {
    engine::CaptureSink log;
    engine::Engine engine({app::CommandLine::defaultContentDir(), {}, 1, true});
    app::registerAppTypes(engine.types());
    engine::SceneLoader loader(engine, app::CommandLine::defaultContentDir());
    struct Case {
        engine::Json shortcut;
        std::string fragment;
    };
    // In turn: a string that names no key, a value of the wrong type, and a good key whose button
    // does not exist. The last checks only the field's path, not the wording.
    const Case cases[] = {
        {{{"key", "Alpha11"}}, "field \"shortcuts[0].key\": unknown key \"Alpha11\""},
        {{{"key", 1}},
         "field \"shortcuts[0].key\": expected a key name such as \"Alpha1\", got the integer 1"},
        {{{"key", "Alpha1"}, {"button", "Nowhere"}}, "shortcuts[0].button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        // A new scene for each case, so nothing built before a failure reaches the next one.
        engine::Scene scene(engine::Scene::Kind::Staging, -1, "test");
        // The array is spelled out so that a single shortcut stays a one-element list, which gives
        // the index in "shortcuts[0]".
        const engine::Json doc{
            {"name", "bad"},
            {"objects",
             {{{"name", "Launcher"},
               {"components",
                {{{"type", "sceneLauncher"}, {"shortcuts", engine::Json::array({c.shortcut})}}}}}}}};
        try {
            loader.buildDocument(doc, "00-bad.json", scene);
            // Reached only when the bad document loads without an exception, which would otherwise
            // pass unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const engine::LoadError& e) {
            // The message has to lead to the mistake at three levels: the file, the object and the
            // field.
            const std::string what = e.what();
            EXPECT_NE(what.find("00-bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find("\"Launcher\""), std::string::npos) << what;
            EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
        }
    }
}

} // namespace
