#pragma once
// Writes an input recording (the --record / --replay format) from a short script of what the player
// does, so each test states its input in a few lines. Frames are 1/30 s long and numbered from 1.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace systemtest {

class Recording {
public:
    Recording(int scene, unsigned seed, int frames);

    // Holds `keys` (and the axes and buttons they drive) on frames first..last.
    Recording& hold(int first, int last, const std::vector<std::string>& keys,
                    const std::map<std::string, double>& axes = {},
                    const std::vector<std::string>& buttons = {});
    // Holds `key` for the one frame `frame`.
    Recording& tap(int frame, const std::string& key);
    // A left click at (x, y) pixels from the bottom-left corner: pressed on `frame`, released on the next.
    Recording& click(int frame, double x, double y);

    int frames() const { return static_cast<int>(frames_.size()); }
    // Writes the recording; returns the path.
    std::filesystem::path write(const std::filesystem::path& file) const;

private:
    struct Frame {
        std::vector<std::string> keys;
        std::map<std::string, double> axes;
        std::vector<std::string> buttons;
        bool mouse = false;
        double x = 0;
        double y = 0;
        bool left = false;
    };
    Frame& at(int frame);

    int scene_;
    unsigned seed_;
    std::vector<Frame> frames_;
};

} // namespace systemtest
