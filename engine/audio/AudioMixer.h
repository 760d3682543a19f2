#pragma once
// A mixer: a tree of groups under "Master" (for example Master -> Music, Effects), each with a
// volume in decibels. Sources send their sound to one group; what comes out is scaled by the gain
// of that group and of each group above it. A group's volume can be exposed under a parameter name
// ("vM", "vFX", "Master", ...) that game code sets at run time with setFloat.
//
// Mixers are assets of kind "mixer", described in data/audio/<Name>.json. The description is
// immutable; the exposed parameters are run-time state shared by everyone who holds the mixer, so
// setFloat works on a const mixer, as game code holding an asset reference expects.

#include "engine/core/Asset.h"
#include "engine/core/Serialization.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer final : public Asset {
public:
    static constexpr std::string_view kind = "mixer";
    static constexpr std::string_view MasterGroup = "Master";
    // Decibel range of a group volume. -80 dB and below is silence.
    static constexpr float MinDecibels = -80;
    static constexpr float MaxDecibels = 20;
    static constexpr std::size_t MaxGroups = 64;

    struct Group {
        std::string name;
        int parent = -1;       // index of the parent group; -1 for Master
        float volume = 0;      // dB, as described
        std::string parameter; // the exposed parameter name, or empty
    };

    // Groups in tree order: Master first, each parent before its children.
    AudioMixer(std::string name, std::vector<Group> groups);

    // Gain factor of a volume in decibels: 10^(dB/20), with everything at or below -80 dB silent (0)
    // and anything above +20 dB taken as +20 dB.
    static float decibelsToGain(float decibels);

    // Sets the exposed parameter to `decibels`, clamped to -80..+20. False (with a warning) when the
    // mixer exposes no such parameter; false (with an error) for NaN.
    bool setFloat(std::string_view parameter, float decibels) const;
    // The parameter's current value in dB; false, leaving `decibels` alone, when there is none.
    bool getFloat(std::string_view parameter, float& decibels) const;
    // Back to the described volume.
    bool clearFloat(std::string_view parameter) const;
    std::vector<std::string> exposedParameters() const;

    const std::vector<Group>& groups() const { return groups_; }
    std::optional<int> findGroup(std::string_view groupName) const;
    // The current volume of one group (dB), and the gain of everything it sends: its own gain times
    // the gains of every group above it.
    float groupVolume(int group) const { return current_[static_cast<std::size_t>(group)]; }
    float groupGain(int group) const;

    // Reads <audioDir>/<name>.json. Null when there is no such file; throws LoadError naming the file
    // and the key when the name is not a plain name or the description is wrong.
    static std::shared_ptr<const AudioMixer> load(const std::filesystem::path& audioDir,
                                                  const std::string& name);
    static std::shared_ptr<const AudioMixer> fromJson(std::string name, const Json& document,
                                                      const std::string& file);

private:
    const Group* byParameter(std::string_view parameter) const;

    std::vector<Group> groups_;
    mutable std::vector<float> current_;
};

} // namespace engine
