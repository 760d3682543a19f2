#pragma once
// Shared by the file-format targets: a quiet engine log for the whole process (parsers log what they
// reject, and millions of inputs would flood the terminal), and a scratch folder of this process where
// an input is written as the file the engine reads, so each target goes through the same file-reading
// entry points as the program.
#include "engine/core/Log.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzzsupport {

class NullSink final : public engine::LogSink {
public:
    void write(const engine::LogRecord&) override {}
};

inline void quietLog() {
    // Never destroyed: the log may still write to it while the process exits.
    static NullSink* sink = [] {
        auto* s = new NullSink();
        engine::Log::addSink(s);
        engine::Log::muteStderr(true);
        engine::Log::setMinimumLevel(engine::LogLevel::Error);
        return s;
    }();
    (void)sink;
}

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder only this process uses, removed at exit. libFuzzer leaves without running destructors
// after a finding or at its time limit, so folders of processes that are gone are removed first.
inline const std::filesystem::path& scratchDir() {
    struct Dir {
        std::filesystem::path path;
        Dir() : path(std::filesystem::temp_directory_path() / ("k9fuzz-" + std::to_string(::getpid()))) {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("k9fuzz-", 0) != 0 ||
                    name.find_first_not_of("0123456789", 7) != std::string::npos || name.size() == 7 ||
                    name.size() > 16) {
                    continue;
                }
                const auto pid = static_cast<pid_t>(std::stol(name.substr(7)));
                if (::kill(pid, 0) != 0 && errno == ESRCH) {
                    std::filesystem::remove_all(entry.path(), ec);
                }
            }
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
        }
        ~Dir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Dir dir;
    return dir.path;
}

// Writes `bytes` to `file` (its folder created), replacing what was there.
inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace fuzzsupport
