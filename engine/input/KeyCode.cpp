/*
 * Translates between key codes and their names through one table indexed by the numeric value of
 * the code. A code becomes a name by direct lookup, and a name becomes a code by a search of the
 * same table, so the two directions agree for every key but None. The order of the names must
 * therefore follow the enumeration exactly.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {

namespace {

// In the order of the enumeration.
constexpr std::array<std::string_view, KeyCodeCount> keyNames = {
    "None",
    "Backspace",
    "Tab",
    "Return",
    "Escape",
    "Space",
    "Quote",
    "Comma",
    "Minus",
    "Period",
    "Slash",
    "Alpha0",
    "Alpha1",
    "Alpha2",
    "Alpha3",
    "Alpha4",
    "Alpha5",
    "Alpha6",
    "Alpha7",
    "Alpha8",
    "Alpha9",
    "Semicolon",
    "Equals",
    "LeftBracket",
    "Backslash",
    "RightBracket",
    "BackQuote",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Delete",
    "Keypad0",
    "Keypad1",
    "Keypad2",
    "Keypad3",
    "Keypad4",
    "Keypad5",
    "Keypad6",
    "Keypad7",
    "Keypad8",
    "Keypad9",
    "KeypadPeriod",
    "KeypadDivide",
    "KeypadMultiply",
    "KeypadMinus",
    "KeypadPlus",
    "KeypadEnter",
    "KeypadEquals",
    "UpArrow",
    "DownArrow",
    "RightArrow",
    "LeftArrow",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "F13",
    "F14",
    "F15",
    "Numlock",
    "CapsLock",
    "ScrollLock",
    "RightShift",
    "LeftShift",
    "RightControl",
    "LeftControl",
    "RightAlt",
    "LeftAlt",
    "RightCommand",
    "LeftCommand",
    "Menu",
    "Print",
    "Pause",
};

// Spot checks that the table did not slip against the enumeration.
static_assert(keyNames[static_cast<std::size_t>(KeyCode::A)] == "A");
// A name missing between A and Delete, say M, would put Keypad0 at Delete's index and stop the
// build here.
static_assert(keyNames[static_cast<std::size_t>(KeyCode::Delete)] == "Delete");
static_assert(keyNames[static_cast<std::size_t>(KeyCode::UpArrow)] == "UpArrow");
static_assert(keyNames[static_cast<std::size_t>(KeyCode::F15)] == "F15");
static_assert(keyNames[static_cast<std::size_t>(KeyCode::LeftShift)] == "LeftShift");

} // namespace

std::string_view toString(KeyCode key) {
    // A value beyond the table reads as None instead of indexing past its end.
    const auto index = static_cast<std::size_t>(key);
    return index < keyNames.size() ? keyNames[index] : "None";
}

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
    // Starts at 1, so the text None gives nullopt, just as an unknown name does. The match is
    // exact and case-sensitive: Space is found, space is not.
    for (std::size_t i = 1; i < keyNames.size(); ++i) {
        if (keyNames[i] == name) {
            return static_cast<KeyCode>(i);
        }
    }
    return std::nullopt;
}

} // namespace engine
