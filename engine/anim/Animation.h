#pragma once
// The older, direct way to play clips: clips by name, play one, cross-fade to another over seconds.
// Sampled once a frame by the animation module (scaled game time), with the same clips an Animator
// plays.

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Transform;

enum class WrapMode {
    Default, // the clip's own: loop when it loops, else once
    Once,    // plays to the end, then stops
    Loop,
    PingPong,     // forwards, backwards, forwards ...
    ClampForever, // plays to the end and holds the last pose, still playing
};

template <>
struct EnumNames<WrapMode> {
    static constexpr std::pair<WrapMode, std::string_view> values[] = {
        {WrapMode::Default, "default"},
        {WrapMode::Once, "once"},
        {WrapMode::Loop, "loop"},
        {WrapMode::PingPong, "pingPong"},
        {WrapMode::ClampForever, "clampForever"},
    };
};

class Animation : public Component {
public:
    // Scene data ---------------------------------------------------------------------------------
    AssetRef<AnimationClip> clip; // the default clip
    std::vector<AssetRef<AnimationClip>> clips;
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    template <class D>
    static void describe(D& d) {
        d.field("clip", &Animation::clip);
        d.field("clips", &Animation::clips);
        d.field("playAutomatically", &Animation::playAutomatically);
        d.field("wrapMode", &Animation::wrapMode);
        d.method("play", &Animation::playByName);
        d.method("stop", &Animation::stop);
    }

    // Plays the default clip; false when there is none.
    bool play();
    // Plays the named clip from its start; false (and a warning) when the object has no such clip.
    bool play(std::string_view name);
    // Blends from what plays now to the named clip over `seconds`.
    void crossFade(std::string_view name, float seconds = 0.3f);
    void stop();
    bool isPlaying() const { return current_ != -1; }
    bool isPlaying(std::string_view name) const;
    // Seconds into the current clip (not wrapped); 0 when stopped.
    float time() const { return current_ != -1 ? time_ : 0; }

    // Advances by `seconds` and writes the pose; the animation module calls it.
    void sample(float seconds);

protected:
    void onEnable() override;
    void start() override;

private:
    friend class AnimSystem;
    void playByName(const std::string& name) { play(name); }
    int find(std::string_view name) const;
    const AnimationClip* clipAt(int index) const;
    float wrapped(const AnimationClip& c, float t, bool& finished) const;
    void write(int index, float t, float weight);

    bool registered_ = false;
    int current_ = -1; // index: -2 is `clip`, otherwise into clips
    float time_ = 0;
    int previous_ = -1;
    float previousTime_ = 0;
    float fadeLength_ = 0;
    float fadeElapsed_ = 0;
};

} // namespace engine
