/*
 * Keeps built navigation tiles on disk, one file per key, and hands one back only after its
 * header, checksum and inner indices have been checked. Loading runs from cheap tests to costly
 * ones and gives out a buffer only on a hit; each failure leaves a reason in words. Storing writes
 * a temporary file, renames it to the final name and then trims the folder to its limit. Both
 * directions share FileHeader and checksum, so a change to either needs a new kFileVersion.
 */
#include "engine/nav/NavMeshCache.h"

#include "engine/core/Log.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr char kMagic[8] = {'K', '9', 'N', 'A', 'V', 'M', 'S', 'H'};
// Bumped whenever the layout of this file changes; Detour's own tile version is stored beside it.
constexpr std::uint32_t kFileVersion = 1;

// Written and read as raw memory, so the numbers are in the machine's own byte order.
struct FileHeader {
    char magic[8];
    std::uint32_t fileVersion;
    std::uint32_t detourVersion;
    std::uint64_t key;
    std::uint64_t payloadSize;
    std::uint64_t checksum;
};
// 8 + 4 + 4 + 8 + 8 + 8 = 40: the fields leave no padding, so no undefined bytes reach the file.
static_assert(sizeof(FileHeader) == 40);

// Catches bit rot and truncation, not tampering: the file sits in the player's own data folder.
std::uint64_t checksum(const unsigned char* data, std::size_t size) {
    // The size is part of the start value, so lengths count as well as content. Whole 8-byte words
    // go first, then the rest singly: 20 bytes are two words and four bytes.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = (h ^ (w * 0xBF58476D1CE4E5B9ull)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
    }
    for (; i < size; ++i) {
        h = (h ^ data[i]) * 0x100000001B3ull;
    }
    return h ^ (h >> 29);
}

// Rounds up to a multiple of 4, as Detour pads the sections of a tile: 5 becomes 8, 8 stays 8.
std::size_t align4(std::size_t n) {
    return (n + 3) & ~std::size_t{3};
}

