/*
 * Exercises the development server in two ways: directly, by asking which file a request maps to
 * and how fault plans are parsed, and over loopback with the game's own HttpClient. In the
 * loopback tests a DevServerRun serves the sample site on a background thread, and a FaultPlan
 * handed over at construction decides which paths misbehave. The sample site is also held to the
 * game's own picture limits, so changing a file there can fail a test here.
 */
#include "engine/platform/HttpClient.h"
#include "engine/platform/JsonReader.h"
#include "tools/devserver/DevServer.h"
#include "engine/render/Texture.h"
#include "game/crosspromo/CrossPromotionServerController.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace nettest {
namespace {

using devserver::DevServer;
using devserver::Fault;
using devserver::FaultPlan;
using engine::HttpNetworkError;
using engine::HttpOutcome;

// Points into the source tree, so the tests serve the site as it stands there and not a copy.
const std::filesystem::path site = std::filesystem::path(K9_SOURCE_DIR) / "tools/devserver/site";

// Keeps a server running for the lifetime of the object. The thread works on this object through
// its captured pointer, so it must stay where it is; the std::thread member rules out copying, and
// the declared destructor means no move is generated.
class DevServerRun {
public:
    explicit DevServerRun(FaultPlan plan) : server_(site, std::move(plan)) {
        // Port 0 lets the system pick a free port, and bind() returns the one it got, so runs side
        // by side do not collide.
        port_ = server_.bind("127.0.0.1", 0);
        thread_ = std::thread([this] { server_.listen(); });
        // The constructor returns once the server reports that it is running, so a test can send
        // its first request straight away.
        while (!server_.running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~DevServerRun() {
        // stop() has to come first, because it is what makes listen() return; join() would
        // otherwise wait for ever. The join itself is required, since destroying a joinable
        // std::thread ends the program.
        server_.stop();
        thread_.join();
    }
    // The path must start with a slash, since it follows the port number directly.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    DevServer server_;
    std::thread thread_;
    int port_ = 0;
};

TEST(DevServer, ATakenPortIsAnErrorNotASecondListener) {
    DevServer first(site, FaultPlan{});
    const int port = first.bind("127.0.0.1", 0);
    // Asserted before the thread exists: a failed ASSERT returns from the test, and a joinable
    // thread left behind would then end the whole program.
    ASSERT_GT(port, 0);
    std::thread serving([&first] { first.listen(); });
    while (!first.running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    DevServer second(site, FaultPlan{});
    // bind() signals failure with -1, and whyNotBound() supplies the reason as text.
    EXPECT_EQ(second.bind("127.0.0.1", port), -1) << "two servers on port " << port;
    EXPECT_NE(DevServer::whyNotBound("127.0.0.1", port).find("the port is taken"), std::string::npos);
    first.stop();
    serving.join();
}

// fileFor() is asked directly, so neither a port nor a thread is needed. Plain paths map onto
// files below the site, while a .php path maps to a text file named after the identifier. Parent
// steps, plain or percent-encoded, are refused in the path and in the identifier, and so are
// double slashes, relative paths and a bare folder.
TEST(DevServer, ServesOnlyTheSdkTreesOfItsFolder) {
    const DevServer server(site, {});
    struct Case {
        const char* path;
        const char* id;
        const char* file; // relative to the site; empty: refused
    };
    for (const Case& c : std::vector<Case>{
             {"/AdsMediation/com.k9patrol.game.json", "", "AdsMediation/com.k9patrol.game.json"},
             {"/CrossPromotion/Icons/a.png", "", "CrossPromotion/Icons/a.png"},
             {"/CrossPromotion/GroupsController.php", "com.k9patrol.game",
              "CrossPromotion/GroupsController/com.k9patrol.game.txt"},
             {"/CrossPromotion/GroupsController.php", "../../etc/passwd", ""},
             {"/CrossPromotion/EnableController.php", "", ""},
             {"/AdsMediation/../../etc/passwd", "", ""},
             {"/AdsMediation/%2e%2e/x", "", ""},
             {"/AdsMediation//x.json", "", ""},
             {"/etc/passwd", "", ""},
             {"/AdsMediation", "", ""},
             {"relative/x", "", ""},
         }) {
        SCOPED_TRACE(c.path);
        const auto file = server.fileFor(c.path, c.id);
        // A refusal comes back as an empty path, which is what the empty file column is turned
        // into.
        EXPECT_EQ(file, *c.file ? site / c.file : std::filesystem::path{});
    }
}

TEST(DevServer, InjectsEachFaultOnItsPath) {
    FaultPlan plan;
    // A flag reads path=faults. A star at the end matches any path with that prefix, and a comma
    // joins several faults for one path.
    plan.addFlag("/AdsMediation/*=status:500");
    plan.addFlag("/TarvixAnalytics/com.k9patrol.game.json=garbage");
    plan.addFlag("/CrossPromotion/MoreApps.json=truncated");
    plan.addFlag("/CrossPromotion/Icons/*=oversize:2000000");
    plan.addFlag("/CrossPromotion/Banner/*=drop");
    plan.addFlag("/CrossPromotion/Interstitials/*=delay:3");
    plan.addFlag("/CrossPromotion/EnableController.php=empty");
    plan.addFlag("/CrossPromotion/Icons/com.k9patrol.citytaxi.png=status:404,garbage"); // exact beats prefix
    DevServerRun run(std::move(plan));
    engine::HttpClient client;
    engine::HttpRequestOptions options;
    // One second is shorter than the injected delay of 3 s, so the Interstitials request times out
    // before a status arrives and reports 0.
    options.timeoutSeconds = 1;

    struct Case {
        const char* path;
        HttpOutcome outcome;
        HttpNetworkError error;
        long status;
    };
    // The patterns match although the requests carry query strings. Garbage, truncated and empty
    // bodies still count as Success with status 200, because the transfer itself was complete. An
    // oversize body or a dropped connection is a network error that keeps the 200 already
    // received. The last case has no fault at all: the site has no group file for that
    // application.
    for (const Case& c : std::vector<Case>{
             {"/AdsMediation/com.k9patrol.game.json?random=12.5", HttpOutcome::HttpError, HttpNetworkError::None, 500},
             {"/TarvixAnalytics/com.k9patrol.game.json", HttpOutcome::Success, HttpNetworkError::None, 200},
             {"/CrossPromotion/MoreApps.json?random=1", HttpOutcome::Success, HttpNetworkError::None, 200},
             {"/CrossPromotion/Icons/com.k9patrol.firetruck.png", HttpOutcome::NetworkError,
              HttpNetworkError::BodyTooLarge, 200},
             {"/CrossPromotion/Icons/com.k9patrol.citytaxi.png", HttpOutcome::HttpError, HttpNetworkError::None, 404},
             {"/CrossPromotion/Banner/com.k9patrol.firetruck.jpg", HttpOutcome::NetworkError,
              HttpNetworkError::Dropped, 200},
             {"/CrossPromotion/Interstitials/com.k9patrol.firetruck.jpg", HttpOutcome::NetworkError,
              HttpNetworkError::Timeout, 0},
             {"/CrossPromotion/EnableController.php?unique_identifier=com.k9patrol.game", HttpOutcome::Success,
              HttpNetworkError::None, 200},
             {"/CrossPromotion/GroupsController.php?unique_identifier=com.unknown.app", HttpOutcome::HttpError,
              HttpNetworkError::None, 404},
         }) {
        SCOPED_TRACE(c.path);
        const auto r = client.get(run.url(c.path), options);
        EXPECT_EQ(r.outcome, c.outcome) << r.error;
        EXPECT_EQ(r.networkError, c.error) << r.error;
        EXPECT_EQ(r.status, c.status);
    }
    // The client cannot tell that these bodies are bad, so it is the JSON parser that has to turn
    // them down.
    EXPECT_FALSE(engine::JsonDocument::parse(client.get(run.url("/TarvixAnalytics/com.k9patrol.game.json")).body))
        << "garbage is no document";
    EXPECT_FALSE(engine::JsonDocument::parse(client.get(run.url("/CrossPromotion/MoreApps.json")).body))
        << "half a document is no document";
    EXPECT_EQ(client.get(run.url("/CrossPromotion/EnableController.php?unique_identifier=com.k9patrol.game")).body,
              "");
}

TEST(DevServer, SampleSiteAnswersAsTheGameExpects) {
    DevServerRun run({});
    engine::HttpClient client;
    const auto ads = client.get(run.url("/AdsMediation/com.k9patrol.game.json?random=50"));
    // Fatal on failure, since the checks below would have nothing to work on.
    ASSERT_TRUE(ads.ok()) << ads.error;
    const auto doc = engine::JsonDocument::parse(ads.body);
    ASSERT_TRUE(doc);
    EXPECT_TRUE((*doc)["AllEnabled"].asBool());
    EXPECT_FALSE((*doc)["AdType"]["Interstitial"]["placeholder"]["Location2"]["Network"].elements().empty());
    EXPECT_EQ(client.get(run.url("/CrossPromotion/EnableController.php?unique_identifier=com.k9patrol.game")).body,
              "1")
        << "exactly 1, without a line break";
    EXPECT_EQ(client.get(run.url("/CrossPromotion/GroupsController.php?unique_identifier=com.k9patrol.game")).body,
              "Group1");
    const auto apps = engine::JsonDocument::parse(client.get(run.url("/CrossPromotion/MoreApps.json")).body);
    ASSERT_TRUE(apps);
    // Every other package in the group must have an icon, an interstitial and a banner. The game's
    // own entry is skipped, so its pictures are not required.
    for (const std::string& package : (*apps)["Group1"].strings()) {
        if (package == "com.k9patrol.game") {
            continue;
        }
        for (const char* kind : {"/CrossPromotion/Icons/%.png", "/CrossPromotion/Interstitials/%.jpg",
                                 "/CrossPromotion/Banner/%.jpg"}) {
            std::string path = kind;
            // The percent sign stands for the package name: /CrossPromotion/Icons/%.png becomes
            // /CrossPromotion/Icons/com.k9patrol.firetruck.png.
            path.replace(path.find('%'), 1, package);
            const auto picture = client.get(run.url(path + "?random=7"));
            EXPECT_EQ(picture.status, 200) << path;
            // Within the game's limits for that kind, and decodable as what its header says.
            using C = game::CrossPromotionServerController;
            // The folder in the path selects the limits; whatever is neither an icon nor a banner
            // is measured as an interstitial.
            const C::PictureKind& limits = path.find("Icons") != std::string::npos   ? C::IconKind
                                           : path.find("Banner") != std::string::npos ? C::BannerKind
                                                                                      : C::InterstitialKind;
            EXPECT_LE(picture.body.size(), limits.maxBytes) << path;
            // The body is a string of char while the decoder takes unsigned bytes. The pointer
            // borrows from picture.body, so the response has to outlive the decoding.
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.body.data());
            EXPECT_NO_THROW(engine::Texture::decode(std::span(bytes, picture.body.size()), package, path,
                                                    limits.maxPixels))
                << path;
        }
    }
}

// Each faulty text must raise invalid_argument with a message that names the problem, such as the
// permitted range of 100 to 599 for status:700.
TEST(DevServer, FaultPlansAreCheckedWithClearErrors) {
    struct Case {
        const char* faults;
        const char* error;
    };
    for (const Case& c : std::vector<Case>{
             {"status:700", "100 to 599"},
             {"delay:-1", "0 to 600"},
             {"delay:soon", "is not a number"},
             {"teapot", "unknown body"},
             {"oversize:0", "oversize takes"},
             {"", "empty"},
         }) {
        SCOPED_TRACE(c.faults);
        try {
            FaultPlan::parseFault(c.faults);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    FaultPlan plan;
    // Three malformed flags: a path without its leading slash, a star that is not at the end, and
    // a flag with no fault part.
    EXPECT_THROW(plan.addFlag("AdsMediation/*=status:500"), std::invalid_argument);
    EXPECT_THROW(plan.addFlag("/Ads*Mediation=status:500"), std::invalid_argument);
    EXPECT_THROW(plan.addFlag("/x"), std::invalid_argument);
    // The misspelt key "stat" is an error; ignoring it would leave a fault that does nothing.
    EXPECT_THROW(FaultPlan::fromJson(nlohmann::json::parse(R"({"faults": {"/x": {"stat": 1}}})"), "f.json"),
                 std::invalid_argument);
    const auto fromFile = FaultPlan::fromJson(
        nlohmann::json::parse(R"({"faults": {"/a/*": {"status": 503, "delaySeconds": 0.5, "body": "drop"}}})"), "f");
    ASSERT_NE(fromFile.match("/a/b"), nullptr);
    EXPECT_EQ(fromFile.match("/a/b")->status, 503);
    EXPECT_EQ(fromFile.match("/a/b")->body, Fault::Body::Drop);
    EXPECT_EQ(fromFile.match("/b"), nullptr);
}

} // namespace
} // namespace nettest
