// The cross-promotion exchange against the devserver running in this process, on its sample site:
// every path the exchange requests under every fault, and the answers that switch it off.
#include "TestServer.h"
#include "tests/game/ads/SdkTestSupport.h"

#include "game/crosspromo/CrossPromoInterstitial.h"
#include "game/crosspromo/CrossPromotionServerController.h"

#include "engine/core/Time.h"
#include "tools/devserver/DevServer.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace sdktest {
namespace {

using game::AppDetails;
using game::CrossPromotionServerController;
using Packages = std::vector<std::string>;

const fs::path sampleSite = fs::path(K9_SOURCE_DIR) / "tools/devserver/site";
// The full expected result, in order: the comparisons below are between vectors, so the same apps
// in another order would fail.
const Packages allApps{"com.k9patrol.firetruck", "com.k9patrol.citytaxi", "com.k9patrol.tankarena"};

// The devserver on a free port of 127.0.0.1, with a log of the requests it answered.
class LocalDevServer {
public:
    LocalDevServer(fs::path site, devserver::FaultPlan plan) : server_(std::move(site), std::move(plan)) {
        // The log callback is installed before the server listens, so the first request is
        // recorded too. It takes the lock because the test may read the list while the server is
        // answering.
        server_.setLog([this](const std::string& line) {
            const std::lock_guard lock(mutex_);
            requests_.push_back(line);
        });
        // Port 0 asks the system for a free port, and bind returns the one chosen.
        port_ = server_.bind("127.0.0.1", 0);
        thread_ = std::thread([this] { server_.listen(); });
        while (!server_.running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LocalDevServer() {
        // The join must end before the members go: the log callback uses mutex_ and requests_,
        // which are destroyed before server_.
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // Returns a copy made under the lock, so callers can loop over it while more requests arrive.
    Packages requests() {
        const std::lock_guard lock(mutex_);
        return requests_;
    }
    // Matches any part of a logged line, so a directory such as "/Icons/" finds every request
    // below it.
    bool requested(std::string_view part) {
        for (const std::string& r : requests()) {
            if (r.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    devserver::DevServer server_;
    std::thread thread_;
    std::mutex mutex_;
    Packages requests_;
    int port_ = 0;
};

class CrossPromo : public SdkFixture {
public:
    // An unset list means the event never fired; an empty list means it fired with no apps. The
    // tests depend on that difference.
    struct Received {
        std::optional<Packages> icons, interstitials, banners;
    };

    // Ads manager (diagnostics on), root object, the interstitial display and the controller, pointed
    // at `base`; then frames until every download has ended. Every frame is timed.
    Received run(const std::string& base, game::DomainName domain = game::DomainName::TARVIX_DOT_COM) {
        addAds();
        auto& servers = *engine::ConfigServers::current();
        // The address, timeout and size limit are set before the root object and the controller
        // exist, so the exchange's first request already uses them.
        EXPECT_EQ(servers.setOverride(base), "");
        // Shorter than the 2 of the "timeout" row's delay. The 65536 bytes allowed below are
        // likewise far under the 5000000 of the "oversize" row.
        servers.setTimeoutSeconds(0.5);
        servers.setMaxDocumentBytes(64 * 1024);
        Received got;
        // Builds a listener that writes straight into one field of `got`. The emplace() starts a
        // new list each time, so an event that fires twice replaces its apps instead of adding to
        // them.
        const auto record = [](std::optional<Packages>& into) {
            return [&into](const std::vector<AppDetails>& apps) {
                into.emplace();
                for (const AppDetails& a : apps) {
                    into->push_back(a.packageName);
                    EXPECT_EQ(a.url, "market://details?id=" + a.packageName);
                    EXPECT_TRUE(a.icon && a.icon->texture());
                }
            };
        };
        CrossPromotionServerController::_onCrossPromoIconLoaded.add(record(got.icons));
        CrossPromotionServerController::_onInterstitialLoaded.add(record(got.interstitials));
        CrossPromotionServerController::_onCrossPromoBannerLoaded.add(record(got.banners));
        // The display and the listeners above are in place before the controller is created, so no
        // event can come before them.
        inter = &engine::GameObject::create("Interstitial").addComponent<game::CrossPromoInterstitial>();
        addRoot(domain);
        engine::GameObject::create("CrossPromotion").addComponent<CrossPromotionServerController>();

        using Clock = std::chrono::steady_clock;
        // Ends after 10 frames in a row with nothing pending, or after 5 seconds. One quiet frame
        // is not enough, since a finished download may lead to the next request a little later:
        // after 9 quiet frames, one new request sets the count back to 0.
        const auto end = Clock::now() + std::chrono::seconds(5);
        int quiet = 0;
        while (Clock::now() < end && quiet < 10) {
            const auto t0 = Clock::now();
            engine().step(0.02);
            // Only step() is measured, not the pause below, and the longest frame of the run is
            // kept.
            slowestFrame = std::max(slowestFrame, std::chrono::duration<double>(Clock::now() - t0).count());
            quiet = engine::HttpClient::current()->pending() == 0 ? quiet + 1 : 0;
            // Gives the transfers real time to move on; ten quiet frames therefore span at least
            // 20 milliseconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return got;
    }
    // Gives each row of a table a new engine inside one test. The fixture object itself stays the
    // same, so slowestFrame has to be cleared by hand or a slow row would fail the rows after it.
    void restart() {
        TearDown();
        SetUp();
        boot();
        slowestFrame = 0;
    }

    // A devserver that outlives the engine, so the client's connections close first.
    LocalDevServer& serve(fs::path site, devserver::FaultPlan plan = {}) {
        // The reference returned holds until the next serve() or TearDown(), which destroy this
        // server.
        server_ = std::make_unique<LocalDevServer>(std::move(site), std::move(plan));
        return *server_;
    }
    void TearDown() override {
        // The engine goes first and the server second; the other order would stop the server while
        // the client may still hold connections to it.
        SdkFixture::TearDown();
        server_.reset();
    }

    game::CrossPromoInterstitial* inter = nullptr;
    double slowestFrame = 0;

private:
    std::unique_ptr<LocalDevServer> server_;
};

struct FaultRow {
    const char* name;
    const char* fault; // devserver fault list; empty: the file as it is
};
// The first row has no fault and proves that the path works at all; without it, a row that expects
// nothing could pass for the wrong reason.
const std::vector<FaultRow> faults{
    {"200", ""},
    {"404", "status:404"},
    {"500", "status:500"},
    {"refused (connection closed unanswered)", "drop"},
    {"timeout", "delay:2"},
    {"garbage", "garbage"},
    {"truncated", "truncated"},
    {"oversize", "oversize:5000000"},
    {"too many pixels", "hugepixels"},
    {"header lies about the format", "wrongformat"},
};

// One path's row of the table: the fault on that path only.
void faultTable(CrossPromo& t, const char* path, const char* kind = nullptr,
                const char* errorLine = nullptr) {
    // `kind` is null for a query or document and names the event for a picture. With "icons" and
    // "status:404", icons lacks one app while the other two lists stay whole; with null, the same
    // fault leaves all three unset. A picture path also needs `errorLine`, as each faulted row
    // looks for it.
    for (const FaultRow& row : faults) {
        SCOPED_TRACE(std::string(path) + " x " + row.name);
        devserver::FaultPlan plan;
        if (*row.fault) {
            // For example "/CrossPromotion/MoreApps.json=status:404". The row without a fault adds
            // nothing and leaves the plan empty.
            plan.addFlag(std::string(path) + "=" + row.fault);
        }
        LocalDevServer server(sampleSite, std::move(plan));
        const CrossPromo::Received got = t.run(server.base());
        // If a request blocked the frame, the "timeout" row would hold one step for about the
        // whole 0.5 second limit.
        EXPECT_LT(t.slowestFrame, engine::Clock::DefaultMaximumDeltaTime) << "a frame waited for the network";

        const bool clean = !*row.fault;
        const bool picture = kind != nullptr;
        // Fewer apps only in the faulty picture's kind; a fault before the pictures shows nothing.
        const auto expected = [&](std::string_view k) -> std::optional<Packages> {
            if (!clean && !picture) {
                return std::nullopt;
            }
            // `kind` is not null when it is compared here: a fault without a kind has already
            // returned above. The list lacks citytaxi because the picture tests put their fault on
            // that app; a fault on another app needs another list.
            if (!clean && k == kind) {
                return Packages{"com.k9patrol.firetruck", "com.k9patrol.tankarena"};
            }
            return allApps;
        };
        EXPECT_EQ(got.icons, expected("icons"));
        EXPECT_EQ(got.interstitials, expected("interstitials"));
        EXPECT_EQ(got.banners, expected("banners"));
        if (picture && !clean) {
            EXPECT_TRUE(t.logged(errorLine));
        }
        // The display must agree with the event: loaded exactly when the interstitials arrived,
        // and counting only the apps that did.
        EXPECT_EQ(t.inter->isLoaded(), got.interstitials.has_value());
        if (got.interstitials) {
            EXPECT_EQ(t.inter->maxCount, static_cast<int>(got.interstitials->size()));
        }
        EXPECT_FALSE(server.requested("com.k9patrol.game.png")) << "the app never promotes itself";
        // Runs while this row's server is still alive, so here too the engine closes its
        // connections before the server stops.
        t.restart();
    }
}

TEST_F(CrossPromo, FaultsOnTheGroupQuery) {
    // Serves the first row only; restart() boots the engine for each later one.
    boot();
    faultTable(*this, "/CrossPromotion/GroupsController.php");
}
TEST_F(CrossPromo, FaultsOnTheEnableQuery) {
    boot();
    faultTable(*this, "/CrossPromotion/EnableController.php");
}
TEST_F(CrossPromo, FaultsOnTheGroupsDocument) {
    boot();
    faultTable(*this, "/CrossPromotion/MoreApps.json");
}
TEST_F(CrossPromo, FaultsOnAnIcon) {
    boot();
    // The third argument must be one of the names that faultTable passes to expected(); any other
    // would make it expect a full list everywhere.
    faultTable(*this, "/CrossPromotion/Icons/com.k9patrol.citytaxi.png", "icons",
               "Load Cross Promo Icon Error: ");
}
TEST_F(CrossPromo, FaultsOnAnInterstitialPicture) {
    boot();
    faultTable(*this, "/CrossPromotion/Interstitials/com.k9patrol.citytaxi.jpg", "interstitials",
               "LoadInterstitials: ");
}
TEST_F(CrossPromo, FaultsOnABannerPicture) {
    boot();
    faultTable(*this, "/CrossPromotion/Banner/com.k9patrol.citytaxi.jpg", "banners",
               "Load Cross Promo Banner Error: ");
}

TEST_F(CrossPromo, AServerThatRefusesShowsNothing) {
    boot();
    // The connection itself is refused here, whereas the "drop" row has a server that accepts it
    // and then hangs up.
    const Received got = run("http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/");
    EXPECT_FALSE(got.icons || got.interstitials || got.banners);
    EXPECT_FALSE(inter->isLoaded());
    EXPECT_LT(slowestFrame, engine::Clock::DefaultMaximumDeltaTime);
}

TEST_F(CrossPromo, PictureTooLargeInPixelsIsRefusedFromItsHeader) {
    boot();
    devserver::FaultPlan plan;
    // The wildcard puts the fault on every icon, while the documents before them are served as
    // they are.
    plan.addFlag("/CrossPromotion/Icons/*=hugepixels");
    LocalDevServer& server = serve(sampleSite, std::move(plan));
    run(server.base());
    EXPECT_TRUE(logged("Load Cross Promo Icon Error: "));
    // The line above is logged for any icon fault; the size in the text shows which check refused
    // this one.
    EXPECT_TRUE(logged("picture size 4000x4000")) << "refused before decoding, not by the decoder";
}

// A site of our own: the sample site with other answers.
class CrossPromoAnswers : public CrossPromo {
protected:
    // Builds a new copy of the sample site with the given answers. "<missing>" deletes the enable
    // file, while an empty enable answer writes an empty file. An empty `moreApps` keeps the
    // sample's document, so it cannot stand for an empty one.
    fs::path site(const std::string& groupAnswer, const std::string& enableAnswer,
                  const std::string& moreApps) {
        const fs::path root = dir() / "site";
        // fs::copy reports an error for files that already exist, so the copy of an earlier call
        // has to go first.
        fs::remove_all(root);
        fs::copy(sampleSite, root, fs::copy_options::recursive);
        const auto write = [](const fs::path& p, const std::string& text) {
            // Binary mode keeps an answer such as "1\n" byte for byte, and the stream is closed
            // when the statement ends, before a server can read the file.
            std::ofstream(p, std::ios::binary) << text;
        };
        write(root / "CrossPromotion/GroupsController/com.k9patrol.game.txt", groupAnswer);
        if (enableAnswer == "<missing>") {
            fs::remove(root / "CrossPromotion/EnableController/com.k9patrol.game.txt");
        } else {
            write(root / "CrossPromotion/EnableController/com.k9patrol.game.txt", enableAnswer);
        }
        if (!moreApps.empty()) {
            write(root / "CrossPromotion/MoreApps.json", moreApps);
        }
        return root;
    }
};

TEST_F(CrossPromoAnswers, OnlyAGroupAnswerAndAnEnableAnswerOfExactlyOneGoOn) {
    struct Case {
        const char* group;
        const char* enable;
        const char* line; // logged when it stops; empty: it goes on
    };
    // The comparison is exact: "group1" fails on its case alone, and "1\n" and " 1" fail because
    // nothing trims them.
    for (const Case& c : std::vector<Case>{
             {"Group1", "1", ""},
             {"group1", "1", "Package name missmatch"},
             {"", "1", "Package name missmatch"},
             {"Group1", "1\n", "Cross Promotion Is Disabled From Server Side"},
             {"Group1", " 1", "Cross Promotion Is Disabled From Server Side"},
             {"Group1", "0", "Cross Promotion Is Disabled From Server Side"},
             {"Group1", "", "Cross Promotion Is Disabled From Server Side"},
             {"Group1", "<missing>", "Cross Promotion Is Disabled From Server Side"},
         }) {
        SCOPED_TRACE(std::string(c.group) + " / " + c.enable);
        boot();
        LocalDevServer& server = serve(site(c.group, c.enable, ""));
        const Received got = run(server.base());
        if (*c.line) {
            EXPECT_TRUE(logged(c.line));
            EXPECT_FALSE(server.requested("MoreApps.json"));
            EXPECT_FALSE(got.icons || got.interstitials || got.banners);
        } else {
            EXPECT_EQ(got.icons, allApps);
        }
        // Both answers are always asked for, the group first.
        const Packages r = server.requests();
        // Guards the two index accesses below: with fewer than two requests the test stops here.
        ASSERT_GE(r.size(), 2u);
        EXPECT_NE(r[0].find("GroupsController.php?unique_identifier=com.k9patrol.game"), std::string::npos);
        EXPECT_NE(r[1].find("EnableController.php?unique_identifier=com.k9patrol.game"), std::string::npos);
        // TearDown() also stops this case's server. There is no boot here because the next turn
        // does it; after the last turn, the closing SetUp() gives the framework's own TearDown() a
        // fixture to take down.
        TearDown();
        SetUp();
    }
}

TEST_F(CrossPromoAnswers, TheGroupsArrayDecidesWhatIsRequestedAndInWhichOrder) {
    boot();
    // Of Group7's six entries, tankarena, citytaxi and unknown are requested and the first two
    // arrive, in the array's order. The path with "..", the app itself and the number 42 drop out.
    // Group1 is there to show that another group's apps are left alone.
    LocalDevServer& server = serve(site("Group7", "1", R"({"Group1": ["com.k9patrol.firetruck"],
        "Group7": ["com.k9patrol.tankarena", "../AdsMediation/com.k9patrol", "com.k9patrol.game", 42,
                   "com.k9patrol.citytaxi", "com.k9patrol.unknown"]})"));
    const Received got = run(server.base());
    // Unknown on the server: dropped. Not a package name: never requested. Itself: skipped.
    EXPECT_EQ(got.icons, (Packages{"com.k9patrol.tankarena", "com.k9patrol.citytaxi"}));
    EXPECT_EQ(got.banners, (Packages{"com.k9patrol.tankarena", "com.k9patrol.citytaxi"}));
    EXPECT_FALSE(server.requested("AdsMediation"));
    EXPECT_FALSE(server.requested("firetruck"));
    EXPECT_TRUE(server.requested("GET /CrossPromotion/Icons/com.k9patrol.unknown.png?random="));
    for (const std::string& r : server.requests()) {
        // Only the document and the icons are checked for the random parameter; the loop says
        // nothing of the other pictures.
        if (r.find("/Icons/") != std::string::npos || r.find("MoreApps") != std::string::npos) {
            EXPECT_NE(r.find("?random="), std::string::npos) << r;
        }
    }
}

TEST_F(CrossPromoAnswers, AGroupMissingFromTheDocumentShowsNothing) {
    boot();
    // Relies on the sample document having no Group9. Unlike a wrong group answer, this one is
    // accepted: the document is fetched and the exchange ends there.
    LocalDevServer& server = serve(site("Group9", "1", ""));
    const Received got = run(server.base());
    EXPECT_FALSE(got.icons || got.interstitials || got.banners);
    EXPECT_TRUE(server.requested("MoreApps.json?random="));
    EXPECT_FALSE(server.requested("/Icons/"));
}

TEST_F(CrossPromoAnswers, NoDomainAsksNothing) {
    boot();
    // A working server is offered all the same, so an empty request log means that nothing was
    // sent, not that nothing could answer.
    LocalDevServer& server = serve(sampleSite);
    run(server.base(), game::DomainName::NONE);
    EXPECT_TRUE(logged("Dear Developer Select Domain Name For Cross Promotion"));
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
} // namespace sdktest
