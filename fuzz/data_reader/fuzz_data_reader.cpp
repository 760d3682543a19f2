// Arbitrary bytes as one of the strict animation and audio data files: the first byte picks the
// reader ('c' an animator controller, 'a' an animation clip, 's' a synthesised audio clip, 'm' an audio
// mixer; anything else picks by its value), the rest is the file's text, loaded by name from a scratch
// folder as the asset loaders do. A file that cannot be used must be a LoadError; what loads is used
// once (a clip sampled, a mixer's gains read).
#include "fuzz/FuzzSupport.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Serialization.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

// The clips a controller names are the game's own, loaded once each.
engine::AssetRef<engine::AnimationClip> findClip(const std::string& name) {
    static std::map<std::string, engine::AssetRef<engine::AnimationClip>> clips;
    if (auto it = clips.find(name); it != clips.end()) {
        return it->second;
    }
    engine::AssetRef<engine::AnimationClip> clip;
    try {
        clip =
            engine::AnimationClip::load(std::filesystem::path(K9_FUZZ_CONTENT_DIR) / "anim" / "clips", name);
    } catch (const engine::LoadError&) {
    }
    return clips[name] = clip;
}

void finite(const engine::Vector3& v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        std::abort();
    }
}

// Samples every track of a clip that loaded: keys in range must give finite poses.
void useClip(const engine::AnimationClip& clip) {
    for (const float t : {-1.0f, 0.0f, 0.37f, 1e6f}) {
        const float local = clip.localTime(t, clip.loop());
        if (!std::isfinite(local) || local < 0 || local > clip.length()) {
            std::abort();
        }
        for (const engine::ClipTrack& track : clip.tracks()) {
            if (!track.position.empty()) {
                finite(engine::AnimationClip::sample(track.position, local));
            }
            if (!track.scale.empty()) {
                finite(engine::AnimationClip::sample(track.scale, local));
            }
            if (!track.rotation.empty()) {
                const engine::Quaternion q = engine::AnimationClip::sample(track.rotation, local);
                if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) ||
                    !std::isfinite(q.w)) {
                    std::abort();
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietLog();
    if (size == 0) {
        return 0;
    }
    char kind = static_cast<char>(data[0]);
    if (kind != 'c' && kind != 'a' && kind != 's' && kind != 'm') {
        kind = "casm"[data[0] % 4];
    }
    const std::filesystem::path anim = fuzzsupport::scratchDir() / "anim";
    const std::filesystem::path audio = fuzzsupport::scratchDir() / "audio";
    const std::string_view file = fuzzsupport::text(data + 1, size - 1);
    try {
        switch (kind) {
        case 'c':
            fuzzsupport::writeFile(anim / "Fuzz.json", file);
            (void)engine::AnimatorController::load(anim, "Fuzz", &findClip);
            break;
        case 'a':
            fuzzsupport::writeFile(anim / "clips" / "Fuzz.json", file);
            useClip(*engine::AnimationClip::load(anim / "clips", "Fuzz"));
            break;
        case 's': {
            fuzzsupport::writeFile(audio / "Fuzz.json", file);
            const auto clip = engine::AudioClip::load(audio, "Fuzz");
            if (clip->channels() != 1 && clip->channels() != 2) {
                std::abort();
            }
            break;
        }
        default: {
            fuzzsupport::writeFile(audio / "Fuzz.json", file);
            const auto mixer = engine::AudioMixer::load(audio, "Fuzz");
            for (int g = 0; g < static_cast<int>(mixer->groups().size()); ++g) {
                if (!std::isfinite(mixer->groupGain(g))) {
                    std::abort();
                }
            }
            break;
        }
        }
    } catch (const engine::LoadError&) {
    }
    return 0;
}