// Closes the descriptor at the end of the scope, and a negative one is left alone. It must not be
// copied, as both copies would close the same descriptor.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// A single read may deliver less than asked, so it repeats until n bytes are in. A signal only
// causes another try, while end of file before n bytes is a failure.
bool readAll(int fd, void* into, std::size_t n) {
    auto* p = static_cast<unsigned char*>(into);
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Like readAll, it carries on after a short write or a signal; a write that makes no progress is a
// failure, which avoids an endless loop.
bool writeAll(int fd, const void* from, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(from);
    while (n > 0) {
        const ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

std::filesystem::path NavMeshCache::fileFor(std::uint64_t key) const {
    // The key is padded to 16 hex digits, so 255 becomes 00000000000000ff.bin. evictOld finds
    // meshes by this extension.
    return directory_ / fmt::format("{:016x}.bin", key);
}

// Returns an empty string for a tile that passes, otherwise the reason. Detour uses the counts and
// indices in a tile as array positions, so they are compared with the real size first. The views
// below read data in place, so it must be aligned for floats.
std::string NavMeshCache::checkTile(const unsigned char* data, std::size_t size) {
    if (size < sizeof(dtMeshHeader)) {
        return fmt::format("{} bytes of mesh data, less than a tile header", size);
    }
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        return "the mesh data is not a navigation tile of this version";
    }
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    // The cap of 16777216 keeps 3 * vertCount within int and the section sizes far from overflow
    // in a 64-bit size_t.
    for (int c : counts) {
        if (c < 0 || c > (1 << 24)) {
            return "a count in the tile header is out of range";
        }
    }
    // One detail mesh per polygon is required, which lets the loop below use the same index for
    // polys and details.
    if (h.polyCount == 0 || h.offMeshConCount != 0 || h.detailMeshCount != h.polyCount ||
        h.offMeshBase != h.polyCount) {
        return "the tile header's polygon counts do not fit together";
    }
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(h.bmin[k]) || !std::isfinite(h.bmax[k]) || h.bmin[k] > h.bmax[k]) {
            return "the tile bounds are not finite";
        }
    }
    const auto n = [](int c) { return static_cast<std::size_t>(c); };
    // The sections lie one after another in this order, each padded. Their sum must equal the size
    // exactly, which keeps the pointers taken afterwards inside the data.
    const std::size_t headerSize = align4(sizeof(dtMeshHeader));
    const std::size_t vertsSize = align4(sizeof(float) * 3 * n(h.vertCount));
    const std::size_t polysSize = align4(sizeof(dtPoly) * n(h.polyCount));
    const std::size_t linksSize = align4(sizeof(dtLink) * n(h.maxLinkCount));
    const std::size_t detailMeshesSize = align4(sizeof(dtPolyDetail) * n(h.detailMeshCount));
    const std::size_t detailVertsSize = align4(sizeof(float) * 3 * n(h.detailVertCount));
    const std::size_t detailTrisSize = align4(4 * n(h.detailTriCount));
    const std::size_t bvSize = align4(sizeof(dtBVNode) * n(h.bvNodeCount));
    const std::size_t expected = headerSize + vertsSize + polysSize + linksSize + detailMeshesSize +
                                 detailVertsSize + detailTrisSize + bvSize;
    if (expected != size) {
        return fmt::format("the tile header describes {} bytes, the data has {}", expected, size);
    }
    const unsigned char* at = data + headerSize;
    const auto* verts = reinterpret_cast<const float*>(at);
    at += vertsSize;
    const auto* polys = reinterpret_cast<const dtPoly*>(at);
    at += polysSize + linksSize;
    const auto* details = reinterpret_cast<const dtPolyDetail*>(at);
    at += detailMeshesSize + detailVertsSize;
    const unsigned char* detailTris = at;
    at += detailTrisSize;
    const auto* bv = reinterpret_cast<const dtBVNode*>(at);

    for (int i = 0; i < 3 * h.vertCount; ++i) {
        if (!std::isfinite(verts[i])) {
            return "a vertex is not finite";
        }
    }
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) {
            return fmt::format("polygon {} has {} vertices", i, p.vertCount);
        }
        for (int j = 0; j < p.vertCount; ++j) {
            // A neighbour is stored as its polygon index plus one, with 0 for none, so a value
            // equal to polyCount is still valid. Edges with DT_EXT_LINK lie on the tile border and
            // name no polygon here.
            const unsigned short nei = p.neis[j];
            if (p.verts[j] >= h.vertCount || (!(nei & DT_EXT_LINK) && nei > h.polyCount)) {
                return fmt::format("polygon {} refers past the tile", i);
            }
        }
        const dtPolyDetail& d = details[i];
        // Widening to size_t before adding keeps a huge base from wrapping round in 32 bits and
        // passing the test.
        if (std::size_t{d.vertBase} + d.vertCount > n(h.detailVertCount) ||
            std::size_t{d.triBase} + d.triCount > n(h.detailTriCount)) {
            return fmt::format("the detail mesh of polygon {} refers past the tile", i);
        }
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = detailTris + 4 * (std::size_t{d.triBase} + n(t));
            for (int k = 0; k < 3; ++k) {
                // Low numbers mean the polygon's own corners, the following ones its extra detail
                // vertices: with 4 and 2 of them, 0 to 5 are valid. The fourth byte of each
                // triangle holds flags and is no index.
                if (tri[k] >= p.vertCount + d.vertCount) {
                    return fmt::format("a detail triangle of polygon {} refers past its vertices", i);
                }
            }
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int idx = bv[i].i;
        // A leaf holds a polygon index, an inner node the negated number of nodes to skip. A skip
        // may end just past the last node: of 10 nodes, node 7 may skip 3 but not 4. The wider
        // type lets the smallest int be negated.
        if (idx >= h.polyCount || (idx < 0 && -static_cast<long long>(idx) > h.bvNodeCount - i)) {
            return fmt::format("bounding volume node {} refers past the tile", i);
        }
    }
    return {};
}

