#pragma once
// Built navigation meshes on disk, one file per build key (`<directory>/<key as 16 hex digits>.bin`),
// so that loading the same scene again skips the Recast build. A file is only used when its magic,
// format version, key, size and checksum match and the mesh data inside is consistent; anything else
// is reported as Invalid for the caller to rebuild. Files are written to a temporary name and renamed,
// so a crash mid-write never leaves a half file under the real name. The folder keeps the most recently
// written `maxFiles` meshes; older ones are deleted as new ones arrive.

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class NavMeshCache {
public:
    enum class Status { Hit, Missing, Invalid };
    struct Loaded {
        Status status = Status::Missing;
        // On a hit: Detour tile data allocated with dtAlloc, owned by the caller.
        unsigned char* data = nullptr;
        int size = 0;
        // On Invalid: what is wrong with the file.
        std::string problem;
    };

    explicit NavMeshCache(std::filesystem::path directory, int maxFiles = 64)
        : directory_(std::move(directory)), maxFiles_(maxFiles) {}

    const std::filesystem::path& directory() const { return directory_; }
    std::filesystem::path fileFor(std::uint64_t key) const;

    Loaded load(std::uint64_t key) const;
    // Creates the directory when needed; false (with a logged warning) when the file cannot be written.
    bool store(std::uint64_t key, const unsigned char* data, int size) const;

    // Empty when `data` is a well-formed single Detour tile of exactly `size` bytes.
    static std::string checkTile(const unsigned char* data, std::size_t size);

private:
    void evictOld(const std::filesystem::path& keep) const;

    std::filesystem::path directory_;
    int maxFiles_;
};

} // namespace engine
