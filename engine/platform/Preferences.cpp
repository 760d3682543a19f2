/*
 * Forwards static preference calls to the store registered on the current engine, so game code
 * needs no reference to either. Each call looks the store up afresh and keeps nothing between
 * calls, so it follows whichever engine is current at that moment. When there is no engine or no
 * store, the lookup logs the failure and returns null, and the caller then skips the write or
 * falls back to a default.
 */
#include "engine/platform/Preferences.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

#include <optional>

namespace engine {

namespace {

// `key` is only for the message; operations without one pass none.
PreferenceStore* store(std::string_view operation, std::optional<std::string_view> key = {}) {
    Engine* engine = Engine::currentOrNull();
    // Both a missing engine and an engine without the service end up as null here, so callers have
    // one case to test.
    PreferenceStore* found = engine ? engine->service<PreferenceStore>() : nullptr;
    if (!found) {
        // The key is cut to 200 bytes because keys may be very long and would otherwise flood the
        // log.
        Log::error("preferences: {}({}) ignored: the preference store is not installed", operation,
                   key ? fmt::format("\"{}\"", key->substr(0, 200)) : std::string());
    }
    return found;
}

} // namespace

void Preferences::setInt(std::string_view key, std::int32_t value) {
    if (PreferenceStore* s = store("setInt", key)) {
        s->setInt(key, value);
    }
}

void Preferences::setInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
    if (PreferenceStore* s = store("setInts")) {
        s->setInts(values);
    }
}

void Preferences::setFloat(std::string_view key, float value) {
    if (PreferenceStore* s = store("setFloat", key)) {
        s->setFloat(key, value);
    }
}

void Preferences::setString(std::string_view key, std::string_view value) {
    if (PreferenceStore* s = store("setString", key)) {
        s->setString(key, value);
    }
}

std::int32_t Preferences::getInt(std::string_view key, std::int32_t defaultValue) {
    PreferenceStore* s = store("getInt", key);
    return s ? s->getInt(key, defaultValue) : defaultValue;
}

float Preferences::getFloat(std::string_view key, float defaultValue) {
    PreferenceStore* s = store("getFloat", key);
    return s ? s->getFloat(key, defaultValue) : defaultValue;
}

std::string Preferences::getString(std::string_view key, std::string_view defaultValue) {
    PreferenceStore* s = store("getString", key);
    // The fallback is copied into a new string, so the result does not depend on the caller's view
    // staying alive.
    return s ? s->getString(key, defaultValue) : std::string(defaultValue);
}

bool Preferences::hasKey(std::string_view key) {
    PreferenceStore* s = store("hasKey", key);
    return s && s->hasKey(key);
}

void Preferences::deleteKey(std::string_view key) {
    if (PreferenceStore* s = store("deleteKey", key)) {
        s->deleteKey(key);
    }
}

void Preferences::deleteAll() {
    if (PreferenceStore* s = store("deleteAll")) {
        s->deleteAll();
    }
}

bool Preferences::save() {
    PreferenceStore* s = store("save");
    // Without a store this is false, since nothing can be said to have reached a file.
    return s && s->save();
}

} // namespace engine
