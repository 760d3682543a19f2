#pragma once
// The player's own settings, kept in options.json in the player's data folder (beside the progress
// store): master, music and effects volume, vsync, a frame-rate cap, and the key and pad bindings the
// controls page changed. Fullscreen is the window's own choice and is remembered by the window.
//
//   {"audio": {"master": 80, "music": 60, "effects": 100},
//    "display": {"vsync": true, "frameRateCap": 60},
//    "input": {"axes": {...}, "buttons": {...}}}       the form of data/settings.json's "input"
//
// One per engine (a service, made on first use). A file that cannot be read or holds wrong values is
// reported with its name and the key, and the defaults apply instead; nothing is ever half-applied.

#include "engine/core/Serialization.h"
#include "engine/input/InputSettings.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

class PlayerSettings {
public:
    static constexpr const char* FileName = "options.json";
    // Volumes are whole percents 0..100; 0 is silence.
    static constexpr int VolumeStep = 10;
    // The caps the settings screen offers; 0 is "as fast as the display shows".
    static constexpr std::array<int, 5> FrameRateCaps = {0, 30, 60, 120, 144};

    struct Values {
        int master = 100;
        int music = 100;
        int effects = 100;
        bool vsync = true;
        int frameRateCap = 0;
        bool operator==(const Values&) const = default;
    };

    // `file` empty: nothing is read or written (tests). `defaults` are the bindings of data/settings.json.
    PlayerSettings(std::filesystem::path file, engine::InputSettings defaults);

    // The engine's settings, made on first use from its player data folder and input service.
    static PlayerSettings& of(engine::Engine& engine);
    // The running engine's; null when none runs.
    static PlayerSettings* current();

    const Values& values() const { return values_; }
    void setValues(const Values& v);
    void setMaster(int percent) { auto v = values_; v.master = percent; setValues(v); }
    void setMusic(int percent) { auto v = values_; v.music = percent; setValues(v); }
    void setEffects(int percent) { auto v = values_; v.effects = percent; setValues(v); }
    void setVsync(bool on) { auto v = values_; v.vsync = on; setValues(v); }
    void setFrameRateCap(int fps) { auto v = values_; v.frameRateCap = fps; setValues(v); }
    // The next cap in FrameRateCaps after the current one (wrapping).
    int nextFrameRateCap() const;

    // The attenuation a volume percent means, in dB: 0 at 100 %, -80 (silence) at 0 %.
    static float decibels(int percent);
    float masterDecibels() const { return decibels(values_.master); }
    float musicDecibels() const { return decibels(values_.music); }
    float effectsDecibels() const { return decibels(values_.effects); }

    const engine::InputSettings& bindings() const { return bindings_; }
    const engine::InputSettings& defaultBindings() const { return defaults_; }
    // Replaces the bindings, saves, and hands them to the input service when there is one.
    void setBindings(engine::InputSettings bindings);
    // Volumes, display and bindings back to the shipped defaults (and saved).
    void resetToDefaults();

    // Two controls that share a key or a pad button the defaults do not have them share (the defaults'
    // own overlaps, such as the menu's arrows and the walk arrows, are by design).
    struct Conflict {
        std::string source; // "Key Space", "Pad A"
        std::string first;  // a control, such as "Jump" or "Horizontal-"
        std::string second;
    };
    std::vector<Conflict> conflicts() const;

    // Writes the file (made with its folder when missing). The error text on failure; empty on success.
    std::string save() const;
    const std::filesystem::path& file() const { return file_; }
    // The problem met when the file was read; empty when it was fine or absent.
    const std::string& loadProblem() const { return loadProblem_; }

    // Reads a document strictly; throws LoadError naming `file` and the key.
    static void fromJson(const engine::Json& document, const std::string& file, Values& values,
                         engine::InputSettings& bindings);
    engine::Json toJson() const;

private:
    void load();
    void applyBindings() const;

    std::filesystem::path file_;
    engine::InputSettings defaults_;
    engine::InputSettings bindings_;
    Values values_;
    std::string loadProblem_;
};

} // namespace game
