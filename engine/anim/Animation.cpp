/*
 * Plays clips directly on an object and its children, without a controller. play() and crossFade()
 * just set clip indices and clocks; sample() then moves the clocks on, maps them through the wrap
 * mode and writes the pose. During a fade the outgoing clip keeps running and is written first at
 * full weight, and the current clip is blended over it.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Kept apart from -1, so a test against -1 alone tells whether something plays.
constexpr int DefaultClip = -2;
} // namespace

void Animation::onEnable() {
    if (!registered_) {
        if (AnimSystem* system = AnimSystem::find("Animation")) {
            system->add(*this);
        }
    }
}

void Animation::start() {
    // A clip chosen before start() runs is left playing and not replaced by the default one.
    if (playAutomatically && clip && current_ == -1) {
        play();
    }
}

// Null for -1, for an index past the end and for an empty ref. The bounds are tested on each call
// because clips is public and may shrink while current_ still points into it.
const AnimationClip* Animation::clipAt(int index) const {
    if (index == DefaultClip) {
        return clip.get();
    }
    if (index >= 0 && index < static_cast<int>(clips.size())) {
        return clips[static_cast<std::size_t>(index)].get();
    }
    return nullptr;
}

namespace {

// A model's clips are named "model/clip"; on an instance of the model, "clip" alone finds them too.
bool clipNamed(const AnimationClip& c, std::string_view name) {
    const std::string& full = c.name();
    if (full == name) {
        return true;
    }
    // A clip "robot/walk" is found by "walk" but not by "fox/walk": a name that holds a slash has
    // to match in full.
    const auto slash = full.rfind('/');
    return slash != std::string::npos && name.find('/') == std::string_view::npos &&
           std::string_view(full).substr(slash + 1) == name;
}

} // namespace

// The list is searched before the default clip and the first match wins, so a default clip that is
// also listed is found by its list index.
int Animation::find(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i] && clipNamed(*clips[i], name)) {
            return static_cast<int>(i);
        }
    }
    return clip && clipNamed(*clip, name) ? DefaultClip : -1;
}

bool Animation::play() {
    if (!clip) {
        Log::warning("Animation on \"{}\": no default clip to play", gameObject().name());
        return false;
    }
    current_ = DefaultClip;
    time_ = 0;
    // Ends any fade under way, so the clip shows at full weight from the next sample().
    previous_ = -1;
    return true;
}

bool Animation::play(std::string_view name) {
    const int index = find(name);
    if (index == -1) {
        Log::warning("Animation on \"{}\": no clip named \"{}\"", gameObject().name(), name);
        return false;
    }
    current_ = index;
    time_ = 0;
    previous_ = -1;
    return true;
}

void Animation::crossFade(std::string_view name, float seconds) {
    const int index = find(name);
    if (index == -1) {
        Log::warning("Animation on \"{}\": no clip named \"{}\"", gameObject().name(), name);
        return;
    }
    // Without a source or a duration there is nothing to blend. This also keeps fadeLength_ above
    // 0, and sample() divides by it.
    if (seconds <= 0 || current_ == -1) {
        play(name);
        return;
    }
    if (index == current_) {
        return; // already on its way
    }
    // There is room for one outgoing clip. A fade begun during another drops the older source, and
    // the clip that was fading in becomes the full-weight base.
    previous_ = current_;
    previousTime_ = time_;
    current_ = index;
    time_ = 0;
    fadeLength_ = seconds;
    fadeElapsed_ = 0;
}

void Animation::stop() {
    current_ = -1;
    previous_ = -1;
    time_ = 0;
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationClip* c = clipAt(current_);
    return current_ != -1 && c && clipNamed(*c, name);
}

float Animation::wrapped(const AnimationClip& c, float t, bool& finished) const {
    WrapMode mode = wrapMode;
    if (mode == WrapMode::Default) {
        mode = c.loop() ? WrapMode::Loop : WrapMode::Once;
    }
    const float length = c.length();
    finished = false;
    switch (mode) {
    case WrapMode::Loop:
        return c.localTime(t, true);
    case WrapMode::PingPong: {
        // A 2 s clip has a period of 4 s: t = 3 gives 1 on the way back, and t = 5 gives 1 on the
        // way forward.
        const float m = std::fmod(t, 2 * length);
        return m <= length ? m : 2 * length - m;
    }
    case WrapMode::Once:
        finished = t >= length;
        return std::min(t, length);
    default:
        return std::min(t, length);
    }
}

// Blends from what the transform holds now, so the order of calls matters: weight 1 replaces the
// value, less keeps part of what was written before. Channels without keys are left alone.
void Animation::write(int index, float t, float weight) {
    const AnimationClip* c = clipAt(index);
    if (!c || weight <= 0) {
        return;
    }
    for (const ClipTrack& track : c->tracks()) {
        Transform* target = track.path.empty() ? &transform() : transform().find(track.path);
        if (!target) {
            continue;
        }
        if (!track.position.empty()) {
            target->setLocalPosition(
                Vector3::lerp(target->localPosition(),
                              AnimationClip::sample(track.position, t, track.positionStep), weight));
        }
        if (!track.rotation.empty()) {
            target->setLocalRotation(
                Quaternion::slerp(target->localRotation(),
                                  AnimationClip::sample(track.rotation, t, track.rotationStep), weight));
        }
        if (!track.scale.empty()) {
            target->setLocalScale(Vector3::lerp(
                target->localScale(), AnimationClip::sample(track.scale, t, track.scaleStep), weight));
        }
    }
}

void Animation::sample(float seconds) {
    const AnimationClip* c = clipAt(current_);
    if (current_ == -1 || !c) {
        return;
    }
    time_ += seconds;
    bool finished = false;
    const float t = wrapped(*c, time_, finished);
    if (previous_ != -1) {
        fadeElapsed_ += seconds;
        previousTime_ += seconds;
        if (const AnimationClip* p = clipAt(previous_); p && fadeElapsed_ < fadeLength_) {
            // The end of the outgoing clip is ignored; a Once clip holds its last pose until the
            // fade is over.
            bool ignored = false;
            write(previous_, wrapped(*p, previousTime_, ignored), 1);
            write(current_, t, std::clamp(fadeElapsed_ / fadeLength_, 0.0f, 1.0f));
        } else {
            previous_ = -1;
            write(current_, t, 1);
        }
    } else {
        write(current_, t, 1);
    }
    // Comes after the write, so a clip that ran out between two frames still leaves its end pose
    // behind.
    if (finished) {
        stop();
    }
}

} // namespace engine
