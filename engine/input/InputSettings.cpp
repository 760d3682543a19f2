/*
 * Turns the parsed input section of a settings file into tables of axis and button bindings.
 * Reading starts from the game's own names with nothing bound, then converts the entries of each
 * table and stores them under their names. The helpers share one context and open a scope on it
 * for the field they are in, so an error can name the exact place. They rely on a failed check not
 * returning, since the code after it uses the value as if the check had passed.
 */
#include "engine/input/InputSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace engine {

namespace {

using Scope = ReadContext::FieldScope;

// ".key" for a field path (built with += : GCC 12 warns falsely on "literal" + std::string).
std::string dotted(std::string_view key) {
    std::string out = ".";
    out += key;
    return out;
}

constexpr std::array<std::string_view, 2> gameAxes = {"Horizontal", "Vertical"};
constexpr std::array<std::string_view, 6> gameButtons = {"Jump", "Fire1", "Fire2", "right", "left", "fly"};

// Words a value for the "expected ..., got ..." messages. Signed, unsigned and floating-point
// numbers are separate JSON types, and they share the default case.
std::string kindOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::string:
        return fmt::format("the string \"{}\"", value.get_ref<const std::string&>());
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "a number";
    }
}

// Refuses the first key outside `allowed`, so a misspelt "key" in place of "keys" is an error and
// not a silently unbound button. Callers check first that the value is an object, because it.key()
// is only valid for one.
void requireKeys(const Json& object, std::initializer_list<std::string_view> allowed, ReadContext& ctx) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
            std::string list;
            for (std::string_view a : allowed) {
                list += list.empty() ? "" : ", ";
                list += a;
            }
            Scope scope(ctx, dotted(it.key()));
            ctx.fail(fmt::format("unknown key (expected {})", list));
        }
    }
}

// A list of names, each converted by `parse`; `what` names the kind in errors.
template <class T, class Parse>
std::vector<T> readNames(const Json& object, const char* key, const char* what, Parse parse,
                         ReadContext& ctx) {
    // A missing key gives an empty list, the same as an empty array; names listed twice are kept
    // twice.
    std::vector<T> out;
    if (!object.contains(key)) {
        return out;
    }
    Scope scope(ctx, dotted(key));
    const Json& list = object[key];
    if (!list.is_array()) {
        ctx.fail(fmt::format("expected an array of {} names, got {}", what, kindOf(list)));
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The scope lasts for one pass of the loop, so the index in an error is that of the
        // element being read.
        Scope item(ctx, fmt::format("[{}]", i));
        if (!list[i].is_string()) {
            ctx.fail(fmt::format("expected a {} name, got {}", what, kindOf(list[i])));
        }
        const std::string& name = list[i].get_ref<const std::string&>();
        std::optional<T> value = parse(name);
        if (!value) {
            ctx.fail(fmt::format("unknown {} name \"{}\" (docs/controls.md lists them)", what, name));
        }
        out.push_back(*value);
    }
    return out;
}

float readNumber(const Json& object, const char* key, float fallback, float min, float max, bool minIncluded,
                 ReadContext& ctx) {
    if (!object.contains(key)) {
        return fallback;
    }
    Scope scope(ctx, dotted(key));
    const Json& value = object[key];
    // Built before the checks because both messages below quote it.
    const std::string range =
        minIncluded ? fmt::format("{}..{}", min, max) : fmt::format("more than {}, at most {}", min, max);
    if (!value.is_number()) {
        ctx.fail(fmt::format("expected a number {}, got {}", range, kindOf(value)));
    }
    // The range is checked on the double, before the narrowing to float. With min 0 and
    // `minIncluded` false, 0 itself is refused while 0.5 passes.
    const double number = value.get<double>();
    if (!std::isfinite(number) || number > max || number < min || (!minIncluded && number == min)) {
        ctx.fail(fmt::format("{} is out of range (expected {})", value.dump(), range));
    }
    return static_cast<float>(number);
}

