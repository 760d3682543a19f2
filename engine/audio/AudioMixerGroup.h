#pragma once
// Where a source sends its sound: one group of one mixer. In scene data it is written
// "Mixer/Group" ("MainMixer/Effects"), or just "Mixer" for its Master group; null sends straight
// to the output. The loader checks that the mixer and the group exist.

#include "engine/audio/AudioMixer.h"
#include "engine/core/FieldCodec.h"

#include <string>
#include <string_view>

namespace engine {

class AudioMixerGroup {
public:
    AudioMixerGroup() = default;
    // Null (a direct output) when the mixer has no such group.
    static AudioMixerGroup find(const AssetRef<AudioMixer>& mixer, std::string_view groupName);

    explicit operator bool() const { return mixer_ != nullptr; }
    const AssetRef<AudioMixer>& mixer() const { return mixer_; }
    int index() const { return index_; }
    // The group's name; empty for a direct output.
    std::string name() const;
    // "Mixer/Group" as in scene data; empty for a direct output.
    std::string path() const;
    // Gain of everything sent here (1 for a direct output).
    float gain() const { return mixer_ ? mixer_->groupGain(index_) : 1.0f; }

    bool operator==(const AudioMixerGroup& other) const {
        return mixer_ == other.mixer_ && index_ == other.index_;
    }

private:
    AudioMixerGroup(AssetRef<AudioMixer> mixer, int index) : mixer_(std::move(mixer)), index_(index) {}

    AssetRef<AudioMixer> mixer_;
    int index_ = -1;
};

template <>
struct FieldCodec<AudioMixerGroup> {
    static std::string typeName() { return "mixer group"; }
    static void read(AudioMixerGroup& v, const Json& j, ReadContext& ctx);
    static Json write(const AudioMixerGroup& v, const WriteContext&) {
        return v ? Json(v.path()) : Json(nullptr);
    }
    static void copy(AudioMixerGroup& to, const AudioMixerGroup& from, const CopyContext&) { to = from; }
};

} // namespace engine
