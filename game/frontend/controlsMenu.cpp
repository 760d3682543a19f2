/*
 * Runs the page on which the player rebinds keys and pad buttons, one control per row with two key
 * cells and a pad cell. The rows are a window onto the list from entries(), chosen by the page
 * number. Choosing a cell starts a capture, update watches the devices until a press, a cancel or
 * a timeout, and finish edits a copy of the bindings and gives it to PlayerSettings, which applies
 * and saves it. Menu navigation stays off from the start of a capture until everything is
 * released, so the pressed key does not also steer the menu. refresh redraws the page from the
 * stored bindings.
 */
#include "game/frontend/controlsMenu.h"

#include "game/frontend/PlayerSettings.h"
#include "game/frontend/menuNavigation.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace game {

namespace {

// The names the game reads, in the order a player looks for them; names the settings add follow.
constexpr std::string_view preferredOrder[] = {"Vertical", "Horizontal", "LookX",  "Jump",     "Fire1",
                                               "Fire2",    "fly",        "pickUp", "ride",     "left",     "right",
                                               "Pause",    "MenuVertical", "MenuHorizontal", "Submit", "Cancel"};

// Looked up with the text key() builds, so axis names need their + or - suffix here and button
// names have none.
const std::map<std::string, std::string, std::less<>>& labels() {
    static const std::map<std::string, std::string, std::less<>> names = {
        {"Vertical+", "Forward"},        {"Vertical-", "Back"},
        {"Horizontal-", "Left"},         {"Horizontal+", "Right"},
        {"LookX-", "Look left"},         {"LookX+", "Look right"},
        {"Jump", "Jump"},                {"Fire1", "Action / fire"},
        {"Fire2", "Second action"},      {"fly", "Fly / use"},
        {"pickUp", "Pick up"},           {"ride", "Ride / buy a bike"},
        {"left", "Turn left"},
        {"right", "Turn right"},         {"Pause", "Pause"},
        {"MenuVertical+", "Menu up"},    {"MenuVertical-", "Menu down"},
        {"MenuHorizontal-", "Menu left"}, {"MenuHorizontal+", "Menu right"},
        {"Submit", "Menu confirm"},      {"Cancel", "Menu back"},
    };
    return names;
}

// Must give the same spelling as the control names in PlayerSettings::conflicts(), because refresh
// compares the two to colour cells.
std::string key(const controlsMenu::entry& e) {
    return e.direction < 0 ? e.name + "-" : e.direction > 0 ? e.name + "+" : e.name;
}

// The result points into s, so it is valid only as long as that object and its entry live. Null
// means the bindings have no such control. Direction 0 stands for a button, the sign for one side
// of an axis.
std::vector<engine::KeyCode>* keysOf(engine::InputSettings& s, const controlsMenu::entry& e) {
    if (e.direction == 0) {
        auto it = s.buttons.find(e.name);
        return it == s.buttons.end() ? nullptr : &it->second.keys;
    }
    auto it = s.axes.find(e.name);
    if (it == s.axes.end()) {
        return nullptr;
    }
    return e.direction < 0 ? &it->second.negativeKeys : &it->second.positiveKeys;
}

std::vector<engine::PadButton>* padOf(engine::InputSettings& s, const controlsMenu::entry& e) {
    if (e.direction == 0) {
        auto it = s.buttons.find(e.name);
        return it == s.buttons.end() ? nullptr : &it->second.pad;
    }
    auto it = s.axes.find(e.name);
    if (it == s.axes.end()) {
        return nullptr;
    }
    return e.direction < 0 ? &it->second.negativePad : &it->second.positivePad;
}

// Both axes of a stick share one name, as the cell only tells the player which part of the pad is
// used.
std::string stickName(engine::PadAxis axis) {
    switch (axis) {
    case engine::PadAxis::LeftX:
    case engine::PadAxis::LeftY:
        return "Left stick";
    case engine::PadAxis::RightX:
    case engine::PadAxis::RightY:
        return "Right stick";
    case engine::PadAxis::LeftTrigger:
        return "Left trigger";
    case engine::PadAxis::RightTrigger:
        return "Right trigger";
    }
    return std::string(engine::toString(axis));
}

engine::InputSystem* input() {
    engine::Engine* e = engine::Engine::currentOrNull();
    return e ? e->service<engine::InputSystem>() : nullptr;
}

// Depends on a child called "Label" that carries a Text; a missing button, child or component
// gives null, which refresh skips.
engine::Text* labelOf(engine::Button* b) {
    if (!b) {
        return nullptr;
    }
    engine::Transform* t = b->gameObject().transform().find("Label");
    return t ? t->gameObject().getComponent<engine::Text>() : nullptr;
}

engine::Image* faceOf(engine::Button* b) {
    if (!b) {
        return nullptr;
    }
    engine::Transform* t = b->gameObject().transform().find("Face");
    return t ? t->gameObject().getComponent<engine::Image>() : nullptr;
}

// The look's colours: police blue for a cell, bomb red for a conflict, badge yellow while waiting.
constexpr engine::Color CellBlue(0x1F / 255.0f, 0x4E / 255.0f, 0x9C / 255.0f);
constexpr engine::Color ConflictRed(0xD6 / 255.0f, 0x49 / 255.0f, 0x33 / 255.0f);
constexpr engine::Color WaitingYellow(0xF2 / 255.0f, 0xC2 / 255.0f, 0x30 / 255.0f);
constexpr engine::Color Navy(0x0F / 255.0f, 0x2A / 255.0f, 0x57 / 255.0f);

} // namespace

