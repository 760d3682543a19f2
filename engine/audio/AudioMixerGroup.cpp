/*
 * Resolves a mixer and group name to a handle of mixer plus index, and reads such handles from
 * scene data. The private constructor is reached only through find, so a handle with a mixer has
 * an index that is valid in it.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <fmt/format.h>

namespace engine {

AudioMixerGroup AudioMixerGroup::find(const AssetRef<AudioMixer>& mixer, std::string_view groupName) {
    if (!mixer) {
        return {};
    }
    const std::optional<int> index = mixer->findGroup(groupName);
    return index ? AudioMixerGroup(mixer, *index) : AudioMixerGroup();
}

std::string AudioMixerGroup::name() const {
    return mixer_ ? mixer_->groups()[static_cast<std::size_t>(index_)].name : std::string();
}

std::string AudioMixerGroup::path() const {
    return mixer_ ? fmt::format("{}/{}", mixer_->name(), name()) : std::string();
}

void FieldCodec<AudioMixerGroup>::read(AudioMixerGroup& v, const Json& j, ReadContext& ctx) {
    // Reset first, so that null in the data replaces an earlier group with the direct output.
    v = {};
    if (j.is_null()) {
        return;
    }
    if (!j.is_string()) {
        ctx.fail("expected \"Mixer/Group\" or \"Mixer\", got " + detail::jsonKind(j));
    }
    const std::string text = j.get<std::string>();
    const std::size_t slash = text.find('/');
    // Without a slash, find returns npos and substr takes the whole text: "MainMixer" means its
    // Master group, while "MainMixer/Effects" splits into the two names.
    const std::string mixerName = text.substr(0, slash);
    const std::string groupName =
        slash == std::string::npos ? std::string(AudioMixer::MasterGroup) : text.substr(slash + 1);
    if (!ctx.assets) {
        ctx.fail("no assets are available here");
    }
    AssetRef<AudioMixer> mixer;
    try {
        // An asset that is not an AudioMixer casts to null and is reported below as a missing
        // mixer.
        mixer = std::dynamic_pointer_cast<const AudioMixer>(ctx.assets->find(AudioMixer::kind, mixerName));
    } catch (const LoadError& e) {
        ctx.fail(e.what());
    }
    if (!mixer) {
        ctx.fail(fmt::format("no mixer asset named \"{}\"", mixerName));
    }
    v = AudioMixerGroup::find(mixer, groupName);
    // find quietly falls back to the direct output for an unknown group; in scene data that is an
    // error, and the message lists the names that would work.
    if (!v) {
        std::string names;
        for (const AudioMixer::Group& g : mixer->groups()) {
            names += names.empty() ? "" : ", ";
            names += g.name;
        }
        ctx.fail(fmt::format("mixer \"{}\" has no group \"{}\" (it has {})", mixerName, groupName, names));
    }
}

} // namespace engine
