#pragma once
// Writes input recordings: a header line, then one JSON line per frame, flushed as it is written so
// that a crash keeps every finished frame.
//
//   {"format":"k9patrol input","version":1,"seed":7,"scene":0}
//   {"frame":1,"seconds":0.0333,"keys":["W"],"axes":{"Vertical":0.1}}
//
// InputReplay reads them back; docs/controls.md describes the members.

#include "engine/core/Serialization.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace engine {

struct InputFrame;

// The first line of a recording: what else a run needs to be reproduced.
struct RecordingHeader {
    static constexpr std::string_view Format = "k9patrol input";
    static constexpr int Version = 1;

    std::uint32_t seed = 0;
    // The first scene the run loaded.
    int scene = 0;

    Json toJson() const;
    // Throws LoadError at ctx's location for another format, another version or bad values.
    static RecordingHeader fromJson(const Json& line, ReadContext& ctx);
};

class InputRecorder {
public:
    // Creates `file`, or replaces an earlier recording there, and writes the header. Throws LoadError
    // when the file cannot be written or holds something other than a recording (it is left alone).
    InputRecorder(const std::filesystem::path& file, RecordingHeader header);
    // Writes to `out`; `name` stands for it in messages.
    InputRecorder(std::unique_ptr<std::ostream> out, std::string name, RecordingHeader header);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Appends the next frame. A failed write is logged once and ends the recording; the lines
    // written before it stay valid.
    void write(const InputFrame& frame);

    std::int64_t framesWritten() const { return frames_; }
    bool failed() const { return failed_; }
    const std::string& name() const { return name_; }

    // True when `file` starts with a recording header (so replacing it loses no other data).
    static bool isRecording(const std::filesystem::path& file);

private:
    void writeLine(const Json& line);

    std::unique_ptr<std::ostream> out_;
    std::string name_;
    std::int64_t frames_ = 0;
    bool failed_ = false;
};

} // namespace engine