// Builds the flat list that pages and cells index into, so rebind and refresh must both use it to
// agree on what a row means. An axis yields two entries and a button one: Horizontal becomes Left
// then Right, Vertical becomes Forward then Back. A name that exists as both axis and button is
// listed as the axis.
std::vector<controlsMenu::entry> controlsMenu::entries(const engine::InputSettings& bindings) {
    std::vector<std::string> names;
    std::set<std::string, std::less<>> seen;
    auto known = [&bindings](std::string_view n) { return bindings.axes.contains(n) || bindings.buttons.contains(n); };
    for (std::string_view n : preferredOrder) {
        if (known(n)) {
            names.emplace_back(n);
            seen.emplace(n);
        }
    }
    // insert reports whether the name was new, so these two loops add just the names the preferred
    // order did not cover.
    for (const auto& [n, b] : bindings.axes) {
        if (seen.insert(n).second) {
            names.push_back(n);
        }
    }
    for (const auto& [n, b] : bindings.buttons) {
        if (seen.insert(n).second) {
            names.push_back(n);
        }
    }
    std::vector<entry> out;
    for (const std::string& n : names) {
        if (bindings.axes.contains(n)) {
            // Vertical reads + as forward / up: listed first.
            const bool upFirst = n.find("Vertical") != std::string::npos;
            // An array, not a choice between two initializer lists: their elements would die before the loop.
            const std::array<int, 2> order = upFirst ? std::array<int, 2>{1, -1} : std::array<int, 2>{-1, 1};
            for (int d : order) {
                entry e{n, d, {}};
                e.label = describeControl(e);
                out.push_back(e);
            }
        } else {
            entry e{n, 0, {}};
            e.label = describeControl(e);
            out.push_back(e);
        }
    }
    return out;
}

std::string controlsMenu::describeControl(const entry& e) {
    const auto it = labels().find(key(e));
    if (it != labels().end()) {
        return it->second;
    }
    // An axis without a label shows its name and sign, such as "Lean -".
    return e.direction == 0 ? e.name : e.name + (e.direction < 0 ? " -" : " +");
}

void controlsMenu::start() {
    refresh();
}

// Leaving the page in the middle of a capture drops it without going through finish, so the
// binding stays as it was, and navigation is switched back on.
void controlsMenu::onDisable() {
    if (capture_) {
        capture_.reset();
        setNavigation(true);
    }
    waitRelease_ = false;
}

int controlsMenu::pageCount() const {
    const PlayerSettings* s = PlayerSettings::current();
    const std::size_t perPage = std::max<std::size_t>(rows.size(), 1);
    const std::size_t n = s ? entries(s->bindings()).size() : 0;
    // Rounds up: 23 entries on 8 rows give (23 + 7) / 8 = 3 pages. The result is at least 1, which
    // keeps the modulo in the paging methods valid, and the row count is raised to 1 to avoid
    // dividing by zero.
    return static_cast<int>(std::max<std::size_t>(1, (n + perPage - 1) / perPage));
}

