#pragma once
// A sound: 16-bit PCM, mono or stereo. Clips are assets of kind "clip"; the game's clips are
// synthesised from the descriptions in data/audio/<Name>.json (see docs/audio-format.md), so no
// sound files are needed. Clips made in code (tests, tools) use the constructor.

#include "engine/core/Asset.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip final : public Asset {
public:
    static constexpr std::string_view kind = "clip";
    static constexpr int MinFrequency = 8000;
    static constexpr int MaxFrequency = 96000;

    // `samples` are interleaved (left, right for stereo). `channels` 1 or 2, `frequency` in Hz within
    // MinFrequency..MaxFrequency, and the sample count a multiple of the channel count; anything else
    // throws LoadError naming the clip.
    AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);

    int channels() const { return channels_; }
    // Sample frames per second (Hz).
    int frequency() const { return frequency_; }
    // Sample frames (one value per channel each).
    int samples() const { return static_cast<int>(data_.size()) / channels_; }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(samples()) / frequency_; }
    const std::vector<std::int16_t>& data() const { return data_; }

    // Synthesises <audioDir>/<name>.json. Null when there is no such file; throws LoadError naming
    // the file and the key when the name is not a plain name or the description is wrong.
    static std::shared_ptr<const AudioClip> load(const std::filesystem::path& audioDir,
                                                 const std::string& name);

private:
    int channels_;
    int frequency_;
    std::vector<std::int16_t> data_;
};

} // namespace engine