NavMeshCache::Loaded NavMeshCache::load(std::uint64_t key) const {
    Loaded out;
    const std::filesystem::path file = fileFor(key);
    Fd in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) {
        // A file that does not exist is an ordinary miss and sets no problem; other open errors
        // are reported.
        if (errno != ENOENT) {
            out.status = Status::Invalid;
            out.problem = fmt::format("cannot be read ({})", std::strerror(errno));
        }
        return out;
    }
    // Set early so that each return before the last check reports Invalid.
    out.status = Status::Invalid;
    const off_t fileSize = ::lseek(in.fd, 0, SEEK_END);
    if (fileSize < 0 || ::lseek(in.fd, 0, SEEK_SET) != 0) {
        out.problem = "cannot be read";
        return out;
    }
    FileHeader h;
    if (static_cast<std::uint64_t>(fileSize) < sizeof h || !readAll(in.fd, &h, sizeof h)) {
        out.problem = fmt::format("is truncated ({} bytes, shorter than its header)", fileSize);
        return out;
    }
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        out.problem = "is not a navigation mesh cache file (bad magic)";
        return out;
    }
    if (h.fileVersion != kFileVersion || h.detourVersion != static_cast<std::uint32_t>(DT_NAVMESH_VERSION)) {
        out.problem = fmt::format("has format version {}.{}, expected {}.{}", h.fileVersion, h.detourVersion,
                                  kFileVersion, DT_NAVMESH_VERSION);
        return out;
    }
    // The name already comes from the key, but a renamed or copied file would still hold another
    // mesh.
    if (h.key != key) {
        out.problem = fmt::format("holds the mesh of key {:016x}", h.key);
        return out;
    }
    // The subtraction cannot wrap, since the file is known to hold a header by now. A file of 1040
    // bytes must announce 1000. The upper limit is there because out.size is an int.
    if (h.payloadSize == 0 || h.payloadSize != static_cast<std::uint64_t>(fileSize) - sizeof h ||
        h.payloadSize > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        out.problem = fmt::format("has {} bytes of mesh data, its header says {}",
                                  static_cast<std::uint64_t>(fileSize) - sizeof h, h.payloadSize);
        return out;
    }
    const auto size = static_cast<std::size_t>(h.payloadSize);
    // Detour's allocator is used so that a navigation mesh can take over the buffer and free it.
    // Until release below, the pointer frees it on each failing return.
    std::unique_ptr<unsigned char, void (*)(void*)> data(
        static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM)), dtFree);
    if (!data || !readAll(in.fd, data.get(), size)) {
        out.problem = "cannot be read";
        return out;
    }
    if (checksum(data.get(), size) != h.checksum) {
        out.problem = "is corrupt (checksum mismatch)";
        return out;
    }
    // A matching checksum only shows that the bytes are those once stored; this looks at whether
    // they make sense as a tile.
    if (std::string bad = checkTile(data.get(), size); !bad.empty()) {
        out.problem = "is corrupt: " + bad;
        return out;
    }
    out.status = Status::Hit;
    out.size = static_cast<int>(size);
    // Ownership passes to the caller, who has to free the buffer with dtFree or hand it on.
    out.data = data.release();
    return out;
}

// The final name is only ever given to a completely written file, so a reader does not meet half a
// mesh. A failure costs a warning and a false result.
bool NavMeshCache::store(std::uint64_t key, const unsigned char* data, int size) const {
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path file = fileFor(key);
    std::error_code ec;
    // An error here is not looked at: without the folder, the open below fails and is reported.
    std::filesystem::create_directories(directory_, ec);
    // Process id and serial keep two writers off the same temporary file. It sits beside the
    // target, so the rename stays within one folder, and its extension is not .bin, so evictOld
    // passes it over.
    const std::filesystem::path temp =
        file.string() + fmt::format(".tmp-{}-{}", static_cast<long>(::getpid()), serial++);
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.fileVersion = kFileVersion;
    h.detourVersion = static_cast<std::uint32_t>(DT_NAVMESH_VERSION);
    h.key = key;
    h.payloadSize = static_cast<std::uint64_t>(size);
    h.checksum = checksum(data, static_cast<std::size_t>(size));
    bool ok = false;
    {
        Fd outFd{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        // The data is synced before the rename, so that after a crash the final name should not
        // point at content that never reached the disk.
        ok = outFd.fd >= 0 && writeAll(outFd.fd, &h, sizeof h) &&
             writeAll(outFd.fd, data, static_cast<std::size_t>(size)) && ::fsync(outFd.fd) == 0;
    }
    const int writeErrno = errno;
    if (ok && ::rename(temp.c_str(), file.c_str()) == 0) {
        evictOld(file);
        return true;
    }
    // Picked before remove runs, because that call may overwrite errno.
    const int err = ok ? errno : writeErrno;
    std::filesystem::remove(temp, ec);
    Log::warning("navigation mesh cache: cannot write {} ({}); the mesh will be built again next time",
                 file.string(), std::strerror(err));
    return false;
}

// The file just written is not in the list and so cannot be evicted, however the timestamps
// compare. Files that cannot be removed are passed over in silence.
void NavMeshCache::evictOld(const std::filesystem::path& keep) const {
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> meshes;
    for (const auto& entry : std::filesystem::directory_iterator(directory_, ec)) {
        const std::filesystem::path& p = entry.path();
        if (p.extension() == ".bin" && p != keep && entry.is_regular_file(ec)) {
            meshes.emplace_back(entry.last_write_time(ec), p);
        }
    }
    if (static_cast<int>(meshes.size()) < maxFiles_) {
        return;
    }
    // Pairs compare by write time first, which puts the oldest files in front.
    std::sort(meshes.begin(), meshes.end());
    // One place is reserved for keep: with a limit of 5 and 6 other files, 6 - 4 = 2 are removed.
    // With a limit of 0, all the others go and keep remains.
    const std::size_t excess = meshes.size() - static_cast<std::size_t>(std::max(maxFiles_ - 1, 0));
    for (std::size_t i = 0; i < excess; ++i) {
        std::filesystem::remove(meshes[i].second, ec);
    }
}

} // namespace engine