void controlsMenu::previousPage() {
    // Turning the page during a capture would put the waiting prompt on a row that shows another
    // control.
    if (capture_) {
        return;
    }
    // Adding the page count first keeps the value from going negative: page 0 of 3 becomes (0 + 3
    // - 1) % 3 = 2.
    page_ = (page_ + pageCount() - 1) % pageCount();
    refresh();
}

void controlsMenu::nextPage() {
    if (capture_) {
        return;
    }
    page_ = (page_ + 1) % pageCount();
    refresh();
}

void controlsMenu::resetControls() {
    if (capture_) {
        return;
    }
    if (PlayerSettings* s = PlayerSettings::current()) {
        s->setBindings(s->defaultBindings());
    }
    refresh();
    // Set after refresh, which writes its own status text.
    if (status) {
        status->setText("Controls reset to the defaults.");
    }
}

// Cells are numbered row by row, so division gives the row and the remainder the column: the two
// keys first, then the pad. Returns null for a cell outside the rows.
engine::Button* controlsMenu::cellButton(int cell) const {
    const int r = cell / Columns;
    const int c = cell % Columns;
    if (cell < 0 || r >= static_cast<int>(rows.size())) {
        return nullptr;
    }
    const row& rw = rows[static_cast<std::size_t>(r)];
    return (c == 0 ? rw.key1 : c == 1 ? rw.key2 : rw.pad).get();
}

void controlsMenu::rebind(int cell) {
    PlayerSettings* s = PlayerSettings::current();
    if (!s || capture_ || cell < 0) {
        return;
    }
    const auto all = entries(s->bindings());
    // A cell number counts from the top of the visible page. On page index 2 with 8 rows, row 3
    // means entry 2 * 8 + 3 = 19. Rows beyond the last entry are ignored below.
    const std::size_t index = static_cast<std::size_t>(page_) * rows.size() + static_cast<std::size_t>(cell / Columns);
    if (index >= all.size()) {
        return;
    }
    Capture c;
    c.target = all[index];
    c.column = cell % Columns;
    c.cell = cell;
    // Records what is already down, so the press that chose the cell is not taken as the new
    // binding.
    if (engine::InputSystem* in = input()) {
        c.keysAtStart = in->frame().keys;
        c.padAtStart = in->padButtonsHeld();
    }
    c.startedAt = engine::Time::realtimeSinceStartup();
    c.startFrame = engine::Time::frameCount();
    // Stored before refresh, which reads it to draw the waiting cell and the prompt.
    capture_ = c;
    setNavigation(false);
    refresh();
}

// True through both phases, the wait for a press and the wait for its release.
bool controlsMenu::holdsKeys() const {
    return capture_.has_value() || waitRelease_;
}

void controlsMenu::setNavigation(bool on) {
    if (auto* nav = gameObject().getComponent<menuNavigation>()) {
        nav->setEnabled(on);
    }
}

