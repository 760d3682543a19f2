/*
 * Builds keyframe clips from JSON and samples them. load() checks the name and finds the file, and
 * parse() makes one track per child path through readKeys(), which insists on ascending key times.
 * The sample() functions depend on that order to find the two keys around a time.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/data/DataReader.h"
#include "engine/data/TextAsset.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Checks nothing itself: whoever builds a clip must supply a positive length, since localTime()
// takes a remainder by it.
AnimationClip::AnimationClip(std::string name, float length, bool loop, std::vector<ClipTrack> tracks)
    : Asset(std::move(name)), length_(length), loop_(loop), tracks_(std::move(tracks)) {}

namespace {

// Returns the index of the first key later than `seconds`: for keys at 0, 1 and 2 the time 1 gives
// 2. So 0 means before the first key, and keys.size() means at or past the last.
template <class Key>
std::size_t upperKey(const std::vector<Key>& keys, float seconds) {
    // Clips have a handful of keys per track: a linear scan beats a binary search here.
    std::size_t i = 0;
    while (i < keys.size() && keys[i].time <= seconds) {
        ++i;
    }
    return i;
}

// Reads one channel of [time, value] pairs. lastTime is only ever raised, so parse() can pass one
// variable through all channels and end up with the latest key of the clip.
template <class Key>
std::vector<Key> readKeys(const DataReader& list, float& lastTime) {
    const std::size_t n = list.expectArray(1);
    std::vector<Key> keys;
    keys.reserve(n);
    // Below the lowest allowed time, so a first key at 0 passes the strict comparison.
    float previous = -1;
    for (std::size_t i = 0; i < n; ++i) {
        const DataReader key = list.at(i);
        key.expectArray(2, 2);
        Key k;
        k.time = key.at(0).number(0, AnimationClip::MaxLength);
        // Equal times are refused too, because sample() divides by the gap between neighbouring
        // keys.
        if (k.time <= previous) {
            key.at(0).fail("key times must be ascending");
        }
        previous = k.time;
        if constexpr (std::is_same_v<Key, RotationKey>) {
            k.value = key.at(1).rotation();
        } else {
            k.value = key.at(1).vector3();
        }
        keys.push_back(k);
    }
    lastTime = std::max(lastTime, previous);
    return keys;
}

} // namespace

// Needs at least one key, as front() is read for times before the first; callers test the channel
// for emptiness beforehand.
Vector3 AnimationClip::sample(const std::vector<VectorKey>& keys, float seconds, bool step) {
    const std::size_t i = upperKey(keys, seconds);
    if (i == 0) {
        return keys.front().value;
    }
    if (i == keys.size() || step) {
        return keys[i - 1].value;
    }
    const VectorKey& a = keys[i - 1];
    const VectorKey& b = keys[i];
    // No clamping is needed, since a.time <= seconds < b.time. Keys at 1 s and 3 s sampled at 2.5
    // s give 1.5 / 2 = 0.75.
    return Vector3::lerpUnclamped(a.value, b.value, (seconds - a.time) / (b.time - a.time));
}

Quaternion AnimationClip::sample(const std::vector<RotationKey>& keys, float seconds, bool step) {
    const std::size_t i = upperKey(keys, seconds);
    if (i == 0) {
        return keys.front().value;
    }
    if (i == keys.size() || step) {
        return keys[i - 1].value;
    }
    const RotationKey& a = keys[i - 1];
    const RotationKey& b = keys[i];
    return Quaternion::slerp(a.value, b.value, (seconds - a.time) / (b.time - a.time));
}

// The flag comes from the caller and need not match the clip's own: an Animator passes its state's
// setting.
float AnimationClip::localTime(float seconds, bool loop) const {
    if (loop) {
        const float t = std::fmod(seconds, length_);
        // fmod keeps the sign, so on a 2 s clip -0.5 stays -0.5 and is lifted to 1.5; time running
        // backwards wraps too.
        return t < 0 ? t + length_ : t;
    }
    return std::clamp(seconds, 0.0f, length_);
}

std::shared_ptr<const AnimationClip> AnimationClip::parse(const Json& document, std::string name,
                                                          const std::string& file) {
    const DataReader root(document, file);
    root.expectObject({"length", "loop", "tracks"});
    const bool loop = root.boolean("loop", false);
    const DataReader tracksIn = root.at("tracks");
    tracksIn.expectAnyObject();
    std::vector<ClipTrack> tracks;
    float lastKey = 0;
    for (auto it = tracksIn.json().begin(); it != tracksIn.json().end(); ++it) {
        const DataReader t = tracksIn.at(it.key());
        t.expectObject({"position", "rotation", "scale"});
        ClipTrack track;
        track.path = it.key();
        if (t.has("position")) {
            track.position = readKeys<VectorKey>(t.at("position"), lastKey);
        }
        if (t.has("rotation")) {
            track.rotation = readKeys<RotationKey>(t.at("rotation"), lastKey);
        }
        if (t.has("scale")) {
            track.scale = readKeys<VectorKey>(t.at("scale"), lastKey);
        }
        if (track.position.empty() && track.rotation.empty() && track.scale.empty()) {
            t.fail("a track needs position, rotation or scale keys");
        }
        tracks.push_back(std::move(track));
    }
    // Without "length" the clip ends at the latest key of any track. A given length may be
    // greater, which holds the end values for the remainder.
    float length = lastKey;
    if (root.has("length")) {
        length = root.at("length").number(0, MaxLength);
        if (length < lastKey) {
            root.at("length").fail("is shorter than the last key");
        }
    }
    // Reached, for instance, when all keys sit at time 0 and no length is given.
    if (length <= 0) {
        root.fail("the clip has no length: give \"length\" or keys after time 0");
    }
    return std::make_shared<const AnimationClip>(std::move(name), length, loop, std::move(tracks));
}

std::shared_ptr<const AnimationClip> AnimationClip::load(const std::filesystem::path& clipDir,
                                                         const std::string& name) {
    if (!isPlainName(name)) {
        throw LoadError("\"" + name + "\" is not a valid animation name");
    }
    const std::filesystem::path path = clipDir / (name + ".json");
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be queried counts as an absent
    // file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return nullptr;
    }
    return parse(DataReader::readFile(path), name, path.string());
}

} // namespace engine
