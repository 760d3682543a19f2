#pragma once
// Input test helpers shared by the input and replay tests: the shipped bindings and a probe that reads
// "Jump" as game code does.

#include "engine/core/Component.h"
#include "engine/data/Settings.h"
#include "engine/input/Input.h"
#include "engine/input/InputSettings.h"

#include <filesystem>
#include <vector>

namespace k9test {

// The bindings players get: the shipped settings file.
inline engine::InputSettings shippedBindings() {
    const engine::Settings s = engine::Settings::load(std::filesystem::path(K9_CONTENT_DIR) / "settings.json");
    return engine::InputSettings::fromJson(s.section("input"), s.file());
}

// What one probe saw of "Jump" in one phase of one frame.
struct Seen {
    bool held = false;
    bool down = false;
    bool up = false;
    bool operator==(const Seen&) const = default;
};

// Reads "Jump" in every fixed step and in update, as game code does.
class JumpProbe : public engine::Component {
public:
    std::vector<Seen> fixed;
    std::vector<Seen> updates;

protected:
    void fixedUpdate() override { fixed.push_back(read()); }
    void update() override { updates.push_back(read()); }

private:
    static Seen read() {
        return {engine::Input::getButton("Jump"), engine::Input::getButtonDown("Jump"), engine::Input::getButtonUp("Jump")};
    }
};

} // namespace k9test
