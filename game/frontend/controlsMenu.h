#pragma once
// The controls page of the settings: every named axis (each direction on its own line) and button,
// with its first two keys and its first pad button, a page at a time. Clicking a cell (pointer, Enter
// or pad A on the marked cell) waits for the next key or pad button and binds it; Escape (or, for a
// pad cell, the pad's Back) leaves the binding as it was, Backspace or Delete clears a key cell.
// Controls that now share a key the shipped bindings do not have them share are drawn red and named
// in the status line. Bindings are kept in the player's options.json and apply at once.
//
// While a cell waits, the menu's navigation and back key are held off, until the keys pressed for it
// are released again.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/GamePad.h"
#include "engine/input/InputSettings.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <bitset>
#include <optional>
#include <string>
#include <vector>

namespace game {

class controlsMenu : public engine::Component {
public:
    static constexpr int Columns = 3; // key 1, key 2, pad
    struct row {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Text> label;
        engine::Ref<engine::Button> key1;
        engine::Ref<engine::Button> key2;
        engine::Ref<engine::Button> pad;
        template <class D>
        static void describe(D& d) {
            d.field("root", &row::root);
            d.field("label", &row::label);
            d.field("key1", &row::key1);
            d.field("key2", &row::key2);
            d.field("pad", &row::pad);
        }
    };

    std::vector<row> rows;
    engine::Ref<engine::Text> pageLabel;
    engine::Ref<engine::Text> status;
    // Real seconds a cell waits for a key before giving up.
    float captureSeconds = 6;

    template <class D>
    static void describe(D& d) {
        using C = controlsMenu;
        d.field("rows", &C::rows);
        d.field("pageLabel", &C::pageLabel);
        d.field("status", &C::status);
        d.field("captureSeconds", &C::captureSeconds);
        d.method("rebind", &C::rebind);
        d.method("previousPage", &C::previousPage);
        d.method("nextPage", &C::nextPage);
        d.method("resetControls", &C::resetControls);
        d.method("refresh", &C::refresh);
    }

    // One line of the page: a direction of an axis or a button.
    struct entry {
        std::string name;
        // -1 / +1: that end of the axis; 0: a button.
        int direction = 0;
        std::string label;
    };
    // Every control, in the order the page shows them.
    static std::vector<entry> entries(const engine::InputSettings& bindings);
    // "Move left", "Jump", ...; the name itself for names the game does not describe.
    static std::string describeControl(const entry& e);

    // Waits for a key or pad button for cell `cell` (row * 3 + column) of the page shown.
    void rebind(int cell);
    void previousPage();
    void nextPage();
    void resetControls();
    void refresh();

    int page() const { return page_; }
    int pageCount() const;
    bool capturing() const { return capture_.has_value(); }
    // A cell waits, or the keys pressed for it are still held: the menu's own keys stay off.
    bool holdsKeys() const;

protected:
    void start() override;
    void update() override;
    void onDisable() override;

private:
    struct Capture {
        entry target;
        int column = 0;
        int cell = 0;
        std::bitset<engine::KeyCodeCount> keysAtStart;
        std::bitset<engine::PadButtonCount> padAtStart;
        double startedAt = 0;
        std::int64_t startFrame = 0;
    };
    void finish(std::optional<engine::KeyCode> key, std::optional<engine::PadButton> pad, bool clear);
    void setNavigation(bool on);
    engine::Button* cellButton(int cell) const;

    int page_ = 0;
    std::optional<Capture> capture_;
    bool waitRelease_ = false;
};

} // namespace game
