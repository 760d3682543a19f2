#pragma once
// The input service: named axes and buttons, keys, pads, mouse and touch, sampled once per frame at
// frame start so that every reader in a frame (fixed steps included) sees the same state, and a
// press or release is visible for exactly one frame. Game code reads it through engine::Input.
//
// Sources, combined per name:
//   - keys and pad buttons bound in data/settings.json ("input"); for axes they move the value toward
//     -1/+1 at the binding's sensitivity and back to 0 at its gravity (unscaled time);
//   - analog pad axes (left stick by default), through the binding's dead zone;
//   - the on-screen controls, written with setVirtualAxis / setVirtualButton.
// An axis reads the value with the largest magnitude among its sources; a button is held while any
// source holds it. A press and release that both fall between two samples still count: the button
// reads held for one frame, released the next.
//
// Events come from SDL (handleSdlEvent, or polled by the service itself, see Options) or through the
// feed functions below; feeds take effect at the next sample. While a recording or a script plays
// (play), its frames replace live input; once it ends input stays neutral.

#include "engine/input/GamePad.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputSettings.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

#include <array>
#include <bitset>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace engine {

class Engine;
class InputRecorder;
class SdlInput;

class InputSystem {
public:
    enum class SdlMode {
        // No SDL: events arrive only through the feed functions (tests, bots).
        Off,
        // SDL's game-controller subsystem is started for pads; another module polls the SDL events and
        // passes them to handleSdlEvent before the frame starts.
        Forwarded,
        // The service starts SDL's game-controller and events subsystems itself and polls them at frame
        // start. Works without a display.
        Polled,
    };
    struct Options {
        SdlMode sdl = SdlMode::Off;
        // Screen size in pixels (1..100000) until a window reports its own; touch positions scale by it.
        int screenWidth = 1280;
        int screenHeight = 720;
    };

    explicit InputSystem(InputSettings settings, Options options);
    explicit InputSystem(InputSettings settings = InputSettings::builtIn());
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Makes an InputSystem the engine's service and samples it at every frame start. The bindings are
    // the "input" section of the engine's Settings service when it is installed; without one only the
    // game's names are known, bound to nothing. Throws LoadError for a malformed section.
    static InputSystem& install(Engine& engine, Options options);
    static InputSystem& install(Engine& engine);
    // The same with bindings given in code (tests, tools).
    static InputSystem& install(Engine& engine, InputSettings settings, Options options);

    // Reading: the state sampled at the start of the current frame -------------------------------
    // An unknown name logs an error (once per name) and reads 0 / false.
    float getAxis(std::string_view name);
    bool getButton(std::string_view name);
    bool getButtonDown(std::string_view name);
    bool getButtonUp(std::string_view name);
    bool getKey(KeyCode key) const { return current_.key(key); }
    bool getKeyDown(KeyCode key) const { return current_.key(key) && !previous_.key(key); }
    bool getKeyUp(KeyCode key) const { return !current_.key(key) && previous_.key(key); }
    bool anyKey() const { return current_.keys.any() || current_.mouseButtons != 0; }
    bool anyKeyDown() const;
    // Pixels from the bottom-left corner of the screen.
    Vector2 mousePosition() const { return current_.mousePosition; }
    // 0 left, 1 right, 2 middle, 3 and 4 side buttons; others read false.
    bool getMouseButton(int button) const { return current_.mouseButton(button); }
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    const std::vector<Touch>& touches() const { return current_.touches; }
    const InputFrame& frame() const { return current_; }
    const InputFrame& previousFrame() const { return previous_; }
    bool hasAxis(std::string_view name) const;
    bool hasButton(std::string_view name) const;
    const InputSettings& settings() const { return settings_; }
    // New bindings from the next sample on (the player rebinding a control); key-driven axes restart
    // from 0 so nothing stays pushed by a key that no longer drives it.
    void setSettings(InputSettings settings);
    // Pad buttons held (or pressed and released since the last sample) on any pad, live: what a
    // "press a button" prompt listens to.
    std::bitset<PadButtonCount> padButtonsHeld() const;

