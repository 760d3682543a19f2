#pragma once
// An animator controller: parameters, layers of states (each with an optional clip) and the
// transitions between them. Immutable once loaded; each Animator keeps its own run-time state.
// Loaded by name from data/anim/<Name>.json (docs/animation.md describes the format).

#include "engine/anim/AnimationClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Serialization.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    // The default of an int or bool parameter is held here too (bools and triggers as 0 or 1).
    float defaultValue = 0;
};

enum class ConditionMode { Greater, Less, Equals, NotEqual, If, IfNot };

struct AnimatorCondition {
    int parameter = 0; // index into parameters()
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int target = 0; // state index in the same layer
    std::vector<AnimatorCondition> conditions;
    // Normalized time of the source state from which the transition may fire (none: any time).
    std::optional<float> exitTime;
    // Cross-fade length: a fraction of the source state's length, or seconds with fixedDuration.
    float duration = 0;
    bool fixedDuration = false;
    // Normalized time the target state starts at.
    float offset = 0;
    // For transitions from any state: whether it may fire while its target is already current.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    std::string fullName;         // "Layer.State"
    AssetRef<AnimationClip> clip; // null: an empty state, which contributes no pose
    float speed = 1;
    bool loop = false;
    // Seconds; an empty state counts as 1 s long.
    float length = 1;
    std::vector<AnimatorTransition> transitions;
    // Per clip track, the controller-wide bone slot it animates (see bonePaths()).
    std::vector<int> trackSlots;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1; // the base layer's is always 1
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
};

// Named bones of a character, found by the child path the controller maps them to.
enum class HumanBone {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    Jaw,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    Count
};

std::string_view toString(HumanBone bone);

class AnimatorController final : public Asset {
public:
    static constexpr std::string_view kind = "controller";
    using ClipLookup = std::function<AssetRef<AnimationClip>(const std::string& name)>;

    explicit AnimatorController(std::string name) : Asset(std::move(name)) {}

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    // -1 when missing.
    int parameterIndex(std::string_view name) const;
    int layerIndex(std::string_view name) const;
    int stateIndex(int layer, std::string_view name) const;
    // Child paths animated by any state's clip, one slot each.
    const std::vector<std::string>& bonePaths() const { return bonePaths_; }
    // Empty when the controller maps no path to the bone.
    const std::string& humanBonePath(HumanBone bone) const { return humanBones_[static_cast<int>(bone)]; }

    // Parses a controller document; clips are found through `clips`. Throws LoadError naming
    // `file` and the key.
    static std::shared_ptr<const AnimatorController> parse(const Json& document, std::string name,
                                                           const std::string& file, const ClipLookup& clips);
    // Null when there is no such file.
    static std::shared_ptr<const AnimatorController> load(const std::filesystem::path& dir,
                                                          const std::string& name, const ClipLookup& clips);

private:
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
    std::vector<std::string> bonePaths_;
    std::array<std::string, static_cast<int>(HumanBone::Count)> humanBones_;
};

} // namespace engine
