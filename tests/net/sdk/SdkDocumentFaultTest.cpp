// Both configuration fetches against a local server: every way the server can answer, and what the
// managers end up with and log.
#include "TestServer.h"
#include "tests/game/ads/SdkTestSupport.h"

#include "engine/sdk/FlurryAgent.h"

#include <atomic>
#include <functional>

namespace sdktest {
namespace {

using game::RezidaDuvManager;
using game::TarvixAnalyticsManager;

// The server's and the built-in document differ in AdmobAppID, so the value a manager ends up with
// tells which one was applied. The analytics pair below does the same with FlurryID.
const char* const ServerAds = R"({"TarvixLogs": true, "AllEnabled": true, "AdIDs": {"AdmobAppID": "server"},
  "AdType": {"Interstitial": {"placeholder": {"Location2": {"Network": ["Admob"]}}}}})";
const char* const BuiltInAds = R"({"TarvixLogs": true, "AllEnabled": true, "AdIDs": {"AdmobAppID": "builtin"},
  "AdType": {}})";
const char* const ServerAnalytics = R"({"AnalyticsEnabled": true, "AnalyticsIDs": {"FlurryID": "server"}})";
const char* const BuiltInAnalytics = R"({"AnalyticsEnabled": true, "AnalyticsIDs": {"FlurryID": "builtin"}})";

// The rows draw a line between two failures: with an HTTP error, no connection, a timeout or too
// large a body, the built-in document steps in; a body that arrives but does not parse leaves the
// manager unconfigured.
enum class Outcome {
    Server,       // the server's document applied
    BuiltIn,      // the built-in document applied
    Unconfigured, // nothing applied, no fallback
    Off,          // a document applied that switches everything off
};

// nested(2) gives "[[]]". The brackets balance, so the text is well-formed JSON and only its depth
// can be the reason to refuse it.
std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

struct Row {
    const char* name;
    // Installs the route for the document's path (empty: no route, so any request is a 404).
    std::function<void(nettest::TestServer&, const std::string& path, const std::string& good)> serve;
    Outcome outcome;
    // Both tests check these lines, so each must appear for the ads and for the analytics document
    // alike.
    std::vector<const char*> lines; // logged (anywhere in a line)
    // The client is pointed at a closed port; the row needs no route, and no request may reach the
    // server.
    bool refused = false;
    bool noDomain = false;
};

std::vector<Row> rows() {
    // Makes a route with a fixed answer, whichever document is under test. The text is captured by
    // value because the handler runs long after rows() has returned.
    auto body = [](std::string text, int status = 200) {
        return [text, status](nettest::TestServer& s, const std::string& path, const std::string&) {
            s.http().Get(path, [text, status](const httplib::Request&, httplib::Response& res) {
                res.status = status;
                res.set_content(text, "application/json");
            });
        };
    };
    return {
        {"valid document",
         [](nettest::TestServer& s, const std::string& path, const std::string& good) {
             s.http().Get(path, [good](const httplib::Request&, httplib::Response& res) {
                 res.set_content(good, "application/json");
             });
         },
         Outcome::Server,
         {}},
        // Line breaks and other control bytes of a body reach the log written out, never raw.
        {"control bytes",
         [](nettest::TestServer& s, const std::string& path, const std::string& good) {
             // Swaps the document's opening brace for one followed by control bytes. The raw
             // escape byte is not allowed in JSON, so the parse fails and the body is logged,
             // where the expected line has the bytes as visible backslash sequences.
             const std::string text = "{\r\n\t\x1b[2K" + good.substr(1);
             s.http().Get(path, [text](const httplib::Request&, httplib::Response& res) {
                 res.set_content(text, "application/json");
             });
         },
         Outcome::Unconfigured,
         {": {\\r\\n\\t\\x1b[2K"}},
        {"404",
         body("no such file", 404),
         Outcome::BuiltIn,
         {"HTTP 404", "Package Name: com.k9patrol.game.json not Found On Server", "jsonString: {"}},
        {"500", body("boom", 500), Outcome::BuiltIn, {"HTTP 500", "not Found On Server"}},
        {"refused connection", {}, Outcome::BuiltIn, {"jsonString: {"}, true},
        {"timeout",
         [](nettest::TestServer& s, const std::string& path, const std::string& good) {
             s.http().Get(path, [&s, good](const httplib::Request&, httplib::Response& res) {
                 // Longer than the client's 0.5 second limit, so the client gives up first. The
                 // wait ends early when the test stops the server, and the row does not cost the
                 // full 3 seconds.
                 s.sleep(3);
                 res.set_content(good, "application/json");
             });
         },
         Outcome::BuiltIn,
         {"jsonString: {"}},
        {"not JSON", body("<html>hello</html>"), Outcome::Unconfigured, {"Error in json response format"}},
        {"truncated JSON",
         body(R"({"AllEnabled": true, "AdType": {)"),
         Outcome::Unconfigured,
         {"Error in json response format"}},
        {"empty body", body(""), Outcome::Unconfigured, {"Error in json response format"}},
        {"oversize body", body(std::string(5000, ' ') + ServerAds), Outcome::BuiltIn, {"jsonString: {"}},
        {"JSON array",
         body(R"([{"AllEnabled": true, "AnalyticsEnabled": true}])"),
         Outcome::Off,
         {"Disabled From Server Side"}},
        {"deeply nested JSON", body(nested(200)), Outcome::Unconfigured, {"Error in json response format"}},
        {"domain NONE",
         body(ServerAds),
         Outcome::Unconfigured,
         {"Dear Developer Select Domain Name"},
         false,
         true},
    };
}

