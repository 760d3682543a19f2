#pragma once
// A keyframed clip that moves child transforms: per child path (relative to the animated object,
// "" for the object itself) position, rotation and scale keys, interpolated linearly (rotations
// slerped). Loaded by name from data/anim/clips/<Name>.json; docs/animation.md shows the format.

#include "engine/core/Asset.h"
#include "engine/core/Serialization.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct VectorKey {
    float time = 0; // seconds from the clip start
    Vector3 value;
};

struct RotationKey {
    float time = 0;
    Quaternion value;
};

struct ClipTrack {
    std::string path;
    std::vector<VectorKey> position;
    std::vector<RotationKey> rotation;
    std::vector<VectorKey> scale;
    // Step channels hold each key's value until the next key (models may use them; JSON clips do not).
    bool positionStep = false;
    bool rotationStep = false;
    bool scaleStep = false;
};

class AnimationClip final : public Asset {
public:
    static constexpr std::string_view kind = "animation";
    // Keys may lie at most this far in; longer clips are refused as a data error.
    static constexpr float MaxLength = 3600;

    // `length` in seconds (> 0); key times must be ascending within [0, length].
    AnimationClip(std::string name, float length, bool loop, std::vector<ClipTrack> tracks);

    float length() const { return length_; }
    bool loop() const { return loop_; }
    const std::vector<ClipTrack>& tracks() const { return tracks_; }

    // Values at `seconds` (already wrapped or clamped into [0, length] by the caller). Keys before
    // the first and after the last hold the end values; `step` holds each key until the next one.
    static Vector3 sample(const std::vector<VectorKey>& keys, float seconds, bool step = false);
    static Quaternion sample(const std::vector<RotationKey>& keys, float seconds, bool step = false);
    // `seconds` mapped into the clip: looping clips wrap, others hold their last pose.
    float localTime(float seconds, bool loop) const;

    // Parses a clip document; `file` names it in errors (LoadError).
    static std::shared_ptr<const AnimationClip> parse(const Json& document, std::string name,
                                                      const std::string& file);
    // Null when the file does not exist; LoadError when the name is not plain or the file is wrong.
    static std::shared_ptr<const AnimationClip> load(const std::filesystem::path& clipDir,
                                                     const std::string& name);

private:
    float length_;
    bool loop_;
    std::vector<ClipTrack> tracks_;
};

} // namespace engine
