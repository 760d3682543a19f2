// The bot (`--autoplay`) on the open world's on-foot level (mode 30, level 4), headless from the loading
// scene through the menus with a fixed seed: the officer walks to the bike stand, takes the bike a new
// player owns, rides it off the pavement and the landing on the street passes the level.

#include "tests/system/PlayerData.h"
#include "tests/system/Program.h"

#include <gtest/gtest.h>

using namespace systemtest;

namespace {

constexpr auto Limit = std::chrono::seconds(200);

TEST(AutoplayOpenWorldBike, TheBotWalksToItsBikeAndRidesOntoTheStreet) {
    const auto data = freshDir("autoplay-open-world-bike-data");
    const auto dir = freshDir("autoplay-open-world-bike");
    const Outcome run = systemtest::run(K9_PROGRAM,
                                        {"--headless", "--autoplay", "--seed", "7", "--data-dir", data.string(),
                                         "--mode", "30", "--level", "4"},
                                        dir / "game.log", Limit);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    // The owned bike's lock check, then the hand-over seats the rider on that bike.
    EXPECT_TRUE(run.has("un-locked")) << run.output;
    EXPECT_TRUE(run.has("Bike0selllctd")) << run.output;
    EXPECT_TRUE(run.has("autoplay: level 4 passed in ")) << run.output;
    EXPECT_TRUE(run.has("autoplay: 1 of 1 levels passed")) << run.output;
    EXPECT_FALSE(run.has("gave up")) << run.output;
    EXPECT_FALSE(run.has("out of fuel")) << run.output;
    EXPECT_GE(PlayerData(data).getInt("mode30.OPENLEVELS"), 5);
}

} // namespace