class DocumentFault : public SdkFixture {
protected:
    // Boots with the given built-in documents, points every domain at the server (or at a closed
    // port), with a short timeout and a small body limit.
    void prepare(const Row& row, nettest::TestServer& server, const std::string& path,
                 const std::string& good) {
        boot({.adsData = std::string(BuiltInAds), .analyticsData = std::string(BuiltInAnalytics)});
        // One fixture object serves all rows, so the count of the row before has to be cleared.
        requests = 0;
        // An empty function leaves the path without a route. Routes and the handler below are
        // registered before start(), so no request can come ahead of them.
        if (row.serve) {
            row.serve(server, path, good);
        }
        // Counted before the answer goes out, so the count is final once the fetch returns.
        server.http().set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            ++requests;
            // httplib keeps the query out of `path`, so the tests can compare it with the bare
            // document path and check the random value on its own.
            lastTarget = req.path;
            lastRandom = req.has_param("random") ? req.get_param_value("random") : "<none>";
            // Unhandled passes the request on to the row's route; Handled would end it here
            // without the route's answer.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.start();
        auto& servers = *engine::ConfigServers::current();
        // The server runs even in the refused row, which lets the test show that its request count
        // stays at 0.
        const std::string base =
            row.refused ? "http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/" : server.base();
        ASSERT_EQ(servers.setOverride(base), "");
        servers.setTimeoutSeconds(0.5);
        // The oversize row sends 5000 spaces and then a valid document. Leading spaces are legal
        // JSON, so only this limit can refuse it; the 400 brackets of the nested row stay well
        // below it.
        servers.setMaxDocumentBytes(4096);
        addRoot(row.noDomain ? game::DomainName::NONE : game::DomainName::TARVIX_DOT_COM);
    }
    void expectLines(const Row& row) {
        for (const char* line : row.lines) {
            EXPECT_TRUE(logged(line)) << row.name << ": missing \"" << line << "\" in\n" << log().text();
        }
    }

    // Raised on a server thread and read by the test, hence atomic. The two strings below are
    // plain, as the test reads them only after the fetch has ended.
    std::atomic<int> requests{0};
    std::string lastTarget;
    std::string lastRandom;
};

