/*
 * Writes input frames to a stream as JSON lines behind a header that stores the seed and first
 * scene. Both constructors end in the stream one, which writes the header through writeLine; write
 * then numbers each frame and takes the same path. The shared failed_ flag is set by the first
 * failed write and turns later ones into no-ops, so a broken disk does not stop the game.
 */
#include "engine/input/InputRecorder.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/input/InputFrame.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

namespace engine {

Json RecordingHeader::toJson() const {
    return {{"format", Format}, {"version", Version}, {"seed", seed}, {"scene", scene}};
}

RecordingHeader RecordingHeader::fromJson(const Json& line, ReadContext& ctx) {
    // The format is tested first, so that an unrelated JSON file is reported as no recording
    // instead of as a bad header.
    if (!line.is_object() || !line.contains("format") || line["format"] != Format) {
        ctx.fail(fmt::format(
            "not an input recording (the first line must be a header with \"format\": \"{}\")", Format));
    }
    for (auto it = line.begin(); it != line.end(); ++it) {
        if (it.key() != "format" && it.key() != "version" && it.key() != "seed" && it.key() != "scene") {
            ctx.fail(fmt::format("unknown header member \"{}\" (format, version, seed, scene)", it.key()));
        }
    }
    if (!line.contains("version") || !line["version"].is_number_integer()) {
        ctx.fail("the header needs a whole-number \"version\"");
    }
    if (line["version"].get<long long>() != Version) {
        ctx.fail(fmt::format("recording format version {} is not supported (this program reads version {})",
                             line["version"].dump(), Version));
    }
    RecordingHeader h;
    const Json* seed = line.contains("seed") ? &line["seed"] : nullptr;
    // Compared as 64 bits before narrowing: 4294967296 is refused, where a direct 32-bit read
    // would give 0. Parsed values such as -1 or 7.0 are not unsigned and fail too.
    if (!seed || !seed->is_number_unsigned() ||
        seed->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
        ctx.fail(fmt::format("the header needs a \"seed\" 0..4294967295, got {}",
                             seed ? detail::jsonKind(*seed) : "nothing"));
    }
    h.seed = seed->get<std::uint32_t>();
    const Json* scene = line.contains("scene") ? &line["scene"] : nullptr;
    if (!scene || !scene->is_number_integer() || scene->get<long long>() < 0 ||
        scene->get<long long>() > 999999) {
        ctx.fail(fmt::format("the header needs a \"scene\" 0..999999, got {}",
                             scene ? detail::jsonKind(*scene) : "nothing"));
    }
    h.scene = scene->get<int>();
    return h;
}

InputRecorder::InputRecorder(std::unique_ptr<std::ostream> out, std::string name, RecordingHeader header)
    : out_(std::move(out)), name_(std::move(name)) {
    writeLine(header.toJson());
    // writeLine reports failure through the flag, not by throwing, so the constructor turns it
    // into an exception.
    if (failed_) {
        throw LoadError(fmt::format("{}: cannot write the recording", name_));
    }
}

namespace {
std::unique_ptr<std::ostream> createRecording(const std::filesystem::path& file) {
    std::error_code ec;
    // This check must precede the open below, whose trunc mode empties the file. An existing empty
    // file has no header and is refused as well.
    if (std::filesystem::exists(file, ec) && !InputRecorder::isRecording(file)) {
        throw LoadError(fmt::format("{}: the file exists and is not an input recording; not replacing it",
                                    file.string()));
    }
    auto out = std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc);
    if (!*out) {
        throw LoadError(
            fmt::format("{}: cannot create the recording: {}", file.string(), std::strerror(errno)));
    }
    return out;
}
} // namespace

InputRecorder::InputRecorder(const std::filesystem::path& file, RecordingHeader header)
    : InputRecorder(createRecording(file), file.string(), header) {}

InputRecorder::~InputRecorder() {
    if (out_) {
        out_->flush();
    }
}

void InputRecorder::writeLine(const Json& line) {
    if (failed_) {
        return;
    }
    *out_ << line.dump() << '\n';
    out_->flush();
    // Tested after the flush, because a full disk may show only when buffered data is written out.
    if (!*out_) {
        failed_ = true;
        Log::error("{}: writing the input recording failed after {} frames; recording stopped", name_,
                   frames_);
    }
}

void InputRecorder::write(const InputFrame& frame) {
    if (failed_) {
        return;
    }
    // Frame numbers start at 1, and frames_ advances only after a successful write: with 4 frames
    // written, the next line carries "frame" 5.
    Json line = {{"frame", frames_ + 1}};
    line.update(frame.toJson());
    writeLine(line);
    if (!failed_) {
        ++frames_;
    }
}

bool InputRecorder::isRecording(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string first;
    // A header is short; a long first line is something else.
    char c = 0;
    // Stops at 256 characters, so a huge file without line breaks is not read whole. A line cut
    // off there no longer parses as an object and yields false.
    while (first.size() < 256 && in.get(c) && c != '\n') {
        first += c;
    }
    // With exceptions turned off, a parse error gives a discarded value. The version is not looked
    // at, so recordings of other versions also count.
    const Json header = Json::parse(first, nullptr, false);
    return !header.is_discarded() && header.is_object() && header.contains("format") &&
           header["format"] == RecordingHeader::Format;
}

} // namespace engine
