#pragma once
// A recording read back (see InputRecorder for the format). The whole file is read and checked up
// front, so a damaged recording is refused at start-up rather than half-way through a run.

#include "engine/input/InputFrame.h"
#include "engine/input/InputRecorder.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {

class InputReplay {
public:
    // Larger files are refused before reading (about 2 hours of frames with busy input).
    static constexpr std::uintmax_t MaxFileBytes = std::uintmax_t{256} * 1024 * 1024;
    static constexpr std::size_t MaxLineBytes = std::size_t{64} * 1024;

    // Throws LoadError "FILE:LINE: problem" for anything malformed: a missing or foreign header, a line
    // that is not JSON, frames out of order, unknown members, names or values out of range.
    static InputReplay load(const std::filesystem::path& file);
    // Reads from a stream; `name` stands for the file in errors.
    static InputReplay read(std::istream& in, const std::string& name);

    const RecordingHeader& header() const { return header_; }
    const std::vector<InputFrame>& frames() const { return frames_; }
    std::vector<InputFrame> takeFrames() { return std::move(frames_); }

private:
    RecordingHeader header_;
    std::vector<InputFrame> frames_;
};

} // namespace engine