TEST_F(DocumentFault, AdsDocument) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        nettest::TestServer server;
        prepare(row, server, "/AdsMediation/com.k9patrol.game.json", ServerAds);
        RezidaDuvManager& m = addAds(); // its start step fetches and applies
        expectLines(row);
        switch (row.outcome) {
        case Outcome::Server:
            EXPECT_EQ(m._tarvixAdNetworkIDS._admobAppID, "server");
            EXPECT_TRUE(m._AllEnabled);
            EXPECT_TRUE(logged("AllDataJson: {"));
            break;
        case Outcome::BuiltIn:
            EXPECT_EQ(m._tarvixAdNetworkIDS._admobAppID, "builtin");
            EXPECT_TRUE(m._AllEnabled);
            break;
        case Outcome::Unconfigured:
            EXPECT_FALSE(m._AllEnabled);
            EXPECT_FALSE(m._tarvixAdType.has_value());
            // This line is logged when the built-in document is used, so its absence shows that
            // there was no fallback.
            EXPECT_FALSE(logged("jsonString:"));
            break;
        // The array's inner object says AllEnabled is true, yet the switch ends up off: the
        // members are not looked for inside the array. The ad type has a value here and none when
        // unconfigured, which tells an applied document from no document.
        case Outcome::Off:
            EXPECT_FALSE(m._AllEnabled);
            EXPECT_TRUE(m._TarvixLogs);
            EXPECT_TRUE(m._tarvixAdType.has_value());
            break;
        }
        if (row.noDomain || row.refused) {
            EXPECT_EQ(requests.load(), 0);
        } else {
            // Exactly one, in the error rows too: a failed fetch is not repeated.
            EXPECT_EQ(requests.load(), 1);
            EXPECT_EQ(lastTarget, "/AdsMediation/com.k9patrol.game.json");
            const double random = std::stod(lastRandom);
            EXPECT_GE(random, 0.0);
            EXPECT_LE(random, 100.0);
        }
        // Wakes a handler that is still waiting and joins the server's thread before the fixture
        // is taken down and set up for the next row.
        server.stop();
        TearDown();
        SetUp();
    }
}

TEST_F(DocumentFault, AnalyticsDocument) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        nettest::TestServer server;
        prepare(row, server, "/TarvixAnalytics/com.k9patrol.game.json", ServerAnalytics);
        // The ads fetch finds nothing (404) and applies its built-in document, which turns the SDK
        // log gate on for the analytics lines.
        RezidaDuvManager& ads = addAds();
        // Set by hand because in the row without a domain no ads document is applied at all, and
        // the gate would stay as it was.
        ads._TarvixLogs = true;
        // Drops the ads request from the count, so the check for exactly one request below is
        // about the analytics fetch alone.
        requests = 0;
        TarvixAnalyticsManager& a = addAnalytics();
        frames(1);
        if (!row.noDomain) {
            expectLines(row);
        } else {
            EXPECT_TRUE(logged("Dear Developer Select Domain Name")); // also the ads line has it
        }
        switch (row.outcome) {
        case Outcome::Server:
            EXPECT_EQ(a._adAnalyticsIDS._FlurryID, "server");
            EXPECT_TRUE(logged("AllJsonData: {"));
            // The raw string needs its own delimiter x: the text holds a closing parenthesis
            // followed by a quote, which would end a plain raw string too early.
            EXPECT_TRUE(logged(R"x("FlurryID": "(hidden)")x")) << "the key is used but never logged";
            EXPECT_TRUE(engine::FlurryAgent::isInitialized());
            break;
        case Outcome::BuiltIn:
            EXPECT_EQ(a._adAnalyticsIDS._FlurryID, "builtin");
            EXPECT_TRUE(a._AnalyticsEnabled);
            EXPECT_FALSE(logged(R"x("FlurryID": "builtin")x")) << "the key is used but never logged";
            break;
        // Both outcomes look the same here: analytics stays off and no key is set, whether the
        // document was unreadable or was an array.
        case Outcome::Unconfigured:
        case Outcome::Off:
            EXPECT_FALSE(a._AnalyticsEnabled);
            EXPECT_TRUE(game::TarvixAdAnalyticsIDS::missing(a._adAnalyticsIDS._FlurryID));
            break;
        }
        if (row.noDomain || row.refused) {
            EXPECT_EQ(requests.load(), 0);
        } else {
            EXPECT_EQ(requests.load(), 1);
            EXPECT_EQ(lastTarget, "/TarvixAnalytics/com.k9patrol.game.json");
        }
        server.stop();
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace sdktest
