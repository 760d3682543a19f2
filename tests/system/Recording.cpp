/*
 * Builds a table of input frames in memory and writes it out as one JSON object per line. The
 * frame count is fixed at construction; hold() and click() then fill in frames through at(), which
 * checks the range, and return the recording so calls can be chained. Nothing reaches the disk
 * until write(), which leaves the table unchanged.
 */
#include "tests/system/Recording.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace systemtest {

Recording::Recording(int scene, unsigned seed, int frames)
    : scene_(scene), seed_(seed), frames_(static_cast<std::size_t>(frames)) {}

Recording::Frame& Recording::at(int frame) {
    // Frames count from 1 and the vector from 0, so with 300 frames, 1 maps to index 0 and 300 to
    // index 299, while 0 and 301 throw.
    if (frame < 1 || frame > frames()) {
        throw std::out_of_range("frame " + std::to_string(frame) + " is outside 1.." +
                                std::to_string(frames()));
    }
    return frames_[static_cast<std::size_t>(frame - 1)];
}

Recording& Recording::hold(int first, int last, const std::vector<std::string>& keys,
                           const std::map<std::string, double>& axes,
                           const std::vector<std::string>& buttons) {
    for (int f = first; f <= last; ++f) {
        Frame& frame = at(f);
        // Overlapping holds add up: keys and buttons are appended, duplicates included, whereas an
        // axis set twice keeps the later value.
        frame.keys.insert(frame.keys.end(), keys.begin(), keys.end());
        frame.buttons.insert(frame.buttons.end(), buttons.begin(), buttons.end());
        for (const auto& [name, value] : axes) {
            frame.axes[name] = value;
        }
    }
    return *this;
}

Recording& Recording::tap(int frame, const std::string& key) {
    return hold(frame, frame, {key});
}

Recording& Recording::click(int frame, double x, double y) {
    Frame& down = at(frame);
    down.mouse = true;
    down.x = x;
    down.y = y;
    down.left = true;
    // The release needs a frame of its own, so a click on the last frame throws. It also clears a
    // press already set on that frame, so clicks on adjacent frames must be added in ascending
    // order.
    Frame& up = at(frame + 1);
    up.mouse = true;
    up.x = x;
    up.y = y;
    up.left = false;
    return *this;
}

std::filesystem::path Recording::write(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::trunc);
    out << nlohmann::json{{"format", "k9patrol input"}, {"version", 1}, {"seed", seed_}, {"scene", scene_}}
               .dump()
        << '\n';
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        nlohmann::json line{{"frame", i + 1}, {"seconds", 1.0 / 30}};
        if (!f.keys.empty()) {
            line["keys"] = f.keys;
        }
        if (!f.axes.empty()) {
            line["axes"] = f.axes;
        }
        if (!f.buttons.empty()) {
            line["buttons"] = f.buttons;
        }
        if (f.mouse) {
            // A released button gives an empty array, so the frame still reports the pointer's
            // position.
            line["mouse"] = {{"x", f.x},
                             {"y", f.y},
                             {"buttons", f.left ? nlohmann::json::array({0}) : nlohmann::json::array()}};
        }
        out << line.dump() << '\n';
    }
    // A failed open leaves the stream in a failed state through all the writes, so this one check
    // catches it too.
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
    return file;
}

} // namespace systemtest
