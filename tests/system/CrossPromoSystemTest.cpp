// Cross-promotion in the whole program: started as a player starts it, against the devserver, the
// loading scene's cross-promotion object fetches the three sample apps once and hands them to the
// displays; a picture too large in pixels drops only that app's picture.

#include "tests/system/Program.h"

#include <gtest/gtest.h>

#include <string>

using namespace systemtest;

namespace {

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}

const char* const Apps[] = {"com.k9patrol.firetruck", "com.k9patrol.citytaxi", "com.k9patrol.tankarena"};

} // namespace

TEST(CrossPromotion, TheProgramFetchesTheSampleAppsOnceAndHandsThemToTheDisplays) {
    const auto dir = freshDir("crosspromo-devserver");
    DevServer server({"--fault", "/CrossPromotion/Banner/com.k9patrol.citytaxi.jpg=hugepixels"},
                     dir / "server.log");
    // Paced in real time, so the downloads (wall-clock) arrive while the frames run.
    const Outcome run = runGame({"--frames", "120", "--realtime", "--data-dir", (dir / "player").string(),
                                 "--config-server", server.url()},
                                dir / "game.log");
    EXPECT_TRUE(server.stop());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string served = server.output();
    EXPECT_EQ(count(served, "GET /CrossPromotion/GroupsController.php?unique_identifier=com.k9patrol.game"), 1u)
        << served;
    EXPECT_EQ(count(served, "GET /CrossPromotion/MoreApps.json?random="), 1u) << served;
    for (const char* app : Apps) {
        for (const std::string kind : {"Icons/", "Interstitials/", "Banner/"}) {
            EXPECT_EQ(count(served, "GET /CrossPromotion/" + kind + app), 1u) << kind << app << "\n" << served;
        }
    }
    EXPECT_EQ(count(served, "com.k9patrol.game.png"), 0u) << "the game never promotes itself";
    EXPECT_TRUE(run.has("CrossPromoClientController: onCrossPromoIconLoaded")) << run.output;
    EXPECT_TRUE(run.has("CrossPromotionServerController__onInterstitialLoaded()")) << run.output;
    EXPECT_TRUE(run.has("CrossPromoBanner: onCrossPromoBannerLoaded")) << run.output;
    EXPECT_TRUE(run.has("Load Cross Promo Banner Error: ")) << run.output;
    EXPECT_TRUE(run.has("picture size 4000x4000")) << run.output;
    EXPECT_FALSE(run.has("Load Cross Promo Icon Error")) << run.output;
    EXPECT_FALSE(run.has("LoadInterstitials: ")) << run.output;
    EXPECT_TRUE(run.problems().empty()) << run.output;
}
