/*
 * Reads a controller description from JSON and turns it into an immutable object in which names
 * are replaced by indices. The work runs in a fixed order: parameters, bones, then layers one at a
 * time, because conditions look up parameters and transitions look up the states of their layer. A
 * last pass over the finished layers gives each animated path a slot number that the states'
 * tracks refer to. Errors in the data are reported through the reader's fail at the offending
 * element, and the code after such a call relies on it not returning. The lookup methods answer -1
 * for a name they don't find.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/data/DataReader.h"
#include "engine/data/TextAsset.h"

#include <fmt/format.h>

namespace engine {

namespace {

// Indexed by the numeric value of HumanBone, so the order here must match the enum. The same index
// selects the entry of humanBones_ in parse, and the strings are the keys accepted under "bones".
constexpr std::array<std::string_view, static_cast<int>(HumanBone::Count)> boneNames = {
    "Hips",         "Spine",        "Chest",    "Neck",          "Head",          "Jaw",
    "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand",
    "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot",
};

// The function ends in fail without a return value, so fail must never come back to the caller.
AnimatorParameterType parameterType(const DataReader& r) {
    const std::string s = r.string();
    if (s == "float") {
        return AnimatorParameterType::Float;
    }
    if (s == "int") {
        return AnimatorParameterType::Int;
    }
    if (s == "bool") {
        return AnimatorParameterType::Bool;
    }
    if (s == "trigger") {
        return AnimatorParameterType::Trigger;
    }
    r.fail(fmt::format("unknown parameter type \"{}\" (expected float, int, bool or trigger)", s));
}

// Needs the controller's parameters to be complete already, since the name is resolved to an index
// here and the parameter's type decides which modes are valid.
AnimatorCondition readCondition(const DataReader& r, const AnimatorController& c) {
    r.expectObject({"parameter", "mode", "threshold"});
    AnimatorCondition cond;
    const std::string name = r.at("parameter").string();
    cond.parameter = c.parameterIndex(name);
    if (cond.parameter < 0) {
        r.at("parameter").fail(fmt::format("no parameter named \"{}\"", name));
    }
    // The cast to an unsigned index is valid only because a negative result has been turned into a
    // failure just above.
    const AnimatorParameterType type = c.parameters()[static_cast<std::size_t>(cond.parameter)].type;
    const std::string mode = r.at("mode").string();
    static constexpr std::pair<std::string_view, ConditionMode> modes[] = {
        {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
        {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual},
        {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
    };
    bool found = false;
    for (const auto& [text, value] : modes) {
        if (text == mode) {
            cond.mode = value;
            found = true;
        }
    }
    if (!found) {
        r.at("mode").fail(
            fmt::format("unknown mode \"{}\" (expected greater, less, equals, notEqual, if or ifNot)", mode));
    }
    const bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    const bool compare = cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less;
    const bool equality = cond.mode == ConditionMode::Equals || cond.mode == ConditionMode::NotEqual;
    // Greater and less fit float and int, equals and notEqual fit int only, and if and ifNot fit
    // bool and trigger. For example, "equals" on a float gives numeric true, compare false, and
    // equality true with the wrong type, so fits is false and the load fails.
    const bool fits =
        numeric ? (compare || (equality && type == AnimatorParameterType::Int)) : !(compare || equality);
    if (!fits) {
        r.at("mode").fail(fmt::format("mode \"{}\" does not apply to parameter \"{}\"", mode, name));
    }
    // A threshold is mandatory for numeric parameters and rejected for the others, so a stray one
    // is reported and not silently ignored. Int thresholds must be written as integers but are
    // stored as float, like the parameter values.
    if (numeric) {
        if (!r.has("threshold")) {
            r.fail("a comparison needs a \"threshold\"");
        }
        cond.threshold = type == AnimatorParameterType::Int ? static_cast<float>(r.at("threshold").integer())
                                                            : r.at("threshold").number();
    } else if (r.has("threshold")) {
        r.at("threshold").fail("\"if\" and \"ifNot\" take no threshold");
    }
    return cond;
}

// Resolves the target within one layer only, so a transition can't lead into another layer. The
// layer itself is used just for its name in the error message; the indices come from stateNames,
// which must be in the same order as the layer's states.
AnimatorTransition readTransition(const DataReader& r, const AnimatorController& c,
                                  const AnimatorLayer& layer, const std::vector<std::string>& stateNames) {
    r.expectObject(
        {"to", "conditions", "exitTime", "duration", "fixedDuration", "offset", "canTransitionToSelf"});
    AnimatorTransition t;
    const std::string to = r.at("to").string();
    t.target = -1;
    for (std::size_t i = 0; i < stateNames.size(); ++i) {
        if (stateNames[i] == to) {
            t.target = static_cast<int>(i);
        }
    }
    if (t.target < 0) {
        r.at("to").fail(fmt::format("no state named \"{}\" in layer \"{}\"", to, layer.name));
    }
    if (r.has("conditions")) {
        const DataReader list = r.at("conditions");
        const std::size_t n = list.expectArray();
        for (std::size_t i = 0; i < n; ++i) {
            t.conditions.push_back(readCondition(list.at(i), c));
        }
    }
    if (r.has("exitTime")) {
        t.exitTime = r.at("exitTime").number(0, 1000);
    }
    // Without a condition or an exit time nothing would say when the transition should fire. An
    // exit time alone is enough, and so is a condition alone.
    if (t.conditions.empty() && !t.exitTime) {
        r.fail("a transition needs conditions or an exit time");
    }
    t.fixedDuration = r.boolean("fixedDuration", false);
    t.duration = r.number("duration", 0.25f, 0, 1000);
    t.offset = r.number("offset", 0, 0, 1);
    t.canTransitionToSelf = r.boolean("canTransitionToSelf", false);
    return t;
}

} // namespace

// HumanBone::Count and values beyond it yield "unknown"; a negative value becomes a huge unsigned
// index and ends there too.
std::string_view toString(HumanBone bone) {
    const auto i = static_cast<std::size_t>(bone);
    return i < boneNames.size() ? boneNames[i] : "unknown";
}

int AnimatorController::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::layerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Compares the short name only, so "Run" is found but "Base Layer.Run" is not. An out-of-range
// layer, including -1, gives -1 as well; this method does not search across layers.
int AnimatorController::stateIndex(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        return -1;
    }
    const auto& states = layers_[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::parse(const Json& document, std::string name,
                                                                    const std::string& file,
                                                                    const ClipLookup& clips) {
    auto c = std::make_shared<AnimatorController>(std::move(name));
    const DataReader root(document, file);
    root.expectObject({"parameters", "bones", "layers"});

    // Must come before the layers: readCondition searches the parameters stored so far and would
    // reject every condition if the list were still empty.
    if (root.has("parameters")) {
        const DataReader params = root.at("parameters");
        params.expectAnyObject();
        for (auto it = params.json().begin(); it != params.json().end(); ++it) {
            const DataReader p = params.at(it.key());
            p.expectObject({"type", "default"});
            AnimatorParameter param;
            param.name = it.key();
            param.type = parameterType(p.at("type"));
            if (p.has("default")) {
                const DataReader d = p.at("default");
                // Every type shares one float field: an int is converted and a bool becomes 1 or
                // 0. A trigger with a "default" key is an error, whatever the value.
                switch (param.type) {
                case AnimatorParameterType::Float:
                    param.defaultValue = d.number();
                    break;
                case AnimatorParameterType::Int:
                    param.defaultValue = static_cast<float>(d.integer());
                    break;
                case AnimatorParameterType::Bool:
                    param.defaultValue = d.boolean() ? 1.0f : 0.0f;
                    break;
                case AnimatorParameterType::Trigger:
                    d.fail("a trigger has no default (it starts reset)");
                }
            }
            c->parameters_.push_back(std::move(param));
        }
    }

    if (root.has("bones")) {
        const DataReader bones = root.at("bones");
        bones.expectAnyObject();
        for (auto it = bones.json().begin(); it != bones.json().end(); ++it) {
            // One past the last valid index stands for "not found", so it must be checked before
            // humanBones_ is written.
            std::size_t index = boneNames.size();
            for (std::size_t i = 0; i < boneNames.size(); ++i) {
                if (boneNames[i] == it.key()) {
                    index = i;
                }
            }
            if (index == boneNames.size()) {
                bones.at(it.key()).fail("unknown bone name");
            }
            c->humanBones_[index] = bones.at(it.key()).string();
        }
    }

    const DataReader layersIn = root.at("layers");
    const std::size_t layerCount = layersIn.expectArray(1, 64);
    for (std::size_t li = 0; li < layerCount; ++li) {
        const DataReader l = layersIn.at(li);
        l.expectObject({"name", "weight", "defaultState", "states", "anyStateTransitions"});
        AnimatorLayer layer;
        layer.name = l.at("name").string();
        // The current layer is added to layers_ only at the end of the loop body, so this search
        // sees just the earlier ones and can't match the layer itself.
        if (c->layerIndex(layer.name) >= 0) {
            l.at("name").fail(fmt::format("a second layer named \"{}\"", layer.name));
        }
        // The first layer is the base layer and gets full weight. Later ones start at 0 unless the
        // data gives a weight, so a layer without one has no influence until its weight is raised.
        layer.defaultWeight = li == 0 ? 1.0f : l.number("weight", 0, 0, 1);
        if (li == 0 && l.has("weight")) {
            (void)l.at("weight").number(1, 1); // the base layer's weight is always 1
        }
        const DataReader states = l.at("states");
        states.expectAnyObject();
        if (states.json().empty()) {
            states.fail("a layer needs at least one state");
        }
        // Position i in names and position i in layer.states are the same state. Transition
        // targets, the default state and the second pass below all depend on this, so both lists
        // must be filled in the same order.
        std::vector<std::string> names;
        for (auto it = states.json().begin(); it != states.json().end(); ++it) {
            names.push_back(it.key());
        }
        // States first, transitions second: transitions may point at states defined later.
        for (const std::string& stateName : names) {
            const DataReader s = states.at(stateName);
            s.expectObject({"animation", "speed", "loop", "transitions"});
            AnimatorState state;
            state.name = stateName;
            state.fullName = layer.name + "." + stateName;
            // A state may have no animation. It then keeps a null clip and the initial length, and
            // the slot pass at the end skips it.
            if (s.has("animation")) {
                const std::string clipName = s.at("animation").string();
                AssetRef<AnimationClip> clip;
                // A clip that fails to load is reported again at this "animation" entry, so the
                // message points to the state that uses it. An empty lookup function and a lookup
                // that returns null both end in the "no animation named" failure below.
                try {
                    clip = clips ? clips(clipName) : nullptr;
                } catch (const LoadError& e) {
                    s.at("animation").fail(e.what());
                }
                if (!clip) {
                    s.at("animation").fail(fmt::format("no animation named \"{}\"", clipName));
                }
                state.clip = clip;
                state.length = clip->length();
                state.loop = clip->loop();
            }
            state.speed = s.number("speed", 1, -100, 100);
            // The clip's own loop flag, copied above, is the fallback; a "loop" key on the state
            // overrides it. Two states can therefore share a clip and loop differently.
            state.loop = s.boolean("loop", state.loop);
            layer.states.push_back(std::move(state));
        }
        for (std::size_t si = 0; si < names.size(); ++si) {
            const DataReader s = states.at(names[si]);
            if (s.has("transitions")) {
                const DataReader list = s.at("transitions");
                const std::size_t n = list.expectArray();
                for (std::size_t ti = 0; ti < n; ++ti) {
                    layer.states[si].transitions.push_back(readTransition(list.at(ti), *c, layer, names));
                }
            }
        }
        if (l.has("anyStateTransitions")) {
            const DataReader list = l.at("anyStateTransitions");
            const std::size_t n = list.expectArray();
            for (std::size_t ti = 0; ti < n; ++ti) {
                layer.anyStateTransitions.push_back(readTransition(list.at(ti), *c, layer, names));
            }
        }
        if (l.has("defaultState")) {
            const std::string def = l.at("defaultState").string();
            // Cleared to -1 so that a name without a match can be told from a match at index 0.
            // When the key is absent, the layer keeps its initial value.
            layer.defaultState = -1;
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == def) {
                    layer.defaultState = static_cast<int>(i);
                }
            }
            if (layer.defaultState < 0) {
                l.at("defaultState").fail(fmt::format("no state named \"{}\"", def));
            }
        }
        c->layers_.push_back(std::move(layer));
    }

    // One slot per animated path, shared by every clip that animates it.
    for (AnimatorLayer& layer : c->layers_) {
        for (AnimatorState& state : layer.states) {
            if (!state.clip) {
                continue;
            }
            // Entries are added in track order, so trackSlots[k] belongs to track k of the clip.
            // If the first clip animates paths A and B and the second B and C, bonePaths_ becomes
            // A, B, C and the states get slots 0, 1 and 1, 2. Slots are shared across layers too,
            // which lets different layers address the same bone by one number.
            for (const ClipTrack& track : state.clip->tracks()) {
                int slot = -1;
                for (std::size_t i = 0; i < c->bonePaths_.size(); ++i) {
                    if (c->bonePaths_[i] == track.path) {
                        slot = static_cast<int>(i);
                    }
                }
                if (slot < 0) {
                    slot = static_cast<int>(c->bonePaths_.size());
                    c->bonePaths_.push_back(track.path);
                }
                state.trackSlots.push_back(slot);
            }
        }
    }
    return c;
}

std::shared_ptr<const AnimatorController>
AnimatorController::load(const std::filesystem::path& dir, const std::string& name, const ClipLookup& clips) {
    // The name is checked before it becomes part of a file path. A bad name throws, whereas a
    // missing file returns null, so callers can tell the two apart; errors in the file's content
    // surface from parse.
    if (!isPlainName(name)) {
        throw LoadError("\"" + name + "\" is not a valid controller name");
    }
    const std::filesystem::path path = dir / (name + ".json");
    // With the error code overload, a failed file system query counts as "not a regular file" and
    // gives null instead of an exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return nullptr;
    }
    return parse(DataReader::readFile(path), name, path.string(), clips);
}

} // namespace engine
