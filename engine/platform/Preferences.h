#pragma once
// The game's view of the preference store on the current engine (see PreferenceStore for types,
// limits and durability). Without an installed store, setters are dropped and getters return the
// default, each with a logged error.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Preferences {
public:
    static void setInt(std::string_view key, std::int32_t value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
    // All of them or none reach the file, in one transaction.
    static void setInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);
    // The default when the key is missing or holds another type.
    static std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    // Every change is written at once; this retries failed writes. True when all is in the file.
    static bool save();
};

} // namespace engine
