/*
 * Converts an InputFrame to a JSON object and back, and answers lookups on its held state. toJson
 * leaves out neutral members and fromJson leaves absent ones at their defaults; at the top level
 * only "seconds" is required. Reading is strict: helpers check kind and range, and the ReadContext
 * scopes opened around the parts tell where in the object a failure lies. Code after a ctx.fail
 * call relies on it throwing, never returning.
 */
#include "engine/input/InputFrame.h"

#include "engine/core/FieldCodec.h"
#include "engine/input/InputSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

using Scope = ReadContext::FieldScope;

// Indexed by TouchPhase when writing and searched when reading, so the order must be that of the
// enum.
constexpr std::array<std::string_view, 5> phaseNames = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
// Screens are far smaller; anything beyond is a damaged file.
constexpr double MaxCoordinate = 1e6;
// A frame longer than this is not a frame of a running game.
constexpr double MaxFrameSeconds = 3600;

// Scope name for a nested member, such as ".x" for "x"; the top-level members of a frame use their
// bare names.
std::string dotted(std::string_view key) {
    std::string out = ".";
    out += key;
    return out;
}

// Floats are written as the double they convert to, so that reading gives back the same float.
Json exact(float v) {
    return static_cast<double>(v);
}

// Both ends of the range are allowed. The test is made on the double, before callers narrow the
// result to float.
double readNumber(const Json& j, double min, double max, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.fail("expected a number, got " + detail::jsonKind(j));
    }
    const double d = j.get<double>();
    if (!std::isfinite(d) || d < min || d > max) {
        ctx.fail(fmt::format("{} is out of range (expected {}..{})", j.dump(), min, max));
    }
    return d;
}

// The key must be present, because operator[] on a const Json cannot insert a missing one and
// reading it is undefined. Callers test contains first.
const Json& arrayMember(const Json& object, const char* key, ReadContext& ctx) {
    const Json& list = object[key];
    if (!list.is_array()) {
        ctx.fail("expected an array, got " + detail::jsonKind(list));
    }
    return list;
}

// The index scope is opened only on failure, so a good list builds no scope names. The returned
// reference points into list and is valid only while list is unchanged.
const std::string& stringItem(const Json& list, std::size_t i, ReadContext& ctx) {
    if (!list[i].is_string()) {
        Scope item(ctx, detail::indexName(i));
        ctx.fail("expected a name, got " + detail::jsonKind(list[i]));
    }
    return list[i].get_ref<const std::string&>();
}

// Fails at the first member found in neither list. Ignored names pass, but the message offers just
// the allowed ones.
void checkKeys(const Json& object, std::initializer_list<std::string_view> allowed,
               std::initializer_list<std::string_view> ignored, ReadContext& ctx) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const bool known = std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end() ||
                           std::find(ignored.begin(), ignored.end(), it.key()) != ignored.end();
        if (!known) {
            std::string list;
            for (std::string_view a : allowed) {
                list += list.empty() ? "" : ", ";
                list += a;
            }
            Scope scope(ctx, dotted(it.key()));
            ctx.fail(fmt::format("unknown member (expected {})", list));
        }
    }
}

void readMouse(const Json& mouse, InputFrame& f, ReadContext& ctx) {
    if (!mouse.is_object()) {
        ctx.fail("expected an object, got " + detail::jsonKind(mouse));
    }
    checkKeys(mouse, {"x", "y", "buttons"}, {}, ctx);
    for (const char* axis : {"x", "y"}) {
        // Either coordinate may be left out; the frame then keeps the value it already has.
        if (mouse.contains(axis)) {
            Scope scope(ctx, dotted(axis));
            const auto v = static_cast<float>(readNumber(mouse[axis], -MaxCoordinate, MaxCoordinate, ctx));
            (axis[0] == 'x' ? f.mousePosition.x : f.mousePosition.y) = v;
        }
    }
    if (mouse.contains("buttons")) {
        Scope scope(ctx, ".buttons");
        const Json& list = arrayMember(mouse, "buttons", ctx);
        for (std::size_t i = 0; i < list.size(); ++i) {
            Scope item(ctx, detail::indexName(i));
            if (!list[i].is_number_integer() || list[i].get<int>() < 0 ||
                list[i].get<int>() >= InputFrame::MouseButtonCount) {
                ctx.fail(fmt::format("expected a mouse button 0..{}, got {}",
                                     InputFrame::MouseButtonCount - 1, detail::jsonKind(list[i])));
            }
            // Button 2 sets bit 1 << 2 = 4. Listing a button twice sets the same bit again and is
            // no error.
            f.mouseButtons |= static_cast<std::uint8_t>(1u << list[i].get<int>());
        }
    }
}

