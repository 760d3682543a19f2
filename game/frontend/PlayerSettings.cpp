/*
 * Reads, checks, changes and writes the player's options, and passes the key and pad bindings to
 * the input service. Loading fills local copies through the strict fromJson and commits them only
 * when the whole document passed. Changes go the other way: a setter updates the members, bindings
 * are applied to the input service, and save writes everything toJson produces. The shipped
 * bindings are kept beside the current ones, as the base for loading, the target of a reset and
 * the yardstick for conflicts.
 */
#include "game/frontend/PlayerSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

namespace game {

namespace {

using engine::Json;
using engine::LoadError;

// Always throws, so code after a failed check can rely on the value being good.
[[noreturn]] void fail(const std::string& file, const std::string& key, const std::string& what) {
    throw LoadError(fmt::format("{}: field \"{}\": {}", file, key, what));
}

// A missing key yields the fallback; a present but wrong one throws. The range is tested as long
// long before narrowing to int, so 4294967346 is refused instead of wrapping to 50. A fractional
// form such as 80.0 is refused too.
int readPercent(const Json& section, const char* key, int fallback, const std::string& file, const char* path) {
    if (!section.contains(key)) {
        return fallback;
    }
    const Json& v = section[key];
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 100) {
        fail(file, fmt::format("{}.{}", path, key), "expected a whole percent 0..100, got " + v.dump());
    }
    return v.get<int>();
}

// Turns a misspelt key into an error instead of silently ignoring it. An empty path means the top
// level, where the key is reported without a leading dot.
void requireOnly(const Json& object, std::initializer_list<std::string_view> keys, const std::string& file,
                 const std::string& path) {
    if (!object.is_object()) {
        fail(file, path, "expected an object, got " + object.dump());
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
            std::string list;
            for (std::string_view k : keys) {
                list += list.empty() ? "" : ", ";
                list += k;
            }
            fail(file, path.empty() ? it.key() : path + "." + it.key(), "unknown key (expected " + list + ")");
        }
    }
}

template <class T>
Json names(const std::vector<T>& values) {
    // Starting from an array makes an empty list come out as [] and not as null.
    Json out = Json::array();
    for (const T& v : values) {
        out.push_back(std::string(engine::toString(v)));
    }
    return out;
}

// Every (source, control) pair of a set of bindings: "Key Space" -> {"Jump"}.
std::map<std::string, std::set<std::string>> sourcesOf(const engine::InputSettings& s) {
    // Axis directions get a suffix, so W on the positive side of Vertical is stored as "Key W" ->
    // {"Vertical+"}. The inner set drops repeats and keeps controls sorted, which conflicts()
    // relies on. Stick and trigger axes (padAxes) are not entered, so sharing one is not reported
    // as a conflict.
    std::map<std::string, std::set<std::string>> out;
    auto add = [&out](const std::string& source, const std::string& control) { out[source].insert(control); };
    for (const auto& [name, b] : s.axes) {
        for (auto k : b.negativeKeys) {
            add("Key " + std::string(engine::toString(k)), name + "-");
        }
        for (auto k : b.positiveKeys) {
            add("Key " + std::string(engine::toString(k)), name + "+");
        }
        for (auto p : b.negativePad) {
            add("Pad " + std::string(engine::toString(p)), name + "-");
        }
        for (auto p : b.positivePad) {
            add("Pad " + std::string(engine::toString(p)), name + "+");
        }
    }
    for (const auto& [name, b] : s.buttons) {
        for (auto k : b.keys) {
            add("Key " + std::string(engine::toString(k)), name);
        }
        for (auto p : b.pad) {
            add("Pad " + std::string(engine::toString(p)), name);
        }
    }
    return out;
}

} // namespace

// bindings_ is copied from defaults_, which works because defaults_ is declared before it. Without
// a usable file the shipped bindings are therefore already in place.
PlayerSettings::PlayerSettings(std::filesystem::path file, engine::InputSettings defaults)
    : file_(std::move(file)), defaults_(std::move(defaults)), bindings_(defaults_) {
    if (!file_.empty()) {
        load();
    }
}

PlayerSettings& PlayerSettings::of(engine::Engine& engine) {
    if (PlayerSettings* s = engine.service<PlayerSettings>()) {
        return *s;
    }
    // The input service's settings are taken as defaults before applyBindings overwrites them. In
    // the reverse order the player's own changes would pass for the shipped bindings.
    const auto* input = engine.service<engine::InputSystem>();
    auto made = std::make_unique<PlayerSettings>(engine.config().userDataDir / FileName,
                                                 input ? input->settings() : engine::InputSettings::builtIn());
    PlayerSettings& s = engine.setService(std::move(made));
    s.applyBindings();
    return s;
}