void controlsMenu::update() {
    engine::InputSystem* in = input();
    // If the input service is gone the wait ends at once; otherwise navigation would stay off with
    // nothing left to release.
    if (waitRelease_) {
        // The key that was bound (or Escape) must not also act on the menu once released.
        if (!in || (!in->anyKey() && in->padButtonsHeld().none())) {
            waitRelease_ = false;
            setNavigation(true);
        }
        return;
    }
    if (!capture_ || !in) {
        return;
    }
    Capture& c = *capture_;
    // Keys and buttons held when the wait began count once they are let go and pressed again.
    c.keysAtStart &= in->frame().keys;
    const auto pads = in->padButtonsHeld();
    // The AND can only clear bits: a button let go once loses its mark and counts from its next
    // press.
    c.padAtStart &= pads;
    // The frame in which the capture began is skipped, since its key-down events belong to
    // choosing the cell.
    if (engine::Time::frameCount() <= c.startFrame) {
        return;
    }
    // Running out of time leaves the binding as it was, like Escape.
    if (engine::Time::realtimeSinceStartup() - c.startedAt > captureSeconds) {
        finish(std::nullopt, std::nullopt, false);
        return;
    }
    // The scan goes up by key code, so of two keys pressed in the same frame the lower code wins.
    // Code 0 is left out.
    for (std::size_t k = 1; k < engine::KeyCodeCount; ++k) {
        const auto code = static_cast<engine::KeyCode>(k);
        if (!in->getKeyDown(code) || c.keysAtStart.test(k)) {
            continue;
        }
        // Tested before the column, so Escape cancels on a pad cell as well. It follows that
        // Escape cannot be bound on this page.
        if (code == engine::KeyCode::Escape) {
            finish(std::nullopt, std::nullopt, false);
            return;
        }
        // Other keys are ignored on a pad cell, but the scan goes on in case Escape is down too.
        if (c.column == 2) {
            continue;
        }
        // These two empty the cell, so neither can be assigned to a control here.
        const bool clear = code == engine::KeyCode::Backspace || code == engine::KeyCode::Delete;
        finish(clear ? std::nullopt : std::optional<engine::KeyCode>(code), std::nullopt, clear);
        return;
    }
    for (std::size_t b = 0; b < engine::PadButtonCount; ++b) {
        // Pads are read as held states, not press events; the start mask is what separates a new
        // press from an old one.
        if (!pads.test(b) || c.padAtStart.test(b)) {
            continue;
        }
        const auto button = static_cast<engine::PadButton>(b);
        if (button == engine::PadButton::Back || c.column != 2) {
            // A pad's Back gives up; on a key cell any pad button does.
            finish(std::nullopt, std::nullopt, false);
            return;
        }
        finish(std::nullopt, button, false);
        return;
    }
}

// At most one of keyCode, pad and clear is given; with none of them the capture ends without a
// change. In either case waitRelease_ hands over to the release phase in update.
void controlsMenu::finish(std::optional<engine::KeyCode> keyCode, std::optional<engine::PadButton> pad, bool clear) {
    if (!capture_) {
        return;
    }
    // Copied first, because capture_ must be empty before refresh runs or the cell would still be
    // drawn as waiting.
    const Capture c = *capture_;
    capture_.reset();
    waitRelease_ = true;
    PlayerSettings* s = PlayerSettings::current();
    std::string message;
    if (s && (keyCode || pad || clear)) {
        engine::InputSettings b = s->bindings();
        if (c.column == 2) {
            if (auto* list = padOf(b, c.target)) {
                // pad is set whenever this branch runs, since update passes neither a key nor a
                // clear for the pad column. The button goes to the front because that is the one
                // the cell shows: binding B on [A, B] gives [B, A], binding X gives [X, A, B].
                list->erase(std::remove(list->begin(), list->end(), *pad), list->end());
                list->insert(list->begin(), *pad);
            }
        } else if (auto* list = keysOf(b, c.target)) {
            const std::size_t slot = static_cast<std::size_t>(c.column);
            if (clear) {
                // Clearing the first of two keys moves the second into its place; clearing an
                // empty slot removes nothing.
                if (slot < list->size()) {
                    list->erase(list->begin() + static_cast<std::ptrdiff_t>(slot));
                }
            } else {
                // Removing the key first prevents listing it twice. On [W, Up], pressing W in the
                // second cell leaves [Up] and then appends, giving [Up, W]; pressing Up in the
                // first cell leaves [W], which is then replaced, giving [Up].
                list->erase(std::remove(list->begin(), list->end(), *keyCode), list->end());
                if (slot < list->size()) {
                    (*list)[slot] = *keyCode;
                } else {
                    list->push_back(*keyCode);
                }
            }
        }
        s->setBindings(std::move(b));
        message = clear ? fmt::format("{}: key cleared.", c.target.label)
                        : fmt::format("{} is now {}.", c.target.label,
                                      keyCode ? std::string(engine::toString(*keyCode))
                                              : "pad " + std::string(engine::toString(*pad)));
    } else {
        message = "Binding unchanged.";
    }
    refresh();
    // Comes after refresh, which overwrites the status, and gives way to a conflict warning if
    // there is one.
    if (status && !message.empty() && (!s || s->conflicts().empty())) {
        status->setText(message);
    }
}