Touch readTouch(const Json& t, ReadContext& ctx) {
    if (!t.is_object()) {
        ctx.fail("expected an object, got " + detail::jsonKind(t));
    }
    checkKeys(t, {"id", "x", "y", "phase"}, {}, ctx);
    Touch touch;
    // All four members are checked before any is read, since the operator[] calls below need
    // existing keys.
    for (const char* key : {"id", "x", "y", "phase"}) {
        if (!t.contains(key)) {
            Scope scope(ctx, dotted(key));
            ctx.fail("missing");
        }
    }
    {
        Scope scope(ctx, ".id");
        // The range is tested as long long, so an id such as 4294967296 is refused here and the
        // get<int> below only sees 0..15.
        if (!t["id"].is_number_integer() || t["id"].get<long long>() < 0 ||
            t["id"].get<long long>() >= static_cast<long long>(InputFrame::MaxTouches)) {
            ctx.fail(fmt::format("expected a finger id 0..{}, got {}", InputFrame::MaxTouches - 1,
                                 detail::jsonKind(t["id"])));
        }
        touch.fingerId = t["id"].get<int>();
    }
    {
        Scope scope(ctx, ".x");
        touch.position.x = static_cast<float>(readNumber(t["x"], -MaxCoordinate, MaxCoordinate, ctx));
    }
    {
        Scope scope(ctx, ".y");
        touch.position.y = static_cast<float>(readNumber(t["y"], -MaxCoordinate, MaxCoordinate, ctx));
    }
    Scope scope(ctx, ".phase");
    const Json& phase = t["phase"];
    // A phase that is not a string is treated like an unknown name, so both cases end in the one
    // error below.
    const auto it = phase.is_string()
                        ? std::find(phaseNames.begin(), phaseNames.end(), phase.get<std::string>())
                        : phaseNames.end();
    if (it == phaseNames.end()) {
        ctx.fail("expected Began, Moved, Stationary, Ended or Canceled, got " + detail::jsonKind(phase));
    }
    // The offset into the table is the enum value: "Ended" is found at 3, which is
    // TouchPhase::Ended.
    touch.phase = static_cast<TouchPhase>(it - phaseNames.begin());
    return touch;
}

} // namespace

std::string_view toString(TouchPhase phase) {
    const auto i = static_cast<std::size_t>(phase);
    return i < phaseNames.size() ? phaseNames[i] : "?";
}

// Axes at rest are not stored, so a missing name reads 0. An unknown name therefore looks the same
// as an axis at rest.
float InputFrame::axis(std::string_view name) const {
    const auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second;
}

bool InputFrame::mouseButton(int index) const {
    // The range test must come before the shift, because shifting by a negative count is
    // undefined.
    return index >= 0 && index < MouseButtonCount && (mouseButtons & (1u << index)) != 0;
}

// Touches are compared in list order, so the same fingers in another order make a different frame.
// An axis stored as 0 also differs from an absent one, which is why axes should hold nonzero
// values only.
bool InputFrame::operator==(const InputFrame& o) const {
    return seconds == o.seconds && keys == o.keys && axes == o.axes && buttons == o.buttons &&
           mousePosition.x == o.mousePosition.x && mousePosition.y == o.mousePosition.y &&
           mouseButtons == o.mouseButtons && touches == o.touches;
}

Json InputFrame::toJson() const {
    Json j = Json::object();
    // Written even when 0, because fromJson fails without it.
    j["seconds"] = seconds;
    if (keys.any()) {
        Json list = Json::array();
        // The scan starts at 1, so bit 0 of keys is never written.
        for (std::size_t i = 1; i < KeyCodeCount; ++i) {
            if (keys.test(i)) {
                list.push_back(toString(static_cast<KeyCode>(i)));
            }
        }
        j["keys"] = std::move(list);
    }
    if (!axes.empty()) {
        Json map = Json::object();
        for (const auto& [name, value] : axes) {
            map[name] = exact(value);
        }
        j["axes"] = std::move(map);
    }
    if (!buttons.empty()) {
        j["buttons"] = Json(buttons);
    }
    // A pointer at exactly (0, 0) with no button held is neutral and leaves no "mouse" member.
    // Otherwise both coordinates are written, even if only a button is held.
    if (mouseButtons != 0 || mousePosition.x != 0 || mousePosition.y != 0) {
        Json mouse = {{"x", exact(mousePosition.x)}, {"y", exact(mousePosition.y)}};
        if (mouseButtons != 0) {
            Json list = Json::array();
            for (int b = 0; b < MouseButtonCount; ++b) {
                if (mouseButton(b)) {
                    list.push_back(b);
                }
            }
            mouse["buttons"] = std::move(list);
        }
        j["mouse"] = std::move(mouse);
    }
    if (!touches.empty()) {
        Json list = Json::array();
        for (const Touch& t : touches) {
            list.push_back({{"id", t.fingerId},
                            {"x", exact(t.position.x)},
                            {"y", exact(t.position.y)},
                            {"phase", toString(t.phase)}});
        }
        j["touches"] = std::move(list);
    }
    return j;
}

