/*
 * Checks PCM data before it becomes a clip asset, and turns a JSON description into a clip by
 * reading the document and passing it to the synthesiser.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioDocument.h"
#include "engine/audio/ClipSynthesizer.h"

#include <fmt/format.h>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples)
    : Asset(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(samples)) {
    // Checked first because the frame check below and samples() both divide by the channel count,
    // so zero must not get that far.
    if (channels_ != 1 && channels_ != 2) {
        throw LoadError(
            fmt::format("clip \"{}\": {} channels (a clip is mono or stereo)", this->name(), channels_));
    }
    if (frequency_ < MinFrequency || frequency_ > MaxFrequency) {
        throw LoadError(fmt::format("clip \"{}\": sample rate {} Hz is outside {}..{} Hz", this->name(),
                                    frequency_, MinFrequency, MaxFrequency));
    }
    // For mono the remainder is always 0, so only stereo can fail here: 5 samples would leave half
    // a frame over.
    if (data_.size() % static_cast<std::size_t>(channels_) != 0) {
        throw LoadError(fmt::format("clip \"{}\": {} samples do not make whole stereo frames", this->name(),
                                    data_.size()));
    }
}

std::shared_ptr<const AudioClip> AudioClip::load(const std::filesystem::path& audioDir,
                                                 const std::string& name) {
    std::string file;
    std::optional<Json> document = readAudioDocument(audioDir, name, kind, file);
    if (!document) {
        return nullptr;
    }
    return ClipSynthesizer::synthesize(name, *document, file);
}

} // namespace engine
