/*
 * Answers questions about one data folder: the preference calls go through an engine store opened
 * on a file there, while the analytics files are read anew on every call.
 */
#include "tests/system/PlayerData.h"

#include "engine/platform/PreferenceStore.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace systemtest {

PlayerData::PlayerData(std::filesystem::path dir)
    : dir_(std::move(dir)),
      store_(std::make_unique<engine::PreferenceStore>(dir_ / engine::PreferenceStore::fileName)) {}

// Defined here because the header only forward-declares the store, and unique_ptr needs the
// complete type to delete it.
PlayerData::~PlayerData() = default;

bool PlayerData::has(const std::string& key) const {
    return store_->hasKey(key);
}

int PlayerData::getInt(const std::string& key) const {
    return store_->getInt(key);
}

void PlayerData::setInt(const std::string& key, int value) {
    store_->setInt(key, value);
}

std::vector<std::string> PlayerData::events(const std::string& service) const {
    std::vector<std::string> names;
    std::ifstream in(dir_ / ("analytics-" + service + ".jsonl"));
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, broken JSON gives a discarded value; is_object() is then false and
        // the later tests are skipped.
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object() && event.value("service", "") == service && event.contains("event") &&
            event["event"].is_string()) {
            names.push_back(event["event"].get<std::string>());
        } else {
            names.push_back("<bad line: " + line + ">");
        }
    }
    return names;
}

} // namespace systemtest
