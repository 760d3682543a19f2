// The navigation mesh cache: a second build of the same geometry loads the file Recast's output was
// saved to, and a damaged or foreign file is never used.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/NavigationSystem.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SceneBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::LogLevel;
using engine::NavigationSystem;
using engine::NavMeshCache;
using engine::NavMeshSource;
using engine::NavSourceKind;
using engine::Vector3;

// The cache file starts with a fixed header of this many bytes; the Detour tile follows.
constexpr std::size_t kHeaderBytes = 40;

// A file that cannot be opened gives an empty vector, not an error, so a caller that needs content
// has to check the size, as the damage test does.
std::vector<char> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating matters when the new bytes are fewer than the old ones: a shortened cache file must
// not keep its former tail. The stream is flushed and closed on return, before the next build
// reads the file.
void writeFile(const fs::path& p, const std::vector<char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each test gets a fresh engine scene and its own cache directory. The scene is a floor with one
// obstacle at the origin, between the two points that around() measures. The directory name joins
// the process id and the test name, so tests running in parallel processes do not share files.
class NavCacheTest : public EngineTest {
public:
    NavCacheTest() {
        // A directory left by an earlier process with the same id would turn a first build into a
        // cache load. The directory is not recreated here, so the first store has to do that.
        fs::remove_all(dir);
        engine::registerNavTypes(engine().types());
        // Must be read before the next line replaces it; it is the evidence for the test of the
        // default location.
        installedDir = nav().cacheDirectory();
        nav().setCacheDirectory(dir);
        source("floor", NavSourceKind::Walkable, {0, -0.1f, 0}, {30, 0.2f, 30});
        block = &source("block", NavSourceKind::Obstacle, {0, 1, 0}, {4, 2, 10});
    }
    ~NavCacheTest() override { fs::remove_all(dir); }

    // Tests set the directory, build and read counters through separate calls, so they rely on
    // install() handing back the same system for the running engine.
    static NavigationSystem& nav() { return NavigationSystem::install(engine::Engine::current()); }
    static NavMeshSource& source(const std::string& name, NavSourceKind kind, const Vector3& at,
                                 const Vector3& size) {
        return k9test::navSource(name, kind, at, size);
    }
    // Needs a built mesh on which both points are connected, because the result is dereferenced
    // unchecked. Equal lengths before and after a reload show that the loaded mesh still routes
    // past the block.
    static float around() { return *nav().pathLength({-8, 0, 0}, {8, 0, 0}); }
    // Follows the most recent build, so call it after build(). Rebuilding unchanged geometry gives
    // the same path again.
    fs::path file() const { return nav().cacheFile(nav().lastBuildKey()); }
    // Parameterised names hold a '/'.
    static std::string testName() {
        // "IsRebuiltWithALogLine/Empty" becomes "IsRebuiltWithALogLine_Empty". Left in, the slash
        // would split the name into two directory levels, and removing dir would leave the outer
        // one behind.
        std::string n = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(n.begin(), n.end(), '/', '_');
        return n;
    }
    // Iterating a missing directory throws, so something must have been stored or created there
    // first.
    std::vector<fs::path> filesInCache() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            out.push_back(e.path());
        }
        return out;
    }

    const fs::path dir =
        fs::temp_directory_path() / ("k9-navcache-" + std::to_string(::getpid()) + "-" + testName());
    // Not owned: it points at the source made in the constructor, for the key cases to alter.
    NavMeshSource* block = nullptr;
    fs::path installedDir;
};

TEST_F(NavCacheTest, SecondBuildOfTheSameGeometryLoadsTheCache) {
    ASSERT_TRUE(nav().build()) << log.text();
    EXPECT_FALSE(nav().lastBuildFromCache());
    EXPECT_EQ(nav().recastBuildCount(), 1);
    ASSERT_TRUE(fs::exists(file()));
    EXPECT_EQ(filesInCache().size(), 1u) << "a temporary file was left behind";
    const float first = around();

    nav().markDirty();
    ASSERT_TRUE(nav().build());
    EXPECT_TRUE(nav().lastBuildFromCache());
    // The counter covers real Recast runs, not calls to build(), so it stays at 1 after two
    // builds.
    EXPECT_EQ(nav().recastBuildCount(), 1) << "Recast ran again";
    EXPECT_EQ(log.count(LogLevel::Info, "navigation mesh: loaded from " + file().string()), 1) << log.text();
    EXPECT_FLOAT_EQ(around(), first);
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0) << log.text();
}

TEST_F(NavCacheTest, InstalledServiceCachesWithThePlayersFiles) {
    EXPECT_EQ(installedDir, engine().config().userDataDir / "cache" / "navmesh");
    // A system constructed directly, without install(), starts with an empty directory, which
    // means no caching.
    NavigationSystem bare(NavigationSystem::Settings{});
    EXPECT_TRUE(bare.cacheDirectory().empty());
}

