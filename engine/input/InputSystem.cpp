/*
 * Gathers key, mouse, pad, touch and virtual input between frames and turns it into one InputFrame
 * per frame. The event methods only change live state, which `sample` folds into a new frame,
 * unless a playback supplies the frame instead. The frame before is kept, so presses and releases
 * come from comparing the two, and the axis and button queries read these frames, not the live
 * state. After the swap the new frame goes to the recorder, if there is one, and pointer changes
 * go to the sink. `frameDuration` belongs before `sample` in a frame, since it sets the duration
 * that a live frame stores.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Settings.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/SdlInput.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Lands exactly on the target once it is within one step, so a value neither overshoots nor swings
// around it. From 0.95 toward 1 with a step of 0.1 the result is 1, not 1.05.
float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

// Below the dead zone a stick reads 0; the rest of its travel is stretched back to 0..1.
float applyDeadZone(float v, float deadZone) {
    // With a dead zone of 0.2 a reading of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5,
    // so the value grows from 0 at the edge without a jump. The dead zone must stay below 1, or
    // the divisor reaches 0.
    const float magnitude = std::fabs(v);
    if (magnitude <= deadZone) {
        return 0;
    }
    const float scaled = std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone));
    return v < 0 ? -scaled : scaled;
}

// NaN needs its own case because std::clamp would hand it back; infinities end up at -1 or 1.
float sanitize(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

template <class Map>
std::string nameList(const Map& bound, const std::set<std::string, std::less<>>& declared) {
    // The set sorts the names and drops those found in both places. Its views point into the keys
    // of the two arguments, which outlive this call.
    std::set<std::string_view> names;
    for (const auto& entry : bound) {
        names.insert(entry.first);
    }
    names.insert(declared.begin(), declared.end());
    std::string out;
    for (std::string_view n : names) {
        out += out.empty() ? "" : ", ";
        out += n;
    }
    return out;
}

} // namespace

InputSystem::InputSystem(InputSettings settings) : InputSystem(std::move(settings), Options{}) {}

InputSystem::InputSystem(InputSettings settings, Options options)
    : settings_(std::move(settings)), screenWidth_(1280), screenHeight_(720),
      sdl_(std::make_unique<SdlInput>(options.sdl)) {
    // The 1280 x 720 set above stays in force when the options hold a size that `setScreenSize`
    // refuses.
    setScreenSize(options.screenWidth, options.screenHeight);
}

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::install(Engine& engine) {
    return install(engine, Options{});
}

InputSystem& InputSystem::install(Engine& engine, Options options) {
    // A second install returns the first instance and ignores the new options.
    if (InputSystem* existing = engine.service<InputSystem>()) {
        return *existing;
    }
    InputSettings settings = InputSettings::builtIn();
    if (const Settings* s = engine.service<Settings>()) {
        settings = InputSettings::fromJson(s->section("input"), s->file());
    }
    return install(engine, std::move(settings), options);
}

InputSystem& InputSystem::install(Engine& engine, InputSettings settings, Options options) {
    // Checked again because this overload can also be called directly.
    if (InputSystem* existing = engine.service<InputSystem>()) {
        return *existing;
    }
    InputSystem& input = engine.setService(std::make_unique<InputSystem>(std::move(settings), options));
    // Mappings for pads SDL's own table lacks, before any pad is opened.
    if (input.sdl_->started()) {
        std::error_code ec;
        // The overload with an error code treats a file that is missing or cannot be examined as
        // absent and does not throw.
        const std::filesystem::path mappings = engine.config().contentDir / PadMappingsFile;
        if (std::filesystem::is_regular_file(mappings, ec)) {
            input.addPadMappings(mappings);
        }
    }
    // Polling comes before sampling so that what it feeds in counts in this frame and not the
    // next. Both callbacks hold the input system by reference, so it has to live as long as they
    // can run.
    engine.addSystem(SystemPhase::FrameStart, SystemRank::Input, "input", [&input, &engine] {
        input.sdl_->poll(input, engine);
        input.sample(engine.clock().unscaledDeltaTime());
    });
    engine.addSystem(SystemPhase::Quit, SystemRank::InputRecording, "input",
                     [&input] { input.stopRecording(); });
    return input;
}

// Reading ------------------------------------------------------------------------------------------

float InputSystem::getAxis(std::string_view name) {
    // A live frame leaves out axes that rest at 0, so a missing entry is normal for a known name,
    // and only a name known nowhere is reported.
    if (const auto it = current_.axes.find(name); it != current_.axes.end()) {
        return it->second;
    }
    if (!hasAxis(name)) {
        reportUnknown(reportedAxes_, "axis", name);
    }
    return 0;
}

bool InputSystem::getButton(std::string_view name) {
    if (current_.button(name)) {
        return true;
    }
    if (!hasButton(name)) {
        reportUnknown(reportedButtons_, "button", name);
    }
    return false;
}

bool InputSystem::getButtonDown(std::string_view name) {
    // True for the whole frame in which the button went down, however often it is asked, because
    // both frames change only in `sample`.
    return getButton(name) && !previous_.button(name);
}

bool InputSystem::getButtonUp(std::string_view name) {
    // Through getButton so that an unknown name is reported.
    return !getButton(name) && previous_.button(name);
}

bool InputSystem::anyKeyDown() const {
    // Compares bit by bit, so a new key counts even while others are held: held {A}, then {A, B},
    // leaves B.
    return (current_.keys & ~previous_.keys).any() || (current_.mouseButtons & ~previous_.mouseButtons) != 0;
}

bool InputSystem::getMouseButtonDown(int button) const {
    return current_.mouseButton(button) && !previous_.mouseButton(button);
}

bool InputSystem::getMouseButtonUp(int button) const {
    return !current_.mouseButton(button) && previous_.mouseButton(button);
}

bool InputSystem::hasAxis(std::string_view name) const {
    // The current frame is consulted too, since a played frame can carry names that neither the
    // settings nor a declaration mention.
    return settings_.axes.contains(name) || declaredAxes_.contains(name) || current_.axes.contains(name);
}

bool InputSystem::hasButton(std::string_view name) const {
    // The previous frame matters for `getButtonUp`: a button known only from played frames is
    // missing from the current one when it is released, and would otherwise be reported as unknown
    // at that moment.
    return settings_.buttons.contains(name) || declaredButtons_.contains(name) || current_.button(name) ||
           previous_.button(name);
}

void InputSystem::reportUnknown(std::set<std::string, std::less<>>& reported, std::string_view kind,
                                std::string_view name) {
    // Each name is reported once per kind, so a query repeated in every frame does not flood the
    // log.
    if (reported.contains(name)) {
        return;
    }
    reported.emplace(name);
    const std::string known = kind == "axis" ? nameList(settings_.axes, declaredAxes_)
                                             : nameList(settings_.buttons, declaredButtons_);
    Log::error("input: no {} is named \"{}\"; it reads as {} (known: {})", kind, name,
               kind == "axis" ? "0" : "released", known);
}

// Live sources ------------------------------------------------------------------------------------

void InputSystem::keyEvent(KeyCode key, bool down) {
    if (key == KeyCode::None) {
        return;
    }
    const auto i = static_cast<std::size_t>(key);
    // Held follows the key, while pressed is only ever set here and waits for the next sample to
    // clear it. A key that goes down and up between two samples is therefore still seen.
    keysHeld_.set(i, down);
    if (down) {
        keysPressed_.set(i);
    }
}

void InputSystem::padConnected(int pad, std::string name) {
    // Called for new pads and also by the pad events below, so it must accept a known pad: the
    // entry is kept, an empty name leaves the old one, and only a new entry is logged.
    auto [it, added] = pads_.try_emplace(pad);
    if (!name.empty()) {
        it->second.name = std::move(name);
    }
    if (added) {
        Log::info("input: pad {} connected ({})", pad, it->second.name.empty() ? "unnamed" : it->second.name);
    }
}

void InputSystem::padDisconnected(int pad) {
    if (pads_.erase(pad) > 0) {
        Log::info("input: pad {} disconnected", pad);
    }
}

void InputSystem::padAxisEvent(int pad, PadAxis axis, float value) {
    const auto i = static_cast<std::size_t>(axis);
    if (i >= PadAxisCount) {
        return;
    }
    // An event from a pad that was never announced adds it first, which also logs it.
    padConnected(pad);
    pads_[pad].axes[i] = sanitize(value);
}

void InputSystem::padButtonEvent(int pad, PadButton button, bool down) {
    const auto i = static_cast<std::size_t>(button);
    if (i >= PadButtonCount) {
        return;
    }
    padConnected(pad);
    Pad& p = pads_[pad];
    p.held.set(i, down);
    if (down) {
        p.pressed.set(i);
    }
}

void InputSystem::mouseMoved(Vector2 position) {
    // A position that is not finite is ignored and the last good one stays.
    if (std::isfinite(position.x) && std::isfinite(position.y)) {
        mouse_ = position;
    }
}

void InputSystem::mouseButtonEvent(int button, bool down) {
    if (button < 0 || button >= InputFrame::MouseButtonCount) {
        return;
    }
    // One bit per button: button 2 is 1 << 2 = 4, so a release clears that bit and leaves the
    // other buttons held.
    const auto bit = static_cast<std::uint8_t>(1u << button);
    mouseHeld_ = down ? (mouseHeld_ | bit) : (mouseHeld_ & ~bit);
    if (down) {
        mousePressed_ |= bit;
    }
}

InputSystem::LiveTouch* InputSystem::findTouch(std::int64_t finger) {
    // Ended touches stay in the list until their end has been sampled. Skipping them lets the same
    // finger come down again in the meantime as a new touch.
    for (LiveTouch& t : touches_) {
        if (t.finger == finger && !t.ended) {
            return &t;
        }
    }
    return nullptr;
}

void InputSystem::touchDown(std::int64_t finger, Vector2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        return;
    }
    // A second down for a finger that is already down counts as a move, so a finger never has two
    // live touches.
    if (findTouch(finger)) {
        touchMoved(finger, position);
        return;
    }
    // The lowest id no live touch uses, as phones number fingers.
    int id = 0;
    // With ids 0 and 2 taken, the new touch gets 1. A touch that has ended but was not yet sampled
    // to its end still holds its id, so one frame never shows two touches with the same id.
    while (std::any_of(touches_.begin(), touches_.end(), [id](const LiveTouch& t) { return t.id == id; })) {
        ++id;
    }
    // Touches beyond the limit are dropped whole: their later moves and ups find no entry and do
    // nothing.
    if (id >= static_cast<int>(InputFrame::MaxTouches)) {
        return;
    }
    touches_.push_back({finger, id, position});
}

void InputSystem::touchMoved(std::int64_t finger, Vector2 position) {
    LiveTouch* t = findTouch(finger);
    // An unchanged position does not set `moved`, so the touch goes on reading as stationary.
    if (t && std::isfinite(position.x) && std::isfinite(position.y) &&
        (t->position.x != position.x || t->position.y != position.y)) {
        t->position = position;
        t->moved = true;
    }
}

void InputSystem::touchUp(std::int64_t finger, Vector2 position) {
    if (LiveTouch* t = findTouch(finger)) {
        // The last move must come before `ended` is set, because `touchMoved` cannot find a touch
        // that has ended.
        touchMoved(finger, position);
        t->ended = true;
    }
}

void InputSystem::setVirtualAxis(std::string_view name, float value) {
    if (!InputSettings::isInputName(name)) {
        return;
    }
    auto it = virtualAxes_.find(name);
    if (it == virtualAxes_.end()) {
        it = virtualAxes_.emplace(std::string(name), 0.0f).first;
        // Declaring the name at first use makes it known, so reading the axis while it rests at 0
        // is not reported as an error.
        declareAxis(name);
    }
    it->second = sanitize(value);
}

void InputSystem::setVirtualButton(std::string_view name, bool down) {
    if (!InputSettings::isInputName(name)) {
        return;
    }
    auto it = virtualButtons_.find(name);
    if (it == virtualButtons_.end()) {
        it = virtualButtons_.emplace(std::string(name), LiveButton{}).first;
        declareButton(name);
    }
    it->second.held = down;
    // The press is kept through a quick release, so down and up between two samples still show as
    // one frame of holding.
    it->second.pressed = it->second.pressed || down;
}

void InputSystem::declareAxis(std::string_view name) {
    // Names the settings already hold are not declared a second time.
    if (InputSettings::isInputName(name) && !settings_.axes.contains(name)) {
        declaredAxes_.emplace(name);
    }
}

void InputSystem::declareButton(std::string_view name) {
    if (InputSettings::isInputName(name) && !settings_.buttons.contains(name)) {
        declaredButtons_.emplace(name);
    }
}

void InputSystem::releaseAll() {
    // Clears what is held, but leaves presses latched since the last sample, which still show for
    // one frame. Touches are marked and not erased, so that coming samples can report them as
    // canceled and whoever follows them sees an end.
    keysHeld_.reset();
    mouseHeld_ = 0;
    for (auto& [id, pad] : pads_) {
        pad.held.reset();
        pad.axes.fill(0);
    }
    for (LiveTouch& t : touches_) {
        t.ended = true;
        t.canceled = true;
    }
}

void InputSystem::setScreenSize(int width, int height) {
    // Width and height are taken together or not at all, so one bad number cannot leave a mixed
    // size.
    if (width >= 1 && width <= 100000 && height >= 1 && height <= 100000) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
}

bool InputSystem::handleSdlEvent(const SDL_Event& event) {
    return sdl_->translate(event, *this);
}

// Frames ------------------------------------------------------------------------------------------

double InputSystem::frameDuration(double liveSeconds) {
    // During playback the recorded duration replaces the live one, so the game steps through time
    // as it did in the recording. `next` is not advanced here; that is left to `sample`, which
    // uses the same frame.
    if (playback_ && playback_->next < playback_->frames.size()) {
        pendingSeconds_ = playback_->frames[playback_->next].seconds;
    } else {
        pendingSeconds_ = liveSeconds;
    }
    return *pendingSeconds_;
}

void InputSystem::play(std::vector<InputFrame> frames) {
    // Replaces any playback already running and starts at the first frame.
    playback_ = Playback{std::move(frames), 0, false};
}

std::size_t InputSystem::framesLeft() const {
    // Cannot wrap below 0, because `next` only advances while it is less than the frame count.
    return playback_ ? playback_->frames.size() - playback_->next : 0;
}

void InputSystem::startRecording(std::unique_ptr<InputRecorder> recorder) {
    // The old recorder is logged and destroyed before the new one takes its place; passing null
    // just stops recording.
    stopRecording();
    recorder_ = std::move(recorder);
}

void InputSystem::stopRecording() {
    if (recorder_) {
        Log::info("input: recorded {} frames to {}", recorder_->framesWritten(), recorder_->name());
        recorder_.reset();
    }
}

void InputSystem::sample(double unscaledSeconds) {
    // Two times are in play: `seconds` is stored in a live or neutral frame, while `dt` drives the
    // key axes. The pending duration is used once, then the argument serves again. `dt` becomes 0
    // for a negative or non-finite time, so axes never move backwards.
    const double seconds = pendingSeconds_.value_or(unscaledSeconds);
    pendingSeconds_.reset();
    const float dt =
        std::isfinite(unscaledSeconds) ? static_cast<float>(std::max(0.0, unscaledSeconds)) : 0.0f;

    InputFrame next;
    // The playback stays set after its last frame, so neutral frames follow and live input does
    // not return by itself.
    if (playback_) {
        if (playback_->next < playback_->frames.size()) {
            // Moving a frame out empties the element but not its place in the vector, so the size
            // still gives the full count for the log.
            next = std::move(playback_->frames[playback_->next++]);
        } else {
            if (!playback_->endReported) {
                playback_->endReported = true;
                Log::info("input: the replay ended after {} frames; input stays neutral",
                          playback_->frames.size());
            }
            next.seconds = seconds;
        }
        // Live input is ignored while a recording plays; presses must not pile up for later.
        keysPressed_.reset();
        mousePressed_ = 0;
        for (auto& [id, pad] : pads_) {
            pad.pressed.reset();
        }
        for (auto& [name, button] : virtualButtons_) {
            button.pressed = false;
        }
    } else {
        next = sampleLive(seconds, dt);
    }
    // The order matters: the old frame must be saved before it is overwritten, and the recorder
    // and the pointers need the new one in place.
    previous_ = std::move(current_);
    current_ = std::move(next);
    if (recorder_) {
        recorder_->write(current_);
    }
    sendPointers();
}

void InputSystem::sendPointers() {
    const auto send = [this](const std::function<void(int, float, float)>& to, int pointer, Vector2 at) {
        if (to) {
            // Positions count up from the bottom edge, while the sink gets them from the top: at a
            // height of 720, y = 100 is sent as 620.
            to(pointer, at.x, static_cast<float>(screenHeight_) - at.y);
        }
    };
    const PointerSink& s = pointerSink_;
    const Vector2 mouse = current_.mousePosition;
    // Moves go out before downs and ups, so a press arrives when the receiver already knows where
    // the pointer is.
    if (mouse.x != previous_.mousePosition.x || mouse.y != previous_.mousePosition.y) {
        send(s.move, MousePointer, mouse);
    }
    for (const Touch& t : current_.touches) {
        if (t.phase == TouchPhase::Moved) {
            send(s.move, t.fingerId, t.position);
        }
    }
    if (getMouseButtonDown(0)) {
        send(s.down, MousePointer, mouse);
    }
    for (const Touch& t : current_.touches) {
        if (t.phase == TouchPhase::Began) {
            send(s.down, t.fingerId, t.position);
        }
    }
    if (getMouseButtonUp(0)) {
        send(s.up, MousePointer, mouse);
    }
    for (const Touch& t : current_.touches) {
        // A canceled touch is sent as an up as well, so the receiver is not left with a pointer
        // that stays down.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            send(s.up, t.fingerId, t.position);
        }
    }
}

float InputSystem::keyAxis(const std::string& name, const AxisBinding& b, const InputFrame& f,
                           const std::map<int, std::bitset<PadButtonCount>>& padButtons, float dt) {
    // Looks at the frame and not at the held keys, so a short press between samples also pulls the
    // axis.
    const auto anyKey = [&f](const std::vector<KeyCode>& keys) {
        return std::any_of(keys.begin(), keys.end(), [&f](KeyCode k) { return f.key(k); });
    };
    const auto anyPad = [&padButtons](const std::vector<PadButton>& buttons) {
        for (const auto& [id, held] : padButtons) {
            for (PadButton pb : buttons) {
                if (held.test(static_cast<std::size_t>(pb))) {
                    return true;
                }
            }
        }
        return false;
    };
    const bool positive = anyKey(b.positiveKeys) || anyPad(b.positivePad);
    const bool negative = anyKey(b.negativeKeys) || anyPad(b.negativePad);
    // Both directions held give 1 - 1 = 0, and the value then falls back at `gravity` as if
    // nothing were held.
    const float target = (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);

    auto it = keyAxes_.find(name);
    float value = it == keyAxes_.end() ? 0.0f : it->second;
    if (target != 0) {
        // A negative product means the value lies on the other side of 0. At 0.8 with target -1,
        // sensitivity 3 and a dt of 1/30, snap gives 0 and then -0.1; without it the value only
        // drops to 0.7.
        if (b.snap && value * target < 0) {
            value = 0;
        }
        value = moveTowards(value, target, b.sensitivity * dt);
    } else {
        value = moveTowards(value, 0, b.gravity * dt);
    }
    // Only axes away from 0 are stored, and a missing entry stands for 0, so resting axes take up
    // no space.
    if (value == 0) {
        if (it != keyAxes_.end()) {
            keyAxes_.erase(it);
        }
    } else if (it != keyAxes_.end()) {
        it->second = value;
    } else {
        keyAxes_.emplace(name, value);
    }
    return value;
}

InputFrame InputSystem::sampleLive(double seconds, float dt) {
    InputFrame f;
    f.seconds = seconds;
    // A press released before this sample still shows for this one frame.
    f.keys = keysHeld_ | keysPressed_;
    keysPressed_.reset();
    f.mouseButtons = static_cast<std::uint8_t>(mouseHeld_ | mousePressed_);
    mousePressed_ = 0;
    f.mousePosition = mouse_;

    std::map<int, std::bitset<PadButtonCount>> padButtons;
    for (auto& [id, pad] : pads_) {
        // Taken once, before the latches are cleared, because the buttons and the key axes below
        // both need the same picture of the pads.
        padButtons[id] = pad.held | pad.pressed;
        pad.pressed.reset();
    }

    for (const auto& [name, b] : settings_.buttons) {
        bool held = std::any_of(b.keys.begin(), b.keys.end(), [&f](KeyCode k) { return f.key(k); });
        for (const auto& [id, buttons] : padButtons) {
            for (PadButton pb : b.pad) {
                held = held || buttons.test(static_cast<std::size_t>(pb));
            }
        }
        if (held) {
            f.buttons.insert(name);
        }
    }
    // Runs over all virtual buttons, so names without a binding reach the frame too; a name
    // already held through its binding is simply inserted again.
    for (auto& [name, button] : virtualButtons_) {
        if (button.held || button.pressed) {
            f.buttons.insert(name);
        }
        button.pressed = false;
    }

    for (const auto& [name, b] : settings_.axes) {
        // The source furthest from 0 wins and nothing is added up: keys at 0.3 and a stick at -0.5
        // give -0.5. On a tie the earlier source stays, in the order keys, pads, virtual axis.
        float value = keyAxis(name, b, f, padButtons, dt);
        for (const auto& [id, pad] : pads_) {
            for (PadAxis a : b.padAxes) {
                const float v = applyDeadZone(pad.axes[static_cast<std::size_t>(a)], b.deadZone);
                if (std::fabs(v) > std::fabs(value)) {
                    value = v;
                }
            }
        }
        if (const auto it = virtualAxes_.find(name); it != virtualAxes_.end()) {
            if (std::fabs(it->second) > std::fabs(value)) {
                value = it->second;
            }
        }
        if (value != 0) {
            f.axes[name] = value;
        }
    }
    // Axes in the settings were merged above, so only virtual axes without a binding are left to
    // add.
    for (const auto& [name, value] : virtualAxes_) {
        if (value != 0 && !settings_.axes.contains(name)) {
            f.axes[name] = value;
        }
    }

    for (LiveTouch& t : touches_) {
        // Each touch shows one phase per sample, and beginning comes before ending, which comes
        // before moving. A finger that moved and lifted shows only its end, at the last position.
        TouchPhase phase = TouchPhase::Stationary;
        if (!t.reported) {
            // A touch that began and ended since the last sample shows its end at the next one.
            phase = TouchPhase::Began;
            t.reported = true;
        } else if (t.ended) {
            phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            t.finished = true;
        } else if (t.moved) {
            phase = TouchPhase::Moved;
        }
        t.moved = false;
        f.touches.push_back({t.id, t.position, phase});
    }
    // Erased only after the end is in the frame, which also frees the id for the next touch.
    std::erase_if(touches_, [](const LiveTouch& t) { return t.finished; });
    return f;
}

bool InputSystem::rumble(float seconds) {
    return sdl_ && sdl_->rumble(seconds);
}

void InputSystem::setSettings(InputSettings settings) {
    settings_ = std::move(settings);
    // The stored values grew under the old bindings; without this an axis could carry its old pull
    // into the new settings.
    keyAxes_.clear();
}

std::bitset<PadButtonCount> InputSystem::padButtonsHeld() const {
    std::bitset<PadButtonCount> out;
    for (const auto& [id, pad] : pads_) {
        // Includes presses waiting for the next sample, so a quick tap is not missed; the buttons
        // of all pads are merged.
        out |= pad.held | pad.pressed;
    }
    return out;
}

std::vector<std::string> InputSystem::padNames() const {
    std::vector<std::string> out;
    for (const auto& [id, pad] : pads_) {
        out.push_back(pad.name.empty() ? "game pad" : pad.name);
    }
    return out;
}

bool InputSystem::addPadMappings(const std::filesystem::path& file) {
    if (!sdl_->started()) {
        return false;
    }
    std::string error;
    const int added = sdl_->addMappings(file.c_str(), error);
    // Only a negative count is a failure; a readable file that adds 0 mappings still returns true.
    if (added < 0) {
        Log::warning("input: the pad mappings {} cannot be read: {}", file.string(), error);
        return false;
    }
    Log::info("input: {} pad mappings from {}", added, file.string());
    return true;
}

} // namespace engine