void controlsMenu::refresh() {
    PlayerSettings* s = PlayerSettings::current();
    if (!s) {
        return;
    }
    // A copy, because keysOf and padOf need a mutable object; the pointers used below refer to it.
    engine::InputSettings b = s->bindings();
    const auto all = entries(b);
    // The number of entries can shrink between calls, so the page is brought back into range
    // before it is used as an index.
    page_ = std::clamp(page_, 0, pageCount() - 1);
    const auto conflicts = s->conflicts();
    std::set<std::string> conflicted; // "control|source"
    for (const auto& cf : conflicts) {
        // The source is part of the mark, so only the cell with the shared key turns red, not the
        // control's other cells.
        conflicted.insert(cf.first + "|" + cf.source);
        conflicted.insert(cf.second + "|" + cf.source);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t index = static_cast<std::size_t>(page_) * rows.size() + r;
        const row& rw = rows[r];
        const bool used = index < all.size();
        if (rw.root) {
            rw.root->setActive(used);
        }
        if (!used) {
            continue;
        }
        const entry& e = all[index];
        if (rw.label) {
            rw.label->setText(e.label);
        }
        const auto* keys = keysOf(b, e);
        const auto* pads = padOf(b, e);
        for (int col = 0; col < Columns; ++col) {
            engine::Button* button = cellButton(static_cast<int>(r) * Columns + col);
            std::string text = "-";
            // Stays empty for a blank cell or a stick, which therefore never shows as a conflict.
            std::string source;
            if (col < 2 && keys && static_cast<std::size_t>(col) < keys->size()) {
                text = std::string(engine::toString((*keys)[static_cast<std::size_t>(col)]));
                // The prefix has to match the one PlayerSettings puts in front of conflict
                // sources.
                source = "Key " + text;
            } else if (col == 2 && pads && !pads->empty()) {
                // Only the first pad button has a cell. A conflict on a later one colours nothing
                // here but still reaches the status line.
                text = std::string(engine::toString(pads->front()));
                source = "Pad " + text;
            } else if (col == 2 && e.direction != 0) {
                // An axis the pad drives only with a stick or trigger (not rebound here).
                const auto& axes = b.axes.at(e.name).padAxes;
                if (!axes.empty()) {
                    text = stickName(axes.front());
                }
            }
            // Waiting takes precedence over a conflict when the colours are picked below.
            const bool waiting = capture_ && capture_->cell == static_cast<int>(r) * Columns + col;
            const bool conflict = !source.empty() && conflicted.contains(key(e) + "|" + source);
            if (engine::Text* t = labelOf(button)) {
                t->setText(waiting ? (col == 2 ? "PRESS A BUTTON" : "PRESS A KEY") : text);
                t->setColor(waiting ? Navy : engine::Color(1, 1, 1));
            }
            if (engine::Image* face = faceOf(button)) {
                face->setColor(waiting ? WaitingYellow : conflict ? ConflictRed : CellBlue);
            }
        }
    }
    if (pageLabel) {
        pageLabel->setText(fmt::format("{} / {}", page_ + 1, pageCount()));
    }
    if (status) {
        // One line serves three messages in order of urgency: the capture prompt, the first
        // conflict, then the general hint.
        if (capture_) {
            status->setText(capture_->column == 2
                                ? fmt::format("{}: press a pad button (Back or Escape: keep it as it is)",
                                              capture_->target.label)
                                : fmt::format("{}: press a key (Escape: keep it, Backspace: clear it)",
                                              capture_->target.label));
        } else if (!conflicts.empty()) {
            const auto& cf = conflicts.front();
            // Translates a control name such as "Horizontal-" back into its row label, or returns
            // it unchanged when no entry matches.
            const auto name = [&all](const std::string& k) {
                for (const entry& e : all) {
                    if (key(e) == k) {
                        return e.label;
                    }
                }
                return k;
            };
            // Only the first conflict is spelled out; with three in total the text ends in "(+2
            // more)".
            status->setText(fmt::format("{} drives both {} and {}{}", cf.source, name(cf.first), name(cf.second),
                                        conflicts.size() > 1 ? fmt::format(" (+{} more)", conflicts.size() - 1)
                                                             : std::string()));
        } else {
            status->setText("Click a cell, then press the key or pad button for it.");
        }
    }
}

} // namespace game
