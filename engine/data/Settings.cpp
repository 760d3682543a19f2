/*
 * Loads settings.json into one Settings object and keeps it as an engine service. install goes
 * through load and fromJson, which throw at the first unknown section or malformed application
 * value. Only "application" is decoded here; the other sections are kept as raw JSON, which
 * section() hands out for their modules to read.
 */
#include "engine/data/Settings.h"

#include "engine/core/Engine.h"
#include "engine/data/SceneLoader.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// Sections other modules read; each module checks its own keys.
constexpr std::array<std::string_view, 4> moduleSections = {"input", "audio", "configServers", "sdk"};

// An absent optional key gives an empty string, but a key that is present must hold a string
// whether it is required or not.
std::string readString(const Json& section, const char* key, ReadContext& ctx, bool required) {
    ReadContext::FieldScope scope(ctx, std::string(".") + key);
    if (!section.contains(key)) {
        if (required) {
            ctx.fail("missing");
        }
        return {};
    }
    if (!section[key].is_string()) {
        ctx.fail("expected a string, got " + detail::jsonKind(section[key]));
    }
    return section[key].get<std::string>();
}

} // namespace

bool Settings::isApplicationIdentifier(std::string_view text) {
    // The cast to unsigned char is needed because isalpha is undefined for most negative values,
    // which a plain char can hold.
    if (text.empty() || text.size() > 255 || !std::isalpha(static_cast<unsigned char>(text.front()))) {
        return false;
    }
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') {
            return false;
        }
    }
    return true;
}

Settings Settings::load(const std::filesystem::path& file) {
    return fromJson(SceneLoader::readJsonFile(file), file.string());
}

Settings Settings::fromJson(const Json& document, const std::string& file) {
    Settings settings;
    settings.file_ = file;
    ReadContext ctx;
    ctx.file = file;
    if (!document.is_object()) {
        ctx.fail("the settings are a JSON object of sections");
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        const std::string& name = it.key();
        // Decoded below and not stored in sections_, so section("application") returns the empty
        // object.
        if (name == "application") {
            continue;
        }
        bool known = false;
        for (std::string_view s : moduleSections) {
            known = known || s == name;
        }
        if (!known) {
            ctx.fail("unknown section \"" + name + "\" (application, input, audio, configServers, sdk)");
        }
        if (!it.value().is_object()) {
            ctx.fail("section \"" + name + "\" must be an object");
        }
        settings.sections_[name] = it.value();
    }

    if (!document.contains("application") || !document["application"].is_object()) {
        ctx.fail("needs an \"application\" section (identifier, version)");
    }
    const Json& app = document["application"];
    ReadContext::FieldScope inApplication(ctx, "application");
    for (auto it = app.begin(); it != app.end(); ++it) {
        const std::string& key = it.key();
        if (key != "identifier" && key != "version" && key != "storeAddress" && key != "developerAccount") {
            ReadContext::FieldScope scope(ctx, "." + key);
            ctx.fail("unknown key (identifier, version, storeAddress, developerAccount)");
        }
    }
    ApplicationSettings& a = settings.application_;
    a.identifier = readString(app, "identifier", ctx, true);
    if (!isApplicationIdentifier(a.identifier)) {
        // readString's own scope ended when it returned, so the key has to be named again for this
        // error.
        ReadContext::FieldScope scope(ctx, ".identifier");
        ctx.fail("\"" + a.identifier + "\" is not an application identifier (letters, digits, '.' and '_')");
    }
    a.version = readString(app, "version", ctx, true);
    // Read only when present, so that the default from ApplicationSettings stays; an optional
    // readString would overwrite it with an empty string.
    if (app.contains("storeAddress")) {
        a.storeAddress = readString(app, "storeAddress", ctx, true);
    }
    a.developerAccount = readString(app, "developerAccount", ctx, false);
    return settings;
}

Settings& Settings::install(Engine& engine, const std::filesystem::path& contentDir) {
    // Later calls return the first result and ignore contentDir. If load() throws, setService is
    // not reached and nothing is registered.
    if (Settings* existing = engine.service<Settings>()) {
        return *existing;
    }
    return engine.setService(std::make_unique<Settings>(load(contentDir / "settings.json")));
}

const Json& Settings::section(std::string_view name) const {
    // Static, so that the returned reference stays valid when the section is missing; a found
    // section belongs to this Settings object.
    static const Json empty = Json::object();
    auto it = sections_.find(std::string(name));
    return it == sections_.end() ? empty : *it;
}

} // namespace engine