// Builds the frame member by member and returns it only when all of them pass, so a caller never
// sees a half-read frame. Unknown members are refused first, before any value is looked at.
InputFrame InputFrame::fromJson(const Json& object, ReadContext& ctx,
                                std::initializer_list<std::string_view> ignored) {
    if (!object.is_object()) {
        ctx.fail("expected a JSON object, got " + detail::jsonKind(object));
    }
    checkKeys(object, {"seconds", "keys", "axes", "buttons", "mouse", "touches"}, ignored, ctx);
    InputFrame f;
    {
        Scope scope(ctx, "seconds");
        if (!object.contains("seconds")) {
            ctx.fail("missing");
        }
        f.seconds = readNumber(object["seconds"], 0, MaxFrameSeconds, ctx);
    }
    if (object.contains("keys")) {
        Scope scope(ctx, "keys");
        const Json& list = arrayMember(object, "keys", ctx);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string& name = stringItem(list, i, ctx);
            const std::optional<KeyCode> key = keyCodeFromName(name);
            if (!key) {
                Scope item(ctx, detail::indexName(i));
                ctx.fail(fmt::format("unknown key name \"{}\"", name));
            }
            // A key listed twice sets the same bit, so duplicates are harmless here, as they are
            // for the button set below.
            f.keys.set(static_cast<std::size_t>(*key));
        }
    }
    if (object.contains("axes")) {
        Scope scope(ctx, "axes");
        const Json& map = object["axes"];
        if (!map.is_object()) {
            ctx.fail("expected an object of axis values, got " + detail::jsonKind(map));
        }
        for (auto it = map.begin(); it != map.end(); ++it) {
            Scope entry(ctx, dotted(it.key()));
            if (!InputSettings::isInputName(it.key())) {
                ctx.fail("an axis name is 1 to 64 characters without control characters");
            }
            const auto value = static_cast<float>(readNumber(it.value(), -1, 1, ctx));
            // Zeros are dropped to keep the rule that axes holds only nonzero values. The test
            // follows the cast to float, so a value too small for a float, such as 1e-60, is
            // dropped as well.
            if (value != 0) {
                f.axes[it.key()] = value;
            }
        }
    }
    if (object.contains("buttons")) {
        Scope scope(ctx, "buttons");
        const Json& list = arrayMember(object, "buttons", ctx);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string& name = stringItem(list, i, ctx);
            if (!InputSettings::isInputName(name)) {
                Scope item(ctx, detail::indexName(i));
                ctx.fail("a button name is 1 to 64 characters without control characters");
            }
            f.buttons.insert(name);
        }
    }
    if (object.contains("mouse")) {
        Scope scope(ctx, "mouse");
        readMouse(object["mouse"], f, ctx);
    }
    if (object.contains("touches")) {
        Scope scope(ctx, "touches");
        const Json& list = arrayMember(object, "touches", ctx);
        // Checked before any touch is read, so an oversized list fails at once.
        if (list.size() > MaxTouches) {
            ctx.fail(fmt::format("{} touches; a frame holds at most {}", list.size(), MaxTouches));
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            Scope item(ctx, detail::indexName(i));
            f.touches.push_back(readTouch(list[i], ctx));
            // Compares the touch just added with those before it. With three touches k takes 0 and
            // 1; with one the loop does not run.
            for (std::size_t k = 0; k + 1 < f.touches.size(); ++k) {
                if (f.touches[k].fingerId == f.touches.back().fingerId) {
                    ctx.fail(fmt::format("finger id {} appears twice", f.touches.back().fingerId));
                }
            }
        }
    }
    return f;
}

} // namespace engine