PlayerSettings* PlayerSettings::current() {
    engine::Engine* e = engine::Engine::currentOrNull();
    return e ? &of(*e) : nullptr;
}

void PlayerSettings::load() {
    std::error_code ec;
    // With the error code overload, a path that cannot be examined counts as absent instead of
    // throwing.
    if (!std::filesystem::exists(file_, ec)) {
        return;
    }
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    // Locals take the parsed values, so a throw halfway through fromJson leaves the members at
    // their defaults.
    Values values;
    engine::InputSettings bindings = defaults_;
    try {
        if (!in) {
            throw LoadError(file_.string() + ": cannot be read");
        }
        // The false argument makes a syntax error return a discarded value instead of throwing, so
        // LoadError is the one type to catch here. An empty file ends up here as well.
        const Json doc = Json::parse(text.str(), nullptr, false);
        if (doc.is_discarded()) {
            throw LoadError(file_.string() + ": not a JSON document");
        }
        fromJson(doc, file_.string(), values, bindings);
    } catch (const LoadError& e) {
        loadProblem_ = e.what();
        engine::Log::warning("settings: {}; the defaults apply until the settings are changed", e.what());
        return;
    }
    values_ = values;
    bindings_ = std::move(bindings);
}

// values and bindings are both input and output: what the document leaves out keeps the value the
// caller passed in. After a throw they may be partly overwritten, so callers should pass copies.
void PlayerSettings::fromJson(const Json& doc, const std::string& file, Values& values,
                              engine::InputSettings& bindings) {
    requireOnly(doc, {"audio", "display", "input"}, file, "");
    if (doc.contains("audio")) {
        const Json& a = doc["audio"];
        requireOnly(a, {"master", "music", "effects"}, file, "audio");
        values.master = readPercent(a, "master", values.master, file, "audio");
        values.music = readPercent(a, "music", values.music, file, "audio");
        values.effects = readPercent(a, "effects", values.effects, file, "audio");
    }
    if (doc.contains("display")) {
        const Json& d = doc["display"];
        requireOnly(d, {"vsync", "frameRateCap"}, file, "display");
        if (d.contains("vsync")) {
            if (!d["vsync"].is_boolean()) {
                fail(file, "display.vsync", "expected true or false, got " + d["vsync"].dump());
            }
            values.vsync = d["vsync"].get<bool>();
        }
        if (d.contains("frameRateCap")) {
            const Json& cap = d["frameRateCap"];
            // Compared as long long before the narrowing below, so a huge number cannot wrap into
            // a permitted cap.
            if (!cap.is_number_integer() ||
                std::find(FrameRateCaps.begin(), FrameRateCaps.end(), cap.get<long long>()) == FrameRateCaps.end()) {
                fail(file, "display.frameRateCap", "expected one of 0 (none), 30, 60, 120, 144, got " + cap.dump());
            }
            values.frameRateCap = cap.get<int>();
        }
    }
    if (doc.contains("input")) {
        // Only the names the file holds replace the shipped bindings; names the game added since stay.
        const engine::InputSettings read = engine::InputSettings::fromJson(doc["input"], file);
        const Json& section = doc["input"];
        for (const auto& [name, binding] : read.axes) {
            if (section.contains("axes") && section["axes"].contains(name)) {
                bindings.axes[name] = binding;
            }
        }
        for (const auto& [name, binding] : read.buttons) {
            if (section.contains("buttons") && section["buttons"].contains(name)) {
                bindings.buttons[name] = binding;
            }
        }
    }
}

// Writes all bindings, not just changed ones. Since the file wins over the defaults on loading, a
// name saved once keeps its binding even if the shipped one changes later.
Json PlayerSettings::toJson() const {
    Json doc = Json::object();
    doc["audio"] = {{"master", values_.master}, {"music", values_.music}, {"effects", values_.effects}};
    doc["display"] = {{"vsync", values_.vsync}, {"frameRateCap", values_.frameRateCap}};
    Json axes = Json::object();
    for (const auto& [name, b] : bindings_.axes) {
        axes[name] = {{"negative", names(b.negativeKeys)}, {"positive", names(b.positiveKeys)},
                      {"padNegative", names(b.negativePad)}, {"padPositive", names(b.positivePad)},
                      {"padAxes", names(b.padAxes)},       {"deadZone", b.deadZone},
                      {"sensitivity", b.sensitivity},      {"gravity", b.gravity},
                      {"snap", b.snap}};
    }
    Json buttons = Json::object();
    for (const auto& [name, b] : bindings_.buttons) {
        buttons[name] = {{"keys", names(b.keys)}, {"pad", names(b.pad)}};
    }
    doc["input"] = {{"axes", axes}, {"buttons", buttons}};
    return doc;
}

