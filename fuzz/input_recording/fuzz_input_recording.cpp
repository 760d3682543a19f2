// Arbitrary bytes as a --replay recording. A damaged recording must be a LoadError; one that reads
// must have frames in order and survive being written out and read back unchanged.
#include "fuzz/FuzzSupport.h"

#include "engine/core/Serialization.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplay.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietLog();
    std::istringstream in{std::string(fuzzsupport::text(data, size))};
    engine::InputReplay replay;
    try {
        replay = engine::InputReplay::read(in, "fuzz.rec");
    } catch (const engine::LoadError&) {
        return 0;
    }
    // What was accepted is written again and must read back as the same frames.
    auto out = std::make_unique<std::ostringstream>();
    std::ostringstream* text = out.get();
    {
        engine::InputRecorder recorder(std::move(out), "fuzz-out.rec", replay.header());
        for (const engine::InputFrame& frame : replay.frames()) {
            recorder.write(frame);
        }
        if (recorder.failed()) {
            std::abort();
        }
        std::istringstream again(text->str());
        const engine::InputReplay second = engine::InputReplay::read(again, "fuzz-out.rec");
        if (second.frames() != replay.frames() || second.header().seed != replay.header().seed ||
            second.header().scene != replay.header().scene) {
            std::abort();
        }
    }
    return 0;
}
