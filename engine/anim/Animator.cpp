/*
 * Runs a controller's layered state machines and writes the blended pose to transforms.
 * initialize() builds the runtime data: parameter values, one LayerState per layer, and one slot
 * per bone path with its rest pose. play() and the cross-fade calls merely leave a pending request
 * on a layer; evaluate() applies it, advances states and transitions, and then calls applyPose().
 * values_, layers_ and slots_ follow the order of the controller's own arrays, so they fit that
 * one controller and have to be rebuilt when it changes.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Gives name() something to return by reference when the info holds no state.
const std::string& emptyName() {
    static const std::string empty;
    return empty;
}
bool isDiscrete(AnimatorParameterType t) {
    return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
}
} // namespace

const std::string& AnimatorStateInfo::name() const {
    return state_ ? state_->name : emptyName();
}

void Animator::setController(AssetRef<AnimatorController> c) {
    controller = std::move(c);
    reset();
    // The rest pose belongs to the old controller's bone paths. initialize() captures a new one
    // from the transforms as they stand then, including whatever the old controller last wrote.
    rest_.clear();
    restOf_ = nullptr;
    // On an inactive object the setup is left to onEnable(), which finds playing_ false.
    if (gameObject().activeInHierarchy()) {
        initialize();
    }
}

void Animator::onEnable() {
    if (AnimSystem* system = AnimSystem::find("Animator")) {
        system->add(*this);
    }
    // Still true after the component alone was disabled, so states, times and parameters carry on
    // from where they paused.
    if (!playing_) {
        initialize();
    }
}

void Animator::onDisable() {
    // Deactivating the object drops the controller state; disabling the component only pauses it.
    if (!gameObject().activeInHierarchy()) {
        reset();
    }
}

// Leaves rest_ and restOf_ standing; initialize() relies on that when the object is activated
// again.
void Animator::reset() {
    playing_ = false;
    values_.clear();
    layers_.clear();
    slots_.clear();
    physicsTime_ = 0;
}

void Animator::initialize() {
    reset();
    if (!controller) {
        return;
    }
    for (const AnimatorParameter& p : controller->parameters()) {
        // Triggers start unset, whatever default the controller holds for them.
        values_.push_back(p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue);
    }
    for (const AnimatorLayer& layer : controller->layers()) {
        LayerState ls;
        ls.state = layer.defaultState;
        ls.weight = layer.defaultWeight;
        // Filled in at once, so getCurrentAnimatorStateInfo() can name the default state before
        // the first evaluate().
        ls.info = AnimatorStateInfo(&layer.states[static_cast<std::size_t>(ls.state)], 0);
        layers_.push_back(std::move(ls));
    }
    // The same controller keeps the rest pose captured the first time. After a reactivation the
    // transforms may still hold the last animated pose, and capturing that would make it the pose
    // that fades return to.
    const bool keepRest = restOf_ == controller.get() && rest_.size() == controller->bonePaths().size();
    if (!keepRest) {
        rest_.clear();
        restOf_ = controller.get();
    }
    for (const std::string& path : controller->bonePaths()) {
        Slot slot;
        // A path that finds no transform still gets a slot, with a null transform. Dropping it
        // would shift the later slots, and the states' trackSlots would point at the wrong bones.
        slot.transform = path.empty() ? &transform() : transform().find(path);
        if (!keepRest) {
            Pose rest;
            if (slot.transform) {
                rest = {slot.transform->localPosition(), slot.transform->localRotation(),
                        slot.transform->localScale(), HasPosition | HasRotation | HasScale};
            }
            rest_.push_back(rest);
        }
        // slots_.size() is the index this slot is about to take, so rest_ and slots_ stay
        // parallel.
        slot.rest = rest_[slots_.size()];
        slots_.push_back(std::move(slot));
    }
    outgoing_.assign(slots_.size(), Pose{});
    incoming_.assign(slots_.size(), Pose{});
    sampled_.clear();
    playing_ = true;
}

// Parameters -------------------------------------------------------------------------------------

const AnimatorParameter* Animator::parameter(std::string_view name, AnimatorParameterType type,
                                             const char* what) const {
    if (!playing_) {
        Log::warning("Animator on \"{}\" is not playing a controller: {}(\"{}\") ignored",
                     gameObject().name(), what, name);
        return nullptr;
    }
    const int i = controller->parameterIndex(name);
    if (i < 0) {
        Log::warning("Animator on \"{}\": parameter \"{}\" does not exist", gameObject().name(), name);
        return nullptr;
    }
    const AnimatorParameter& p = controller->parameters()[static_cast<std::size_t>(i)];
    // Bool access accepts a trigger as well, so setBool() and getBool() work on both; trigger
    // access does not accept a plain bool.
    const bool fits = p.type == type || (type == AnimatorParameterType::Bool && isDiscrete(p.type));
    if (!fits) {
        Log::warning("Animator on \"{}\": parameter \"{}\" is not of the type {}() expects",
                     gameObject().name(), name, what);
        return nullptr;
    }
    // Points into the controller's own array: callers subtract data() from it to get the index
    // into values_.
    return &p;
}

void Animator::setFloat(std::string_view name, float value) {
    if (const auto* p = parameter(name, AnimatorParameterType::Float, "setFloat")) {
        values_[static_cast<std::size_t>(p - controller->parameters().data())] = value;
    }
}

float Animator::getFloat(std::string_view name) const {
    const auto* p = parameter(name, AnimatorParameterType::Float, "getFloat");
    return p ? values_[static_cast<std::size_t>(p - controller->parameters().data())] : 0.0f;
}

void Animator::setBool(std::string_view name, bool value) {
    if (const auto* p = parameter(name, AnimatorParameterType::Bool, "setBool")) {
        values_[static_cast<std::size_t>(p - controller->parameters().data())] = value ? 1.0f : 0.0f;
    }
}

bool Animator::getBool(std::string_view name) const {
    const auto* p = parameter(name, AnimatorParameterType::Bool, "getBool");
    return p && values_[static_cast<std::size_t>(p - controller->parameters().data())] != 0;
}

void Animator::setInteger(std::string_view name, int value) {
    if (const auto* p = parameter(name, AnimatorParameterType::Int, "setInteger")) {
        // Integers are stored as floats, which represent all whole numbers exactly only up to
        // 16777216.
        values_[static_cast<std::size_t>(p - controller->parameters().data())] = static_cast<float>(value);
    }
}

int Animator::getInteger(std::string_view name) const {
    const auto* p = parameter(name, AnimatorParameterType::Int, "getInteger");
    return p ? static_cast<int>(values_[static_cast<std::size_t>(p - controller->parameters().data())]) : 0;
}

// The trigger stays set across frames until a transition that tests it is taken or something
// clears it. Being tested by a transition that does not fire leaves it set.
void Animator::setTrigger(const std::string& name) {
    if (const auto* p = parameter(name, AnimatorParameterType::Trigger, "setTrigger")) {
        values_[static_cast<std::size_t>(p - controller->parameters().data())] = 1;
    }
}

void Animator::resetTrigger(const std::string& name) {
    if (const auto* p = parameter(name, AnimatorParameterType::Trigger, "resetTrigger")) {
        values_[static_cast<std::size_t>(p - controller->parameters().data())] = 0;
    }
}

// States -----------------------------------------------------------------------------------------

void Animator::request(std::string_view state, int layer, Request r, const char* what) {
    if (!playing_) {
        Log::warning("Animator on \"{}\" is not playing a controller: {}(\"{}\") ignored",
                     gameObject().name(), what, state);
        return;
    }
    const int count = static_cast<int>(layers_.size());
    if (layer >= count || layer < -1) {
        Log::warning("Animator on \"{}\": {}(\"{}\"): there is no layer {}", gameObject().name(), what, state,
                     layer);
        return;
    }
    int found = -1;
    // Layer -1 searches the layers in order and stops at the first that has the state; any other
    // value makes the loop look at that one layer.
    for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? count : layer + 1) && found < 0; ++l) {
        const int s = controller->stateIndex(l, state);
        if (s >= 0) {
            found = l;
            r.state = s;
        }
    }
    if (found < 0) {
        Log::warning("Animator on \"{}\": {}(\"{}\"): no such state", gameObject().name(), what, state);
        return;
    }
    // Takes effect in the next evaluate(), and until then the state info still shows the old
    // state. There is one place per layer, so a second request before that replaces the first.
    layers_[static_cast<std::size_t>(found)].pending = r;
}

void Animator::play(std::string_view state, int layer, std::optional<float> normalizedTime) {
    Request r;
    r.normalizedTime = normalizedTime;
    request(state, layer, r, "play");
}

void Animator::crossFade(std::string_view state, float normalizedDuration, int layer,
                         std::optional<float> normalizedTime) {
    Request r;
    r.normalizedTime = normalizedTime;
    r.isCrossFade = true;
    // A negative duration becomes 0, which applyRequest() treats as a cut.
    r.normalizedFade = std::max(0.0f, normalizedDuration);
    request(state, layer, r, "crossFade");
}

void Animator::crossFadeInFixedTime(std::string_view state, float seconds, int layer,
                                    std::optional<float> normalizedTime) {
    Request r;
    r.normalizedTime = normalizedTime;
    r.isCrossFade = true;
    // With this flag set, normalizedFade holds seconds instead of a fraction of the source state's
    // length.
    r.fixedFade = true;
    r.normalizedFade = std::max(0.0f, seconds);
    request(state, layer, r, "crossFadeInFixedTime");
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        // While nothing plays, layers_ is empty and any index would be out of range, so the error
        // is kept for a playing animator.
        if (playing_) {
            Log::error("Animator on \"{}\": there is no layer {}", gameObject().name(), layer);
        }
        return {};
    }
    return layers_[static_cast<std::size_t>(layer)].info;
}

bool Animator::isInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size()) &&
           layers_[static_cast<std::size_t>(layer)].fromState >= 0;
}

// Counted from the controller and not from layers_, so it gives an answer even while nothing
// plays.
int Animator::layerCount() const {
    return controller ? static_cast<int>(controller->layers().size()) : 0;
}

int Animator::getLayerIndex(std::string_view name) const {
    return controller ? controller->layerIndex(name) : -1;
}

std::string Animator::getLayerName(int layer) const {
    if (!controller || layer < 0 || layer >= layerCount()) {
        return {};
    }
    return controller->layers()[static_cast<std::size_t>(layer)].name;
}

void Animator::setLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        Log::warning("Animator on \"{}\": setLayerWeight: there is no layer {}", gameObject().name(), layer);
        return;
    }
    // Layer 0 is passed over without a warning: applyPose() gives the base layer weight 1 whatever
    // is stored here.
    if (layer > 0) {
        layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
    }
}

float Animator::getLayerWeight(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        return 0;
    }
    return layers_[static_cast<std::size_t>(layer)].weight;
}

Transform* Animator::getBoneTransform(HumanBone bone) const {
    if (!controller || bone == HumanBone::Count) {
        return nullptr;
    }
    const std::string& path = controller->humanBonePath(bone);
    // An empty path means no bone here, unlike in bonePaths(), where it stands for the animator's
    // own object.
    return path.empty() ? nullptr : transform().find(path);
}

// Evaluation -------------------------------------------------------------------------------------

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    // All conditions have to hold. An empty list passes, which leaves such a transition to its
    // exit time alone.
    for (const AnimatorCondition& c : t.conditions) {
        const float v = values_[static_cast<std::size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::Greater:
            ok = v > c.threshold;
            break;
        case ConditionMode::Less:
            ok = v < c.threshold;
            break;
        case ConditionMode::Equals:
            ok = v == c.threshold;
            break;
        case ConditionMode::NotEqual:
            ok = v != c.threshold;
            break;
        case ConditionMode::If:
            ok = v != 0;
            break;
        case ConditionMode::IfNot:
            ok = v == 0;
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Runs just for the transition that is taken. The values are shared by the layers, which advance
// in order, so a trigger used up by layer 0 is already clear when layer 1 tests it in the same
// evaluate().
void Animator::consumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        if (controller->parameters()[static_cast<std::size_t>(c.parameter)].type ==
            AnimatorParameterType::Trigger) {
            values_[static_cast<std::size_t>(c.parameter)] = 0;
        }
    }
}

bool Animator::exitTimeReached(const AnimatorTransition& t, const AnimatorState& from, float before,
                               float after) const {
    if (!t.exitTime) {
        return true;
    }
    const float exit = *t.exitTime;
    // Without a loop, or with an exit of 1 or more, the exit stays open once passed, so the
    // transition can still fire later when its conditions come to hold. Otherwise it opens only in
    // the step that passes it: with exit 0.75, going from 1.7 to 1.8 gives floor(1.05) = 1 against
    // floor(0.95) = 0 and offers it, while 1.8 to 1.9 gives 1 and 1 and does not.
    if (!from.loop || exit >= 1) {
        return after >= exit;
    }
    // A looping state offers the exit once per loop, when it passes the exit point.
    return after >= exit && std::floor(after - exit) > std::floor(before - exit);
}

void Animator::startTransition(LayerState& ls, const AnimatorLayer& layer, const AnimatorTransition& t) {
    const AnimatorState& from = layer.states[static_cast<std::size_t>(ls.state)];
    const AnimatorState& to = layer.states[static_cast<std::size_t>(t.target)];
    // A relative duration is a fraction of the state being left: 0.25 of a 2 s state fades for 0.5
    // s.
    ls.fadeLength = t.fixedDuration ? t.duration : t.duration * from.length;
    // A zero-length fade is a cut with no outgoing state, which also keeps blendLayer() from
    // dividing by 0. The old state and time have to be saved before they are overwritten below.
    ls.fromState = ls.fadeLength > 0 ? ls.state : -1;
    ls.fromTime = ls.time;
    ls.fadeElapsed = 0;
    ls.state = t.target;
    ls.time = t.offset * to.length;
}

void Animator::applyRequest(LayerState& ls, const AnimatorLayer& layer, const Request& r) {
    const AnimatorState& to = layer.states[static_cast<std::size_t>(r.state)];
    if (r.state == ls.state && !r.normalizedTime) {
        return; // already playing: no restart without an explicit time
    }
    const AnimatorState& from = layer.states[static_cast<std::size_t>(ls.state)];
    // A plain play() has a fade of 0 and cuts over. Either way a blend under way loses its
    // outgoing state, and the state it was fading to becomes the one being left. Given an explicit
    // time, a state can fade into itself, with its old time kept in fromTime.
    const float fade = r.isCrossFade ? (r.fixedFade ? r.normalizedFade : r.normalizedFade * from.length) : 0;
    ls.fromState = fade > 0 ? ls.state : -1;
    ls.fromTime = ls.time;
    ls.fadeLength = fade;
    ls.fadeElapsed = 0;
    ls.state = r.state;
    ls.time = r.normalizedTime.value_or(0.0f) * to.length;
}

const AnimatorTransition* Animator::firedTransition(const LayerState& ls, const AnimatorLayer& layer,
                                                    float before, float after) const {
    const AnimatorState& current = layer.states[static_cast<std::size_t>(ls.state)];
    // Any-state transitions go before the state's own, and in both lists the first match wins.
    // Their exit time is measured in the current state. The self test stops one whose conditions
    // go on holding from restarting its own target over and over.
    for (const AnimatorTransition& t : layer.anyStateTransitions) {
        if ((t.target != ls.state || t.canTransitionToSelf) && conditionsHold(t) &&
            exitTimeReached(t, current, before, after)) {
            return &t;
        }
    }
    for (const AnimatorTransition& t : current.transitions) {
        if (conditionsHold(t) && exitTimeReached(t, current, before, after)) {
            return &t;
        }
    }
    return nullptr;
}

void Animator::advanceLayer(LayerState& ls, const AnimatorLayer& layer, float dt, bool requested) {
    // A transition that fires part-way through the step hands the rest of the step to its target, which
    // may fire its own: a frame can pass several short states. None interrupts a blend under way, and a
    // layer takes at most as many transitions per evaluation as it has states, so ones that always
    // hold cannot spin.
    float remaining = dt;
    for (std::size_t hops = 0;; ++hops) {
        const AnimatorState& current = layer.states[static_cast<std::size_t>(ls.state)];
        const float before = normalized(current, ls.time);
        ls.time += remaining * current.speed;
        if (ls.fromState >= 0) {
            const AnimatorState& from = layer.states[static_cast<std::size_t>(ls.fromState)];
            ls.fromTime += remaining * from.speed;
            // The step is negative when the animator's speed is, yet the fade still has to move
            // towards its end, so its size alone counts. State speeds do not affect the fade
            // either.
            ls.fadeElapsed += std::abs(remaining);
            if (ls.fadeElapsed >= ls.fadeLength) {
                ls.fromState = -1;
            }
        }
        const float after = normalized(current, ls.time);
        // After a request no transitions are considered in this step, so the requested state is
        // shown for at least one frame before it can be left.
        if (requested || ls.fromState >= 0 || hops >= layer.states.size()) {
            return;
        }
        const AnimatorTransition* fired = firedTransition(ls, layer, before, after);
        if (!fired) {
            return;
        }
        // Seconds of the step after the moment the exit point was passed.
        float spare = 0;
        if (fired->exitTime && remaining > 0 && current.speed > 0) {
            const float exit = *fired->exitTime;
            // A looping state uses its latest pass of the exit point: exit 0.75 with `after` at
            // 1.8 gives floor(1.05) + 0.75 = 1.75. If the state is 2 s long and runs at speed 1,
            // (1.8 - 1.75) * 2 leaves 0.1 s for the target.
            const float crossed = current.loop && exit < 1 ? std::floor(after - exit) + exit : exit;
            // If the exit was passed in an earlier step, the transition was waiting for its
            // conditions. It then starts at the end of this step, with nothing to spare.
            if (crossed > before) {
                spare = std::max(0.0f, (after - crossed) * current.length / current.speed);
            }
        }
        // Cleared before the next pass, so a single trigger cannot carry the layer through two
        // transitions that both need it set.
        consumeTriggers(*fired);
        startTransition(ls, layer, *fired);
        if (ls.fromState >= 0) {
            // The outgoing state stood at the exit point when the blend began.
            ls.fromTime -= spare * current.speed;
        }
        // The next pass moves the outgoing state forward by this same amount, which makes up for
        // the subtraction above, and counts it as fade time. Even with 0 left the loop goes on, so
        // a cut into a state whose own transition already holds moves on within the frame.
        remaining = spare;
    }
}

void Animator::evaluate(float seconds) {
    if (!playing_) {
        return;
    }
    // A step of 0 still applies requests, tests transitions and writes the pose.
    const float dt = seconds * speed;
    const auto& layers = controller->layers();
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        LayerState& ls = layers_[li];
        const AnimatorLayer& layer = layers[li];
        bool requested = false;
        if (ls.pending) {
            const Request r = *ls.pending;
            // Cleared as it is taken, so the request is applied once and not again in the next
            // frame.
            ls.pending.reset();
            applyRequest(ls, layer, r);
            requested = true;
        }
        advanceLayer(ls, layer, dt, requested);
        // Looked up after the advance, which may have changed the state several times.
        const AnimatorState& shown = layer.states[static_cast<std::size_t>(ls.state)];
        ls.info = AnimatorStateInfo(&shown, normalized(shown, ls.time));
    }
    applyPose();
}

void Animator::sampleState(const AnimatorState& state, float time, std::vector<Pose>& into) {
    // A state without a clip drives no channels, so during a fade the other state blends against
    // what lies below.
    if (!state.clip) {
        return;
    }
    const AnimationClip& clip = *state.clip;
    const float t = clip.localTime(time, state.loop);
    const auto& tracks = clip.tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        // trackSlots runs parallel to the clip's tracks and says which slot each one drives.
        const int slot = state.trackSlots[i];
        if (!slots_[static_cast<std::size_t>(slot)].transform) {
            continue;
        }
        const ClipTrack& track = tracks[i];
        Pose& p = into[static_cast<std::size_t>(slot)];
        // Lists a slot when either state first touches it, so blendLayer() visits just the slots
        // in use. The test has to come before `has` is set below, and it depends on blendLayer()
        // having put both flags back to 0 after the previous layer.
        if (outgoing_[static_cast<std::size_t>(slot)].has == 0 &&
            incoming_[static_cast<std::size_t>(slot)].has == 0) {
            sampled_.push_back(slot);
        }
        if (!track.position.empty()) {
            p.position = AnimationClip::sample(track.position, t, track.positionStep);
            p.has |= HasPosition;
        }
        if (!track.rotation.empty()) {
            p.rotation = AnimationClip::sample(track.rotation, t, track.rotationStep);
            p.has |= HasRotation;
        }
        if (!track.scale.empty()) {
            p.scale = AnimationClip::sample(track.scale, t, track.scaleStep);
            p.has |= HasScale;
        }
    }
}

void Animator::blendLayer(const LayerState& ls, float weight) {
    // Within the layer the incoming state weighs `blend` and the outgoing one the rest; a part only one
    // of them drives blends between that state and what lies below, so a part driven only by the
    // outgoing state returns there by the end of the fade. The layer then lies over the layers below
    // (the rest pose under the base layer) by its weight.
    const float blend = ls.fromState >= 0 ? std::clamp(ls.fadeElapsed / ls.fadeLength, 0.0f, 1.0f) : 1.0f;
    for (const int index : sampled_) {
        const auto i = static_cast<std::size_t>(index);
        Pose& out = outgoing_[i];
        Pose& in = incoming_[i];
        Pose& pose = slots_[i].pose;
        auto mix = [&](std::uint8_t channel, auto& target, const auto& from, const auto& to,
                       auto interpolate) {
            const bool hasOut = (out.has & channel) != 0;
            const bool hasIn = (in.has & channel) != 0;
            if (!hasOut && !hasIn) {
                return;
            }
            // With weight 0.5 and a fade one quarter done, a channel driven by both states moves
            // half way to their mix. One driven by the incoming state alone moves 0.5 * 0.25 =
            // 0.125 of the way, and one driven by the outgoing state alone 0.5 * 0.75 = 0.375.
            if (hasOut && hasIn) {
                target = interpolate(target, interpolate(from, to, blend), weight);
            } else if (hasIn) {
                target = interpolate(target, to, weight * blend);
            } else {
                target = interpolate(target, from, weight * (1 - blend));
            }
            // Gathers over the layers which channels were driven, and applyPose() writes those.
            pose.has |= channel;
        };
        mix(HasPosition, pose.position, out.position, in.position, Vector3::lerp);
        mix(HasRotation, pose.rotation, out.rotation, in.rotation, Quaternion::slerp);
        mix(HasScale, pose.scale, out.scale, in.scale, Vector3::lerp);
        // The next layer uses the same scratch poses and must find them empty.
        out.has = 0;
        in.has = 0;
    }
    sampled_.clear();
}

void Animator::applyPose() {
    const auto& layers = controller->layers();
    for (Slot& slot : slots_) {
        // Each evaluation starts from the rest pose and not from the transforms; otherwise a layer
        // of partial weight would move further towards its clip frame after frame.
        slot.pose = slot.rest;
        // The captured rest pose carries flags for all its channels, so they are cleared to count
        // just what the layers drive this time.
        slot.pose.has = 0;
    }
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        const LayerState& ls = layers_[li];
        const float weight = li == 0 ? 1.0f : ls.weight;
        // Skips the sampling alone: evaluate() has advanced this layer's states all the same, so
        // it appears in step when its weight is raised.
        if (weight <= 0) {
            continue;
        }
        const auto& states = layers[li].states;
        if (ls.fromState >= 0) {
            sampleState(states[static_cast<std::size_t>(ls.fromState)], ls.fromTime, outgoing_);
        }
        sampleState(states[static_cast<std::size_t>(ls.state)], ls.time, incoming_);
        blendLayer(ls, weight);
    }
    for (Slot& slot : slots_) {
        // A channel driven last time and not now goes back to its rest value, where its fade ended.
        const std::uint8_t write = slot.pose.has | slot.driven;
        // Replaced only after `write` has read last time's channels; the other way round, the
        // return to rest would be lost.
        slot.driven = slot.pose.has;
        if (write == 0 || !slot.transform) {
            continue;
        }
        Transform& t = *slot.transform;
        // For a channel no layer drove this time, slot.pose still holds the rest value, so this
        // puts it back once. From the next frame on the transform is left to whoever else moves
        // it.
        if (write & HasPosition) {
            t.setLocalPosition(slot.pose.position);
        }
        if (write & HasRotation) {
            t.setLocalRotation(slot.pose.rotation);
        }
        if (write & HasScale) {
            t.setLocalScale(slot.pose.scale);
        }
    }
}

} // namespace engine