AxisBinding readAxis(const Json& entry, ReadContext& ctx) {
    if (!entry.is_object()) {
        ctx.fail(fmt::format("expected an object, got {}", kindOf(entry)));
    }
    requireKeys(entry,
                {"negative", "positive", "padNegative", "padPositive", "padAxes", "deadZone", "sensitivity",
                 "gravity", "snap"},
                ctx);
    // Starts from the defaults of AxisBinding and passes each number's own default as the
    // fallback, so an entry that gives only keys still gets a sensitivity of 3 and a dead zone of
    // 0.2.
    AxisBinding b;
    b.negativeKeys = readNames<KeyCode>(entry, "negative", "key", keyCodeFromName, ctx);
    b.positiveKeys = readNames<KeyCode>(entry, "positive", "key", keyCodeFromName, ctx);
    b.negativePad = readNames<PadButton>(entry, "padNegative", "pad button", padButtonFromName, ctx);
    b.positivePad = readNames<PadButton>(entry, "padPositive", "pad button", padButtonFromName, ctx);
    b.padAxes = readNames<PadAxis>(entry, "padAxes", "pad axis", padAxisFromName, ctx);
    b.deadZone = readNumber(entry, "deadZone", b.deadZone, 0, 0.95f, true, ctx);
    // Zero is excluded for these two: the key-driven value would never leave 0, or never return to
    // it.
    b.sensitivity = readNumber(entry, "sensitivity", b.sensitivity, 0, 1000, false, ctx);
    b.gravity = readNumber(entry, "gravity", b.gravity, 0, 1000, false, ctx);
    if (entry.contains("snap")) {
        Scope scope(ctx, ".snap");
        if (!entry["snap"].is_boolean()) {
            ctx.fail(fmt::format("expected true or false, got {}", kindOf(entry["snap"])));
        }
        b.snap = entry["snap"].get<bool>();
    }
    return b;
}

ButtonBinding readButton(const Json& entry, ReadContext& ctx) {
    if (!entry.is_object()) {
        ctx.fail(fmt::format("expected an object, got {}", kindOf(entry)));
    }
    requireKeys(entry, {"keys", "pad"}, ctx);
    ButtonBinding b;
    b.keys = readNames<KeyCode>(entry, "keys", "key", keyCodeFromName, ctx);
    b.pad = readNames<PadButton>(entry, "pad", "pad button", padButtonFromName, ctx);
    return b;
}

// Reads every entry of section[key] with `read` into `into`.
template <class Binding, class Read>
void readTable(const Json& section, const char* key, std::map<std::string, Binding, std::less<>>& into,
               Read read, ReadContext& ctx) {
    // Without this table the built-in names stay as they are, bound to nothing.
    if (!section.contains(key)) {
        return;
    }
    Scope scope(ctx, dotted(key));
    const Json& table = section[key];
    if (!table.is_object()) {
        ctx.fail(fmt::format("expected an object of names, got {}", kindOf(table)));
    }
    for (auto it = table.begin(); it != table.end(); ++it) {
        Scope entry(ctx, dotted(it.key()));
        if (!InputSettings::isInputName(it.key())) {
            ctx.fail("a name is 1 to 64 characters without control characters");
        }
        // The whole binding is replaced, not merged: {"Jump": {"pad": ["A"]}} leaves Jump without
        // keys. A name that is not built in is added by the same assignment.
        into[it.key()] = read(it.value(), ctx);
    }
}

} // namespace

bool InputSettings::isInputName(std::string_view name) {
    // The length is counted in bytes, so a letter that takes two bytes in UTF-8 uses up two of the
    // 64. The cast keeps bytes from 0x80 up from turning negative where char is signed, which
    // would make them look like control characters.
    return !name.empty() && name.size() <= 64 && std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

InputSettings InputSettings::builtIn() {
    InputSettings s;
    for (std::string_view name : gameAxes) {
        s.axes.emplace(std::string(name), AxisBinding{});
    }
    for (std::string_view name : gameButtons) {
        s.buttons.emplace(std::string(name), ButtonBinding{});
    }
    return s;
}

InputSettings InputSettings::fromJson(const Json& section, const std::string& file) {
    InputSettings s = builtIn();
    ReadContext ctx;
    ctx.file = file;
    // Root of the field path; the nested scopes add to it, as in input.buttons.Jump.
    Scope scope(ctx, "input");
    if (!section.is_object()) {
        ctx.fail(fmt::format("expected an object, got {}", kindOf(section)));
    }
    requireKeys(section, {"axes", "buttons"}, ctx);
    readTable(section, "axes", s.axes, readAxis, ctx);
    readTable(section, "buttons", s.buttons, readButton, ctx);
    return s;
}

} // namespace engine
