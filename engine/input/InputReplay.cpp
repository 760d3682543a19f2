#include "engine/input/InputReplay.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>

namespace engine {

InputReplay InputReplay::load(const std::filesystem::path& file) {
    std::error_code ec;
    // The size is checked before opening, so that an oversized file is refused without reading it.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        throw LoadError(fmt::format("{}: cannot read the recording: {}", file.string(), ec.message()));
    }
    if (size > MaxFileBytes) {
        throw LoadError(fmt::format("{}: {} bytes is too large for a recording (at most {})", file.string(),
                                    size, MaxFileBytes));
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw LoadError(
            fmt::format("{}: cannot read the recording: {}", file.string(), std::strerror(errno)));
    }
    return read(in, file.string());
}

InputReplay InputReplay::read(std::istream& in, const std::string& name) {
    InputReplay replay;
    ReadContext ctx;
    std::string line;
    std::size_t number = 0;
    bool blankSeen = false;
    bool headerRead = false;
    while (std::getline(in, line)) {
        ++number;
        ctx.file = fmt::format("{}:{}", name, number);
        // getline removes only the '\n', so files with Windows line ends still carry a '\r' here.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > MaxLineBytes) {
            ctx.fail(fmt::format("the line is longer than {} bytes", MaxLineBytes));
        }
        // Blank lines are only remembered at this point, since they are allowed at the end of the
        // recording.
        if (line.find_first_not_of(" \t") == std::string::npos) {
            blankSeen = true;
            continue;
        }
        if (blankSeen) {
            ctx.file = fmt::format("{}:{}", name, number - 1);
            ctx.fail("empty line inside the recording");
        }
        Json json;
        try {
            json = Json::parse(line);
        } catch (const Json::parse_error& e) {
            ctx.fail(fmt::format("not a JSON line (column {})", e.byte));
        } catch (const Json::exception&) {
            // The parser reports a number too large for a double ("1e999") as out_of_range.
            ctx.fail("not a JSON line (a number out of range)");
        }
        if (number == 1) {
            replay.header_ = RecordingHeader::fromJson(json, ctx);
            headerRead = true;
            continue;
        }
        // Numbers must run 1, 2, 3 without gaps: after two frames only "frame" 3 is accepted, so a
        // lost or repeated line is noticed.
        const auto expected = static_cast<long long>(replay.frames_.size()) + 1;
        if (!json.is_object() || !json.contains("frame") || !json["frame"].is_number_integer() ||
            json["frame"].get<long long>() != expected) {
            ctx.fail(fmt::format("expected frame {} here (\"frame\": {})", expected, expected));
        }
        replay.frames_.push_back(InputFrame::fromJson(json, ctx, {"frame"}));
    }
    // getline also ends the loop on a read error; without this test a recording cut short by one
    // would pass as complete.
    if (in.bad()) {
        throw LoadError(fmt::format("{}: reading failed after line {}", name, number));
    }
    // Reached for an empty source and for one holding nothing but blank lines.
    if (!headerRead) {
        throw LoadError(fmt::format("{}:1: empty file; a recording starts with its header line", name));
    }
    return replay;
}

} // namespace engine