std::string PlayerSettings::save() const {
    // Without a file there is nothing to do, which counts as success.
    if (file_.empty()) {
        return {};
    }
    std::error_code ec;
    // A failure here is not reported on its own; opening the part file then fails and gives the
    // message.
    std::filesystem::create_directories(file_.parent_path(), ec);
    // Written beside and moved over, so a crash mid-write never leaves half a file.
    const std::filesystem::path part = file_.string() + ".part";
    {
        // The inner block closes the stream before the rename, since some platforms refuse to move
        // an open file.
        std::ofstream out(part, std::ios::trunc);
        out << toJson().dump(2) << "\n";
        if (!out) {
            const std::string why = fmt::format("settings: {} cannot be written", part.string());
            engine::Log::error("{}", why);
            return why;
        }
    }
    std::filesystem::rename(part, file_, ec);
    if (ec) {
        const std::string why = fmt::format("settings: {} cannot be replaced: {}", file_.string(), ec.message());
        engine::Log::error("{}", why);
        return why;
    }
    return {};
}

// Out-of-range input is corrected, not refused: a volume of 105 becomes 100 and an unlisted cap
// becomes 0. The comparison comes after that, so sending 105 while 100 is stored writes no file. A
// failed save is only logged, and the new values stay in memory.
void PlayerSettings::setValues(const Values& v) {
    Values next = v;
    next.master = std::clamp(next.master, 0, 100);
    next.music = std::clamp(next.music, 0, 100);
    next.effects = std::clamp(next.effects, 0, 100);
    if (std::find(FrameRateCaps.begin(), FrameRateCaps.end(), next.frameRateCap) == FrameRateCaps.end()) {
        next.frameRateCap = 0;
    }
    if (next == values_) {
        return;
    }
    values_ = next;
    save();
}

int PlayerSettings::nextFrameRateCap() const {
    auto it = std::find(FrameRateCaps.begin(), FrameRateCaps.end(), values_.frameRateCap);
    // The increment runs only when the current cap was found. The cycle is 0, 30, 60, 120, 144 and
    // back to 0.
    if (it == FrameRateCaps.end() || ++it == FrameRateCaps.end()) {
        return FrameRateCaps.front();
    }
    return *it;
}

float PlayerSettings::decibels(int percent) {
    if (percent <= 0) {
        return -80.0f;
    }
    // Loudness, not amplitude, should feel linear along the slider: 20 log10 of the square.
    const float fraction = static_cast<float>(std::min(percent, 100)) / 100.0f;
    // 100 % gives 0 dB, 50 % about -12 dB, 10 % gives -40 dB and 1 % reaches the -80 dB floor.
    // Zero is handled above because its logarithm is minus infinity.
    return std::max(-80.0f, 40.0f * std::log10(fraction));
}

void PlayerSettings::setBindings(engine::InputSettings bindings) {
    // Stored first, because both applyBindings and save read the member.
    bindings_ = std::move(bindings);
    applyBindings();
    save();
}

void PlayerSettings::resetToDefaults() {
    // The members are set directly instead of through setValues and setBindings, so the file is
    // written once for the whole reset.
    values_ = Values{};
    bindings_ = defaults_;
    applyBindings();
    save();
}

// Does nothing without a running engine or input service; the bindings are still kept and saved.
void PlayerSettings::applyBindings() const {
    if (engine::Engine* e = engine::Engine::currentOrNull()) {
        if (auto* input = e->service<engine::InputSystem>()) {
            input->setSettings(bindings_);
        }
    }
}

// Sorted sets give each pair in one order, so a pair from the defaults matches the same pair here.
// The source is not part of the designed pair: if the defaults let two controls share one key,
// sharing a different key is accepted too. Three controls on one new key yield three conflicts.
std::vector<PlayerSettings::Conflict> PlayerSettings::conflicts() const {
    // Pairs of controls that the shipped bindings have share some key or button.
    std::set<std::pair<std::string, std::string>> designed;
    for (const auto& [source, controls] : sourcesOf(defaults_)) {
        for (auto a = controls.begin(); a != controls.end(); ++a) {
            for (auto b = std::next(a); b != controls.end(); ++b) {
                designed.insert({*a, *b});
            }
        }
    }
    std::vector<Conflict> out;
    for (const auto& [source, controls] : sourcesOf(bindings_)) {
        for (auto a = controls.begin(); a != controls.end(); ++a) {
            for (auto b = std::next(a); b != controls.end(); ++b) {
                if (!designed.count({*a, *b})) {
                    out.push_back({source, *a, *b});
                }
            }
        }
    }
    return out;
}

} // namespace game
