#pragma once
// What a run left in the player's data folder: the preference store and the analytics files. Read (or
// seeded) only while the game is not running.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class PreferenceStore;
}

namespace systemtest {

class PlayerData {
public:
    explicit PlayerData(std::filesystem::path dir);
    ~PlayerData();

    bool has(const std::string& key) const;
    // The stored int; 0 when missing, as the game reads it.
    int getInt(const std::string& key) const;
    // Stores an int before a run, as an earlier run would have (the level to play, say).
    void setInt(const std::string& key, int value);
    // The event names of "analytics-<service>.jsonl" in order; empty when there is no such file.
    // A line that is not an event object is returned as "<bad line: ...>" so a check shows it.
    std::vector<std::string> events(const std::string& service) const;

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::PreferenceStore> store_;
};

} // namespace systemtest
