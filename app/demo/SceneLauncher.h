#pragma once
// Opens other scenes from a menu. Buttons call `load` (with the scene number) from their click event
// lists; keyboard shortcuts press those buttons, so a key always does exactly what the click does and
// a disabled button ignores its key too. A button whose click would load a scene this build does not
// have is made non-interactable at start, with a warning.
//
// In scene data:
//   { "type": "sceneLauncher", "shortcuts": [ { "key": "Alpha1", "button": "Menu/Sandbox" } ] }
// and on the button: "onClick": [ { "target": "Launcher", "component": "sceneLauncher",
//                                   "method": "load", "arg": 90 } ]

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// A key by its settings name ("Alpha1", "F5", as in data/settings.json). A digit key also answers to
// the keypad digit of the same value, which players expect of a menu.
struct ShortcutKey {
    engine::KeyCode code = engine::KeyCode::None;

    bool downThisFrame() const;
};

struct LauncherShortcut {
    ShortcutKey key;
    engine::Ref<engine::Button> button;

    template <class D>
    static void describe(D& d) {
        d.field("key", &LauncherShortcut::key);
        d.field("button", &LauncherShortcut::button);
    }
};

class SceneLauncher final : public engine::Component {
public:
    std::vector<LauncherShortcut> shortcuts;

    // Asks the scene manager for scene `sceneNumber` (the switch comes at the next frame). Only the
    // first request of a frame counts, so pressing two shortcuts together loads one scene; a number
    // this build lacks is logged and ignored, and the launcher stays usable.
    void load(int sceneNumber);
    // The scene asked for in this frame, or -1.
    int requestedScene() const;

    template <class D>
    static void describe(D& d) {
        d.field("shortcuts", &SceneLauncher::shortcuts);
        d.method("load", &SceneLauncher::load);
    }

protected:
    void start() override;
    void update() override;

private:
    // Scene numbers the button's click list passes to a launcher's `load`.
    static std::vector<int> scenesLoadedBy(engine::Button& button);
    // Why scene `sceneNumber` cannot be opened; nothing when it can.
    static std::optional<std::string> sceneProblem(int sceneNumber);

    int requested_ = -1;
    std::int64_t requestFrame_ = -1;
};

} // namespace app

namespace engine {

template <>
struct FieldCodec<app::ShortcutKey> {
    static std::string typeName() { return "key name"; }
    static void read(app::ShortcutKey& v, const Json& j, ReadContext& ctx);
    static Json write(const app::ShortcutKey& v, const WriteContext&) {
        return std::string(toString(v.code));
    }
    static void copy(app::ShortcutKey& to, const app::ShortcutKey& from, const CopyContext&) { to = from; }
};

} // namespace engine
