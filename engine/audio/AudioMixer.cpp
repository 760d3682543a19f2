/*
 * Builds a mixer's group tree from JSON and computes the gain a group applies to its sound. The
 * tree is a flat vector in which each group holds the index of its parent, and a parent always
 * precedes its children. A second vector, current_, runs parallel to it and holds the volumes in
 * force now, while groups_ keeps the described ones. Setting a parameter changes only current_,
 * and groupGain reads it afresh on each call.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioDocument.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int MaxDepth = 8;
constexpr std::size_t MaxParameterLength = 64;

// The slash is refused because it separates mixer from group in scene data.
bool isGroupName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && name.find('/') == std::string_view::npos;
}

// Appends one group and then, recursively, everything below it, which yields the parent-first
// order the constructor demands. A parent below 0 marks the top group, whose name is fixed and
// therefore not among its keys.
void readGroup(const DataReader& r, int parent, int depth, std::vector<AudioMixer::Group>& out) {
    if (parent < 0) {
        r.expectObject({"volume", "exposed", "children"});
    } else {
        r.expectObject({"name", "volume", "exposed", "children"});
    }
    AudioMixer::Group g;
    if (parent < 0) {
        g.name = std::string(AudioMixer::MasterGroup);
    } else {
        g.name = r.requiredString("name");
        if (!isGroupName(g.name)) {
            r.failAt("name", fmt::format("\"{}\" is not a group name (1 to 64 characters, no '/')", g.name));
        }
    }
    g.parent = parent;
    g.volume =
        static_cast<float>(r.number<double>("volume", 0, AudioMixer::MinDecibels, AudioMixer::MaxDecibels));
    if (r.has("exposed")) {
        g.parameter = r.string("exposed", {});
        if (g.parameter.empty() || g.parameter.size() > MaxParameterLength) {
            r.failAt("exposed", "a parameter name has 1 to 64 characters");
        }
    }
    // Names must be unique across the whole tree, not just among siblings, because findGroup
    // searches by bare name. A child called Master clashes with the top group for the same reason.
    for (const AudioMixer::Group& other : out) {
        if (other.name == g.name) {
            r.failAt("name", fmt::format("a second group named \"{}\"", g.name));
        }
        if (!g.parameter.empty() && other.parameter == g.parameter) {
            r.failAt("exposed",
                     fmt::format("\"{}\" is already exposed by group \"{}\"", g.parameter, other.name));
        }
    }
    // Tested before the push, so the 64th group still fits and the 65th fails.
    if (out.size() >= AudioMixer::MaxGroups) {
        r.fail(fmt::format("a mixer has at most {} groups", AudioMixer::MaxGroups));
    }
    // Children refer to this group by index, which stays valid when the vector reallocates as they
    // are appended. g is moved from on the next line and must not be used after it.
    const int self = static_cast<int>(out.size());
    out.push_back(std::move(g));
    const std::vector<DataReader> children = r.array("children", AudioMixer::MaxGroups);
    // Master is at depth 0, so groups may exist down to depth 8, but one at depth 8 cannot have
    // children.
    if (!children.empty() && depth >= MaxDepth) {
        r.failAt("children", fmt::format("groups nest at most {} deep", MaxDepth));
    }
    for (const DataReader& child : children) {
        readGroup(child, self, depth + 1, out);
    }
}

} // namespace

AudioMixer::AudioMixer(std::string name, std::vector<Group> groups)
    : Asset(std::move(name)), groups_(std::move(groups)) {
    if (groups_.empty()) {
        groups_.push_back({std::string(MasterGroup), -1, 0, {}});
    }
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        // Parents come first, so gains are computed up a chain that always ends at Master.
        const int parent = groups_[i].parent;
        // Requiring a smaller parent index rules out cycles, so the walk in groupGain must end.
        // Group 2 may have parent 0 or 1, but not 2 or 3.
        if (i == 0 ? parent != -1 : (parent < 0 || parent >= static_cast<int>(i))) {
            throw LoadError(fmt::format("mixer \"{}\": group \"{}\" must come after its parent", this->name(),
                                        groups_[i].name));
        }
        current_.push_back(std::clamp(groups_[i].volume, MinDecibels, MaxDecibels));
    }
}

float AudioMixer::decibelsToGain(float decibels) {
    // Written as a negated comparison so that NaN also ends up as silence. For other values, -20
    // dB gives 0.1, 0 dB gives 1 and +30 dB is capped at +20 dB, which gives 10.
    if (!(decibels > MinDecibels)) {
        return 0;
    }
    return std::pow(10.0f, std::min(decibels, MaxDecibels) / 20.0f);
}

// The result points into groups_, and callers subtract groups_.data() from it to find the matching
// entry of current_. Unexposed groups are skipped, so an empty name finds nothing.
const AudioMixer::Group* AudioMixer::byParameter(std::string_view parameter) const {
    for (const Group& g : groups_) {
        if (!g.parameter.empty() && g.parameter == parameter) {
            return &g;
        }
    }
    return nullptr;
}

bool AudioMixer::setFloat(std::string_view parameter, float decibels) const {
    const Group* g = byParameter(parameter);
    if (!g) {
        Log::warning("mixer \"{}\" exposes no parameter \"{}\"", name(), parameter);
        return false;
    }
    // std::clamp would let NaN through into current_.
    if (std::isnan(decibels)) {
        Log::error("mixer \"{}\": parameter \"{}\" refused NaN", name(), parameter);
        return false;
    }
    current_[static_cast<std::size_t>(g - groups_.data())] = std::clamp(decibels, MinDecibels, MaxDecibels);
    return true;
}

bool AudioMixer::getFloat(std::string_view parameter, float& decibels) const {
    const Group* g = byParameter(parameter);
    if (!g) {
        return false;
    }
    decibels = current_[static_cast<std::size_t>(g - groups_.data())];
    return true;
}

bool AudioMixer::clearFloat(std::string_view parameter) const {
    const Group* g = byParameter(parameter);
    if (!g) {
        return false;
    }
    // groups_ keeps the volume as it was given to the constructor, possibly out of range, so it is
    // clamped again here.
    current_[static_cast<std::size_t>(g - groups_.data())] = std::clamp(g->volume, MinDecibels, MaxDecibels);
    return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> out;
    for (const Group& g : groups_) {
        if (!g.parameter.empty()) {
            out.push_back(g.parameter);
        }
    }
    return out;
}

std::optional<int> AudioMixer::findGroup(std::string_view groupName) const {
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name == groupName) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// Multiplies gains from the group up to Master: a group at -20 dB under a Master at -20 dB gives
// 0.1 * 0.1 = 0.01. One silent ancestor makes the result 0, and an index outside the tree gives 1.
float AudioMixer::groupGain(int group) const {
    float gain = 1;
    for (int g = group; g >= 0 && g < static_cast<int>(groups_.size());
         g = groups_[static_cast<std::size_t>(g)].parent) {
        gain *= decibelsToGain(current_[static_cast<std::size_t>(g)]);
    }
    return gain;
}

std::shared_ptr<const AudioMixer> AudioMixer::load(const std::filesystem::path& audioDir,
                                                   const std::string& name) {
    std::string file;
    std::optional<Json> document = readAudioDocument(audioDir, name, kind, file);
    if (!document) {
        return nullptr;
    }
    return fromJson(name, *document, file);
}

std::shared_ptr<const AudioMixer> AudioMixer::fromJson(std::string name, const Json& document,
                                                       const std::string& file) {
    const DataReader top(document, file);
    top.expectObject({"kind", "master"});
    // load has already insisted on the kind; this check serves callers that pass their own
    // document, where the key may be absent.
    checkAudioKind(top, kind);
    std::vector<Group> groups;
    if (auto master = top.object("master")) {
        readGroup(*master, -1, 0, groups);
    } else {
        top.failAt("master", "is required (the mixer's top group)");
    }
    return std::make_shared<const AudioMixer>(std::move(name), std::move(groups));
}

} // namespace engine
