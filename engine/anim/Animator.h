#pragma once
// Plays an AnimatorController on this object's children. Parameter changes, play and crossFade take
// effect at the next evaluation, which the animation module runs once a frame after the resume phase
// and before lateUpdate; state info reports what the last evaluation left. Deactivating the object
// resets the animator: on re-activation it starts again in the default states with default parameters.

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Transform;

enum class AnimatorUpdateMode {
    Normal,         // scaled game time: slows with the time scale, frozen at 0
    AnimatePhysics, // advances by the fixed steps run this frame
    UnscaledTime,   // real time, whatever the time scale
};

template <>
struct EnumNames<AnimatorUpdateMode> {
    static constexpr std::pair<AnimatorUpdateMode, std::string_view> values[] = {
        {AnimatorUpdateMode::Normal, "normal"},
        {AnimatorUpdateMode::AnimatePhysics, "animatePhysics"},
        {AnimatorUpdateMode::UnscaledTime, "unscaledTime"},
    };
};

class AnimatorStateInfo {
public:
    AnimatorStateInfo() = default;
    AnimatorStateInfo(const AnimatorState* state, float normalizedTime)
        : state_(state), normalizedTime_(normalizedTime) {}

    // The short name ("Run") or the full name ("Base Layer.Run").
    bool isName(std::string_view name) const {
        return state_ && (state_->name == name || state_->fullName == name);
    }
    const std::string& name() const;
    // Integer part: completed loops; fraction: progress in the current one. Grows past 1 also for
    // states that do not loop (they hold their last pose).
    float normalizedTime() const { return normalizedTime_; }
    // Seconds (1 for an empty state); 0 when the animator plays no controller.
    float length() const { return state_ ? state_->length : 0; }
    float speed() const { return state_ ? state_->speed : 0; }
    bool loop() const { return state_ && state_->loop; }

private:
    const AnimatorState* state_ = nullptr;
    float normalizedTime_ = 0;
};

class Animator : public Component {
public:
    // Scene data ---------------------------------------------------------------------------------
    AssetRef<AnimatorController> controller;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Multiplies every state's speed; 0 freezes the animator.
    float speed = 1;

    template <class D>
    static void describe(D& d) {
        d.field("controller", &Animator::controller);
        d.field("updateMode", &Animator::updateMode);
        d.field("speed", &Animator::speed);
        d.method("setTrigger", &Animator::setTrigger);
        d.method("resetTrigger", &Animator::resetTrigger);
        d.method("play", &Animator::playByName);
    }

    // Replaces the controller; the animator restarts in its default states.
    void setController(AssetRef<AnimatorController> c);
    // True while a controller runs (an active object with a controller).
    bool isPlayingController() const { return playing_; }

    // States ---------------------------------------------------------------------------------------
    // layer -1: the first layer that has the state. Without a time, playing the current state does
    // not restart it; 0 restarts it; other values start there (normalized time).
    void play(std::string_view state, int layer = -1, std::optional<float> normalizedTime = std::nullopt);
    // Blends from the current state over a fraction of its length (0..any).
    void crossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   std::optional<float> normalizedTime = std::nullopt);
    // The same with the blend length in seconds.
    void crossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                              std::optional<float> normalizedTime = std::nullopt);
    // As of the last evaluation. An out-of-range layer logs an error and reads as empty.
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer) const;
    bool isInTransition(int layer) const;

    // Parameters: an unknown name (or one of another type) logs a warning and does nothing; getters
    // then return 0/false. A trigger stays set until a transition consumes it or it is reset.
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);

    // Layers -------------------------------------------------------------------------------------
    int layerCount() const;
    // -1 when there is no such layer.
    int getLayerIndex(std::string_view name) const;
    std::string getLayerName(int layer) const;
    // 0..1 (clamped); the base layer stays at 1.
    void setLayerWeight(int layer, float weight);
    float getLayerWeight(int layer) const;

    // The child the controller maps the bone to; null when it maps none or the child is missing.
    Transform* getBoneTransform(HumanBone bone) const;

    // Advances by `seconds` (already scaled) and writes the pose. The animation module calls it.
    void evaluate(float seconds);
    // Time the module has gathered for AnimatePhysics mode since the last evaluation.
    void addPhysicsTime(float seconds) { physicsTime_ += seconds; }
    float takePhysicsTime() { return std::exchange(physicsTime_, 0.0f); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimSystem;

    struct Request {
        int state = 0;
        std::optional<float> normalizedTime;
        float fade = 0; // seconds; 0 = switch at once
        bool isCrossFade = false;
        float normalizedFade = 0;
        bool fixedFade = false;
    };
    struct LayerState {
        int state = 0;
        float time = 0; // seconds into the current state (scaled by speed)
        int fromState = -1;
        float fromTime = 0;
        float fadeLength = 0; // seconds
        float fadeElapsed = 0;
        float weight = 1;
        std::optional<Request> pending;
        AnimatorStateInfo info;
    };

    // One bone's pose as a state or the layers below leave it; `has` says which channels are set.
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        std::uint8_t has = 0;
    };
    static constexpr std::uint8_t HasPosition = 1, HasRotation = 2, HasScale = 4;

    void playByName(const std::string& state) { play(state); }
    void request(std::string_view state, int layer, Request r, const char* what);
    void initialize();
    void reset();
    const AnimatorParameter* parameter(std::string_view name, AnimatorParameterType type,
                                       const char* what) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    void consumeTriggers(const AnimatorTransition& t);
    bool exitTimeReached(const AnimatorTransition& t, const AnimatorState& from, float before,
                         float after) const;
    const AnimatorTransition* firedTransition(const LayerState& ls, const AnimatorLayer& layer, float before,
                                              float after) const;
    void advanceLayer(LayerState& ls, const AnimatorLayer& layer, float dt, bool requested);
    void startTransition(LayerState& ls, const AnimatorLayer& layer, const AnimatorTransition& t);
    void applyRequest(LayerState& ls, const AnimatorLayer& layer, const Request& r);
    void applyPose();
    void sampleState(const AnimatorState& state, float time, std::vector<Pose>& into);
    void blendLayer(const LayerState& ls, float weight);
    float normalized(const AnimatorState& state, float time) const { return time / state.length; }

    bool playing_ = false;
    bool registered_ = false;
    float physicsTime_ = 0;
    std::vector<float> values_;
    std::vector<LayerState> layers_;
    // Per bone slot: its transform, its pose before any state moved it (what a part no state drives
    // returns to) and the pose being built this evaluation.
    struct Slot {
        Ref<Transform> transform;
        Pose rest;
        Pose pose;
        // Channels written by the last evaluation.
        std::uint8_t driven = 0;
    };
    std::vector<Slot> slots_;
    // The rest poses outlive a reset, so that re-activation does not take an animated pose for one.
    std::vector<Pose> rest_;
    const AnimatorController* restOf_ = nullptr;
    // Scratch for one layer's outgoing and incoming states; slots sampled into them.
    std::vector<Pose> outgoing_, incoming_;
    std::vector<int> sampled_;
};

} // namespace engine