// Each change to what the mesh is made from gives another key and a real build.
struct KeyCase {
    const char* label;
    std::function<void(NavMeshSource& block)> change;
};

class NavCacheKey : public NavCacheTest, public ::testing::WithParamInterface<KeyCase> {};

// The second file shows that the mesh of the old geometry stays in the cache beside the new one
// instead of being overwritten.
TEST_P(NavCacheKey, ChangedInputIsBuiltAgain) {
    ASSERT_TRUE(nav().build());
    const std::uint64_t before = nav().lastBuildKey();
    GetParam().change(*block);
    ASSERT_TRUE(nav().build());
    EXPECT_NE(nav().lastBuildKey(), before);
    EXPECT_FALSE(nav().lastBuildFromCache());
    EXPECT_EQ(nav().recastBuildCount(), 2);
    EXPECT_EQ(filesInCache().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Nav, NavCacheKey,
    ::testing::Values(KeyCase{"MovedObstacle",
                              [](NavMeshSource& b) {
                                  b.transform().setPosition({0.5f, 1, 0});
                              }},
                      KeyCase{"ResizedObstacle",
                              [](NavMeshSource& b) {
                                  b.setSize({4, 2, 12});
                              }},
                      KeyCase{"ObstacleMadeWalkable",
                              [](NavMeshSource& b) { b.setKind(NavSourceKind::Walkable); }},
                      KeyCase{"ObstacleRemoved", [](NavMeshSource& b) { b.gameObject().setActive(false); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(NavCacheTest, SettingsBakedIntoTheMeshArePartOfTheKey) {
    ASSERT_TRUE(nav().build());
    const std::uint64_t ours = nav().lastBuildKey();
    // Both extra systems build from the same scene as nav(), so a difference in key can come only
    // from the settings.
    NavigationSystem::Settings wider;
    wider.agentRadius = 0.8f;
    NavigationSystem other(wider);
    ASSERT_TRUE(other.build());
    EXPECT_NE(other.lastBuildKey(), ours);
    NavigationSystem::Settings crowdOnly;
    crowdOnly.maxAgents = 10;
    NavigationSystem same(crowdOnly);
    ASSERT_TRUE(same.build());
    EXPECT_EQ(same.lastBuildKey(), ours) << "the crowd size does not change the mesh";
}

// A cache file damaged in some way: detected, reported, rebuilt and replaced by a good one.
struct Damage {
    const char* label;
    std::function<void(std::vector<char>&)> apply;
    // A piece of the warning expected for this damage, which shows that the intended check caught
    // it and not another one.
    const char* reported;
};

class NavCacheDamage : public NavCacheTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(NavCacheDamage, IsRebuiltWithALogLine) {
    ASSERT_TRUE(nav().build());
    const float good = around();
    std::vector<char> bytes = readFile(file());
    // Keeps the edits in range and meaningful. With at least 141 bytes, halving leaves 70 or more,
    // past the 40-byte header, so "Truncated" reaches the mesh size check and not the header one.
    ASSERT_GT(bytes.size(), kHeaderBytes + 100);
    GetParam().apply(bytes);
    writeFile(file(), bytes);
    // Drops the lines of the first build, so the counts below belong to the rebuild alone.
    log.clear();

    nav().markDirty();
    ASSERT_TRUE(nav().build()) << log.text();
    EXPECT_FALSE(nav().lastBuildFromCache());
    EXPECT_EQ(nav().recastBuildCount(), 2);
    EXPECT_EQ(log.count(LogLevel::Warning, GetParam().reported), 1) << log.text();
    EXPECT_EQ(log.count(LogLevel::Warning, "building the mesh again"), 1) << log.text();
    EXPECT_FLOAT_EQ(around(), good);
    // The rebuilt mesh replaced the damaged file.
    nav().markDirty();
    ASSERT_TRUE(nav().build());
    EXPECT_TRUE(nav().lastBuildFromCache());
}

// XOR with a nonzero value is certain to change the byte, whatever it held. The index must be
// inside the vector.
void flip(std::vector<char>& b, std::size_t at) {
    b[at] = static_cast<char>(b[at] ^ 0x5a);
}

// Flips at 0, 8 and 16 hit the file's own header and leave the mesh data intact. The one at
// kHeaderBytes + 24, file byte 64, hits the tile's polyCount, and expecting a checksum message
// there means the checksum is tested before the tile's fields.
INSTANTIATE_TEST_SUITE_P(
    Nav, NavCacheDamage,
    ::testing::Values(
        Damage{"Empty", [](std::vector<char>& b) { b.clear(); }, "is truncated"},
        Damage{"HeaderOnly", [](std::vector<char>& b) { b.resize(kHeaderBytes); }, "bytes of mesh data"},
        Damage{"Truncated", [](std::vector<char>& b) { b.resize(b.size() / 2); }, "bytes of mesh data"},
        Damage{"TrailingBytes", [](std::vector<char>& b) { b.insert(b.end(), 16, 'x'); },
               "bytes of mesh data"},
        Damage{"BadMagic", [](std::vector<char>& b) { flip(b, 0); }, "bad magic"},
        Damage{"OtherVersion", [](std::vector<char>& b) { flip(b, 8); }, "format version"},
        Damage{"OtherKey", [](std::vector<char>& b) { flip(b, 16); }, "holds the mesh of key"},
        Damage{"FlippedMeshByte", [](std::vector<char>& b) { flip(b, b.size() - 7); }, "checksum mismatch"},
        Damage{"FlippedHeaderCount", [](std::vector<char>& b) { flip(b, kHeaderBytes + 24); },
               "checksum mismatch"}),
    [](const auto& info) { return std::string(info.param.label); });

// Mesh data that passes the checksum (say, written by a broken build) is still checked before use.
TEST_F(NavCacheTest, InconsistentTileDataIsRefused) {
    ASSERT_TRUE(nav().build());
    const std::vector<char> bytes = readFile(file());
    const std::vector<unsigned char> tile(bytes.begin() + kHeaderBytes, bytes.end());
    // An empty string means the tile is accepted; otherwise the text names the problem.
    EXPECT_EQ(NavMeshCache::checkTile(tile.data(), tile.size()), "");

    struct Case {
        const char* label;
        std::size_t offset; // into the tile
        int value;
        const char* problem;
    };
    // Offsets of dtMeshHeader fields: magic 0, version 4, polyCount 24, vertCount 28.
    for (const Case& c :
         {Case{"magic", 0, 0x12345678, "not a navigation tile"},
          Case{"vertex count", 28, 1 << 20, "describes"}, Case{"negative count", 24, -3, "out of range"},
          Case{"polygon count", 24, 1, "polygon counts"}}) {
        // A fresh copy for each case keeps one field wrong at a time, so the message can be tied
        // to it.
        std::vector<unsigned char> bad = tile;
        std::memcpy(bad.data() + c.offset, &c.value, sizeof c.value);
        EXPECT_NE(NavMeshCache::checkTile(bad.data(), bad.size()).find(c.problem), std::string::npos)
            << c.label << ": " << NavMeshCache::checkTile(bad.data(), bad.size());
    }
    EXPECT_NE(NavMeshCache::checkTile(tile.data(), tile.size() - 4), "");
    // Ten bytes end before polyCount at offset 24, so the length has to be checked before the
    // fields are read.
    EXPECT_NE(NavMeshCache::checkTile(tile.data(), 10), "");
}

TEST_F(NavCacheTest, OnlyTheNewestMeshesAreKept) {
    const NavMeshCache cache(dir, 2);
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto now = fs::file_time_type::clock::now();
    ASSERT_TRUE(cache.store(1, data, 8));
    // Stores made in quick succession could get equal or nearly equal times. Setting them back
    // makes the order certain: key 1 is two hours old, key 2 one hour, key 3 new. The third store
    // exceeds the limit of 2, and key 1 goes.
    fs::last_write_time(cache.fileFor(1), now - std::chrono::hours(2));
    ASSERT_TRUE(cache.store(2, data, 8));
    fs::last_write_time(cache.fileFor(2), now - std::chrono::hours(1));
    ASSERT_TRUE(cache.store(3, data, 8));
    EXPECT_FALSE(fs::exists(cache.fileFor(1)));
    EXPECT_TRUE(fs::exists(cache.fileFor(2)));
    EXPECT_TRUE(fs::exists(cache.fileFor(3)));
    // What is stored is the key's file, so a short store reads back and is then refused as a tile.
    const NavMeshCache::Loaded back = cache.load(3);
    EXPECT_EQ(back.status, NavMeshCache::Status::Invalid);
    EXPECT_NE(back.problem.find("less than a tile header"), std::string::npos) << back.problem;
}

TEST_F(NavCacheTest, UnwritableCacheStillBuildsTheMesh) {
    fs::create_directories(dir);
    // A regular file stands where a parent directory is needed, so creating the cache directory
    // fails even for a privileged user, whom permission bits would not stop.
    writeFile(dir / "file", {'x'});
    nav().setCacheDirectory(dir / "file" / "navmesh");
    ASSERT_TRUE(nav().build());
    EXPECT_TRUE(nav().hasMesh());
    EXPECT_EQ(log.count(LogLevel::Warning, "navigation mesh cache: cannot write"), 1) << log.text();
    // Looks in dir itself: the blocking file is still its sole entry, so the failed store left
    // nothing beside it.
    EXPECT_EQ(filesInCache().size(), 1u);

    // Turned off: no files and no lines.
    nav().setCacheDirectory({});
    log.clear();
    nav().markDirty();
    ASSERT_TRUE(nav().build());
    // The failed store saved nothing and the cache is now off, so this build has to run Recast a
    // second time.
    EXPECT_EQ(nav().recastBuildCount(), 2);
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << log.text();
}

} // namespace
} // namespace enginetest
