#include "engine/anim/Animator.h"

#include "engine/anim/AnimSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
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
    if (gameObject().activeInHierarchy()) {
        initialize();
    }
}

void Animator::onEnable() {
    if (AnimSystem* system = AnimSystem::find("Animator")) {
        system->add(*this);
    }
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
        values_.push_back(p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue);
    }
    for (const AnimatorLayer& layer : controller->layers()) {
        LayerState ls;
        ls.state = layer.defaultState;
        ls.weight = layer.defaultWeight;
        ls.info = AnimatorStateInfo(&layer.states[static_cast<std::size_t>(ls.state)], 0);
        layers_.push_back(std::move(ls));
    }
    for (const std::string& path : controller->bonePaths()) {
        Slot slot;
        slot.transform = path.empty() ? &transform() : transform().find(path);
        slots_.push_back(std::move(slot));
    }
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
    const bool fits = p.type == type || (type == AnimatorParameterType::Bool && isDiscrete(p.type));
    if (!fits) {
        Log::warning("Animator on \"{}\": parameter \"{}\" is not of the type {}() expects",
                     gameObject().name(), name, what);
        return nullptr;
    }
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
        values_[static_cast<std::size_t>(p - controller->parameters().data())] = static_cast<float>(value);
    }
}

int Animator::getInteger(std::string_view name) const {
    const auto* p = parameter(name, AnimatorParameterType::Int, "getInteger");
    return p ? static_cast<int>(values_[static_cast<std::size_t>(p - controller->parameters().data())]) : 0;
}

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
    r.normalizedFade = std::max(0.0f, normalizedDuration);
    request(state, layer, r, "crossFade");
}

void Animator::crossFadeInFixedTime(std::string_view state, float seconds, int layer,
                                    std::optional<float> normalizedTime) {
    Request r;
    r.normalizedTime = normalizedTime;
    r.isCrossFade = true;
    r.fixedFade = true;
    r.normalizedFade = std::max(0.0f, seconds);
    request(state, layer, r, "crossFadeInFixedTime");
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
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
    return path.empty() ? nullptr : transform().find(path);
}

// Evaluation -------------------------------------------------------------------------------------

bool Animator::conditionsHold(const AnimatorTransition& t) const {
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
    if (!from.loop || exit >= 1) {
        return after >= exit;
    }
    // A looping state offers the exit once per loop, when it passes the exit point.
    return after >= exit && std::floor(after - exit) > std::floor(before - exit);
}

void Animator::startTransition(LayerState& ls, const AnimatorLayer& layer, const AnimatorTransition& t) {
    const AnimatorState& from = layer.states[static_cast<std::size_t>(ls.state)];
    const AnimatorState& to = layer.states[static_cast<std::size_t>(t.target)];
    ls.fadeLength = t.fixedDuration ? t.duration : t.duration * from.length;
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
    const float fade = r.isCrossFade ? (r.fixedFade ? r.normalizedFade : r.normalizedFade * from.length) : 0;
    ls.fromState = fade > 0 ? ls.state : -1;
    ls.fromTime = ls.time;
    ls.fadeLength = fade;
    ls.fadeElapsed = 0;
    ls.state = r.state;
    ls.time = r.normalizedTime.value_or(0.0f) * to.length;
}

void Animator::evaluate(float seconds) {
    if (!playing_) {
        return;
    }
    const float dt = seconds * speed;
    const auto& layers = controller->layers();
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        LayerState& ls = layers_[li];
        const AnimatorLayer& layer = layers[li];
        bool requested = false;
        if (ls.pending) {
            const Request r = *ls.pending;
            ls.pending.reset();
            applyRequest(ls, layer, r);
            requested = true;
        }
        const AnimatorState& current = layer.states[static_cast<std::size_t>(ls.state)];
        const float before = normalized(current, ls.time);
        ls.time += dt * current.speed;
        if (ls.fromState >= 0) {
            const AnimatorState& from = layer.states[static_cast<std::size_t>(ls.fromState)];
            ls.fromTime += dt * from.speed;
            ls.fadeElapsed += std::abs(dt);
            if (ls.fadeElapsed >= ls.fadeLength) {
                ls.fromState = -1;
            }
        }
        const float after = normalized(current, ls.time);
        // One transition per layer and evaluation; none interrupts a blend that is under way.
        if (!requested && ls.fromState < 0) {
            const AnimatorTransition* fired = nullptr;
            for (const AnimatorTransition& t : layer.anyStateTransitions) {
                if ((t.target != ls.state || t.canTransitionToSelf) && conditionsHold(t) &&
                    exitTimeReached(t, current, before, after)) {
                    fired = &t;
                    break;
                }
            }
            if (!fired) {
                for (const AnimatorTransition& t : current.transitions) {
                    if (conditionsHold(t) && exitTimeReached(t, current, before, after)) {
                        fired = &t;
                        break;
                    }
                }
            }
            if (fired) {
                consumeTriggers(*fired);
                startTransition(ls, layer, *fired);
            }
        }
        const AnimatorState& shown = layer.states[static_cast<std::size_t>(ls.state)];
        ls.info = AnimatorStateInfo(&shown, normalized(shown, ls.time));
    }
    applyPose();
}

void Animator::applyState(const AnimatorState& state, float time, float weight) {
    if (!state.clip || weight <= 0) {
        return;
    }
    const AnimationClip& clip = *state.clip;
    const float t = clip.localTime(time, state.loop);
    const auto& tracks = clip.tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        Slot& slot = slots_[static_cast<std::size_t>(state.trackSlots[i])];
        if (!slot.transform) {
            continue;
        }
        const ClipTrack& track = tracks[i];
        if (!slot.touched) {
            slot.position = slot.transform->localPosition();
            slot.rotation = slot.transform->localRotation();
            slot.scale = slot.transform->localScale();
            slot.touched = true;
        }
        if (!track.position.empty()) {
            slot.position = Vector3::lerp(
                slot.position, AnimationClip::sample(track.position, t, track.positionStep), weight);
        }
        if (!track.rotation.empty()) {
            slot.rotation = Quaternion::slerp(
                slot.rotation, AnimationClip::sample(track.rotation, t, track.rotationStep), weight);
        }
        if (!track.scale.empty()) {
            slot.scale =
                Vector3::lerp(slot.scale, AnimationClip::sample(track.scale, t, track.scaleStep), weight);
        }
    }
}

void Animator::applyPose() {
    const auto& layers = controller->layers();
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        const LayerState& ls = layers_[li];
        const float weight = li == 0 ? 1.0f : ls.weight;
        const auto& states = layers[li].states;
        if (ls.fromState >= 0) {
            const float blend = std::clamp(ls.fadeElapsed / ls.fadeLength, 0.0f, 1.0f);
            applyState(states[static_cast<std::size_t>(ls.fromState)], ls.fromTime, weight);
            applyState(states[static_cast<std::size_t>(ls.state)], ls.time, weight * blend);
        } else {
            applyState(states[static_cast<std::size_t>(ls.state)], ls.time, weight);
        }
    }
    for (Slot& slot : slots_) {
        if (slot.touched) {
            slot.touched = false;
            Transform& t = *slot.transform;
            t.setLocalPosition(slot.position);
            t.setLocalRotation(slot.rotation);
            t.setLocalScale(slot.scale);
        }
    }
}

} // namespace engine
