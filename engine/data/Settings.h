#pragma once
// The application's settings, read once from <content>/settings.json: the one place for the
// application identifier and version, store addresses, key bindings and, later, server addresses.
// Each section belongs to one module, which reads it strictly; unknown sections are errors.

#include "engine/core/Serialization.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Engine;

struct ApplicationSettings {
    // A valid application identifier: letters, digits, '.' and '_' ("com.k9patrol.game").
    std::string identifier;
    std::string version;
    // Prefix of store addresses; a store page is this + "details?id=" + identifier.
    std::string storeAddress = "market://";
    // The developer account whose page lists the maker's other applications.
    std::string developerAccount;
};

class Settings {
public:
    // Throws LoadError naming the file and the key for anything malformed or unknown.
    static Settings load(const std::filesystem::path& file);
    static Settings fromJson(const Json& document, const std::string& file);
    // Loads <contentDir>/settings.json and makes it the engine's settings service.
    static Settings& install(Engine& engine, const std::filesystem::path& contentDir);

    const ApplicationSettings& application() const { return application_; }
    // A module's own section (an empty object when the file has none).
    const Json& section(std::string_view name) const;
    const std::string& file() const { return file_; }

    // Application identifiers: letters, digits, '.' and '_', starting with a letter, at most 255.
    static bool isApplicationIdentifier(std::string_view text);

private:
    std::string file_;
    ApplicationSettings application_;
    Json sections_ = Json::object();
};

} // namespace engine