    // Live sources -------------------------------------------------------------------------------
    void keyEvent(KeyCode key, bool down);
    // Pads are told apart by `pad` (SDL's instance id for real pads); events of a pad not yet
    // announced connect it.
    void padConnected(int pad, std::string name = {});
    // Its buttons read released and its axes 0 from the next sample.
    void padDisconnected(int pad);
    // Sticks -1..1 (+y up), triggers 0..1; values outside are clamped, NaN reads 0.
    void padAxisEvent(int pad, PadAxis axis, float value);
    void padButtonEvent(int pad, PadButton button, bool down);
    std::size_t padCount() const { return pads_.size(); }
    // The connected pads' names, in the order of their ids.
    std::vector<std::string> padNames() const;
    // Pad mappings from a file in SDL's controller database format, for pads SDL does not know. Logs
    // how many; false (with a warning naming the file) when it cannot be read. Nothing happens without SDL.
    bool addPadMappings(const std::filesystem::path& file);
    // Where install() looks for the shipped mappings, below the content folder.
    static constexpr const char* PadMappingsFile = "input/gamecontrollerdb.txt";
    // Pixels from the bottom-left corner.
    void mouseMoved(Vector2 position);
    void mouseButtonEvent(int button, bool down);
    // `finger` is any number that identifies the finger while it is down; positions in pixels from the
    // bottom-left corner. At most InputFrame::MaxTouches fingers are followed.
    void touchDown(std::int64_t finger, Vector2 position);
    void touchMoved(std::int64_t finger, Vector2 position);
    void touchUp(std::int64_t finger, Vector2 position);
    // The on-screen controls. The value (clamped to -1..1) holds until set again; the name becomes
    // known if it was not. Applied at the next sample.
    void setVirtualAxis(std::string_view name, float value);
    void setVirtualButton(std::string_view name, bool down);
    // Makes a name known (reading 0 / false) before any source drives it, e.g. when an on-screen
    // control of a scene is created.
    void declareAxis(std::string_view name);
    void declareButton(std::string_view name);
    // Everything held is released and touches are cancelled (the window lost focus).
    void releaseAll();
    // A short rumble on the pads that support it (the device's vibration); false when none did.
    bool rumble(float seconds);
    void setScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // Pointer changes for the UI, derived from each sampled frame (so a replay drives the UI exactly as
    // the recorded run did): the left mouse button as pointer -1, touches by finger id. Positions in
    // pixels from the top-left corner, +y down. Called at the end of every sample, moves first, then
    // presses, then releases.
    struct PointerSink {
        std::function<void(int pointer, float x, float y)> down;
        std::function<void(int pointer, float x, float y)> move;
        std::function<void(int pointer, float x, float y)> up;
    };
    void setPointerSink(PointerSink sink) { pointerSink_ = std::move(sink); }
    static constexpr int MousePointer = -1;

    // Translates one SDL event (keys, pad hot-plug, axes and buttons, mouse, touch, window size and
    // focus); false when it is not an input event.
    bool handleSdlEvent(const SDL_Event& event);

    // Frames -------------------------------------------------------------------------------------
    // Takes the state for the frame that starts now; `unscaledSeconds` (>= 0) is how long the previous
    // one lasted, for the key-driven axes. Runs at frame start once installed.
    void sample(double unscaledSeconds);
    // What to pass to Engine::step for the next frame: the recorded duration while a recording plays,
    // `liveSeconds` otherwise. The value is also what a recording writes for that frame.
    double frameDuration(double liveSeconds);
    // From the next sample on, these frames replace live input, one per frame; afterwards input stays
    // neutral.
    void play(std::vector<InputFrame> frames);
    bool playing() const { return playback_.has_value(); }
    // Frames of the playback not played yet (0 when none plays).
    std::size_t framesLeft() const;
    // Every sampled frame is written to the recorder until stopRecording or the engine shuts down.
    void startRecording(std::unique_ptr<InputRecorder> recorder);
    void stopRecording();
    InputRecorder* recorder() { return recorder_.get(); }

private:
    struct Pad {
        std::string name;
        std::array<float, PadAxisCount> axes{};
        std::bitset<PadButtonCount> held;
        std::bitset<PadButtonCount> pressed;
    };
    struct LiveButton {
        bool held = false;
        bool pressed = false;
    };
    struct LiveTouch {
        std::int64_t finger = 0;
        int id = 0;
        Vector2 position;
        bool reported = false;
        bool moved = false;
        bool ended = false;
        bool canceled = false;
        // Its end was shown; it goes at the end of the sample.
        bool finished = false;
    };

    InputFrame sampleLive(double seconds, float dt);
    void sendPointers();
    float keyAxis(const std::string& name, const AxisBinding& b, const InputFrame& f,
                  const std::map<int, std::bitset<PadButtonCount>>& padButtons, float dt);
    void reportUnknown(std::set<std::string, std::less<>>& reported, std::string_view kind,
                       std::string_view name);
    LiveTouch* findTouch(std::int64_t finger);

    InputSettings settings_;
    int screenWidth_;
    int screenHeight_;
    std::unique_ptr<SdlInput> sdl_;

    InputFrame current_;
    InputFrame previous_;

    std::bitset<KeyCodeCount> keysHeld_;
    std::bitset<KeyCodeCount> keysPressed_;
    std::map<int, Pad> pads_;
    Vector2 mouse_;
    std::uint8_t mouseHeld_ = 0;
    std::uint8_t mousePressed_ = 0;
    std::vector<LiveTouch> touches_;
    std::map<std::string, float, std::less<>> virtualAxes_;
    std::map<std::string, LiveButton, std::less<>> virtualButtons_;
    std::set<std::string, std::less<>> declaredAxes_;
    std::set<std::string, std::less<>> declaredButtons_;
    // Current value of each key-driven axis, moving toward its keys' target.
    std::map<std::string, float, std::less<>> keyAxes_;

    struct Playback {
        std::vector<InputFrame> frames;
        std::size_t next = 0;
        bool endReported = false;
    };
    std::optional<Playback> playback_;
    std::optional<double> pendingSeconds_;
    std::unique_ptr<InputRecorder> recorder_;
    PointerSink pointerSink_;

    std::set<std::string, std::less<>> reportedAxes_;
    std::set<std::string, std::less<>> reportedButtons_;
};

} // namespace engine
