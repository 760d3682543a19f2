/*
 * Runs HttpClient against real servers on the local machine and checks how each kind of answer or
 * failure is reported. The first group uses the blocking get(), which returns a finished response.
 * The second uses getAsync(), where transfers advance and callbacks fire while the engine steps
 * its frames, so those tests have to keep stepping until their requests are done. Both groups
 * share the routes registered in HttpFaults, whose servers are started once for each test suite
 * and held in static members.
 */
#include "TestServer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "engine/platform/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace nettest {
namespace {

using engine::HttpClient;
using engine::HttpNetworkError;
using engine::HttpOutcome;
using engine::HttpRequestOptions;
using engine::HttpResponse;

// The servers are static because GoogleTest's suite-level hooks are static. HttpAsync inherits the
// hooks, so they run again for that suite; the teardown therefore clears both pointers after
// deleting.
class HttpFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new TestServer();
        auto& http = server_->http();
        http.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"a":1})", "application/json");
        });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such document", "text/plain");
        });
        http.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        http.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Three seconds outlasts the 0.3 s timeouts of the tests and also the 2.5 s bound on a
            // blocking call, so a client that sat through the answer would be noticed.
            server_->sleep(3);
            res.set_content("late", "text/plain");
        });
        http.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // 2u << 20 is 2097152 bytes, twice the default limit of 1048576.
            res.set_content(std::string(2u << 20, 'x'), "application/octet-stream");
        });
        http.Get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
            // A chunked answer carries no length in advance, so the client has to notice the
            // excess while it is receiving. Each call sends 65536 bytes; after 32 calls the offset
            // reaches 2097152 and done() ends the body.
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= (2u << 20)) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string block(64u << 10, 'y');
                                                 return sink.write(block.data(), block.size());
                                             });
        });
        // Answers with as many bytes as the path asks for, which lets a test hit a size limit
        // exactly or miss it by one.
        http.Get(R"(/exact/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'z'), "text/plain");
        });
        http.Get("/half", [](const httplib::Request&, httplib::Response& res) {
            server_->sleep(0.5);
            res.set_content("h", "text/plain");
        });
        http.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        http.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        http.Get("/toFile", [](const httplib::Request&, httplib::Response& res) {
            // Sends the client from http to a file address; the client must stop there and not
            // open the file.
            res.set_redirect("file:///etc/hostname");
        });
        http.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            // Promises 1000 bytes, sends 10, then the connection closes.
            res.set_content_provider(1000, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
                sink.write(R"({"Ads": tr)", 10);
                // Returning false makes httplib give up on the response, so the client is left 990
                // bytes short of the announced length.
                return false;
            });
        });
        // Started after the last route is registered, so no request can meet a half-filled table.
        server_->start();
        hangUp_ = new HangUpServer();
    }
    static void TearDownTestSuite() {
        delete hangUp_;
        delete server_;
        hangUp_ = nullptr;
        server_ = nullptr;
    }

    static TestServer* server_;
    static HangUpServer* hangUp_;
};

TestServer* HttpFaults::server_ = nullptr;
HangUpServer* HttpFaults::hangUp_ = nullptr;

// One row of the fault table: what to request, under which options, and the expected result.
struct FaultCase {
    const char* name;
    std::string url; // "/path" on the test server, "!hangup/path", or a full URL
    HttpRequestOptions options;
    HttpOutcome outcome;
    HttpNetworkError networkError;
    // The status seen before things ended: 0 if no response header arrived, but 200 for a body
    // that was cut off or too large, and 302 for a redirect that was given up.
    long status;
    const char* errorHas; // a fragment of the error text ("" for none)
};

TEST_F(HttpFaults, BlockingGetTellsStatusesFromNetworkErrors) {
    const HttpRequestOptions defaults;
    HttpRequestOptions shortTimeout;
    shortTimeout.timeoutSeconds = 0.3;
    HttpRequestOptions cap1000;
    cap1000.maxBodyBytes = 1000;
    HttpRequestOptions noRedirects;
    noRedirects.maxRedirects = 0;
    // Nothing listens on this port, so the connection itself is turned away.
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/ok";
    // The scheme promises TLS while the server speaks plain HTTP, so the handshake fails before
    // any request is sent.
    const std::string tls = "https://127.0.0.1:" + std::to_string(server_->port()) + "/ok";

    // A network error means that no usable answer arrived, while an HttpError is a complete answer
    // with an unwelcome status. The size limit is inclusive: with a cap of 1000, a body of 1000
    // bytes passes and one of 1001 fails. With redirects disabled, a 302 is an ordinary HttpError;
    // running into the redirect limit is a network error.
    const std::vector<FaultCase> cases = {
        {"200", "/ok", defaults, HttpOutcome::Success, HttpNetworkError::None, 200, ""},
        {"404", "/missing", defaults, HttpOutcome::HttpError, HttpNetworkError::None, 404, "HTTP 404 Not Found"},
        {"500", "/broken", defaults, HttpOutcome::HttpError, HttpNetworkError::None, 500, "HTTP 500"},
        {"refused", refused, defaults, HttpOutcome::NetworkError, HttpNetworkError::Refused, 0,
         "Cannot connect to destination host"},
        {"timeout", "/slow", shortTimeout, HttpOutcome::NetworkError, HttpNetworkError::Timeout, 0, "Request timeout"},
        {"oversize with length", "/big", defaults, HttpOutcome::NetworkError, HttpNetworkError::BodyTooLarge, 200,
         "1048576-byte limit"},
        {"oversize chunked", "/bigchunked", defaults, HttpOutcome::NetworkError, HttpNetworkError::BodyTooLarge,
         200, "1048576-byte limit"},
        {"body at the cap", "/exact/1000", cap1000, HttpOutcome::Success, HttpNetworkError::None, 200, ""},
        {"body one over the cap", "/exact/1001", cap1000, HttpOutcome::NetworkError,
         HttpNetworkError::BodyTooLarge, 200, "1000-byte limit"},
        {"redirect loop", "/loop", defaults, HttpOutcome::NetworkError, HttpNetworkError::TooManyRedirects, 302,
         "Redirect limit"},
        {"redirect followed", "/hop", defaults, HttpOutcome::Success, HttpNetworkError::None, 200, ""},
        {"redirect not followed", "/hop", noRedirects, HttpOutcome::HttpError, HttpNetworkError::None, 302,
         "HTTP 302"},
        {"redirect to a file", "/toFile", defaults, HttpOutcome::NetworkError, HttpNetworkError::BadUrl, 302, ""},
        {"truncated body", "/truncated", defaults, HttpOutcome::NetworkError, HttpNetworkError::Dropped, 200,
         "Connection dropped"},
        {"connection dropped", "!hangup/ok", defaults, HttpOutcome::NetworkError, HttpNetworkError::Dropped, 0,
         "Connection dropped"},
        {"tls to a plain server", tls, defaults, HttpOutcome::NetworkError, HttpNetworkError::Tls, 0, "SSL"},
        {"not http", "file:///etc/hostname", defaults, HttpOutcome::NetworkError, HttpNetworkError::BadUrl, 0,
         "Unsupported URL"},
    };
    // One client serves the whole table, so a failed transfer that left something behind would
    // upset the rows after it.
    HttpClient client;
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string url = c.url;
        if (url.starts_with("!hangup")) {
            // The marker !hangup is 7 characters long, so substr(7) leaves the path, here /ok.
            url = hangUp_->url(url.substr(7));
        } else if (url.starts_with("/")) {
            url = server_->url(url);
        }
        const auto started = std::chrono::steady_clock::now();
        const HttpResponse r = client.get(url, c.options);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(r.outcome, c.outcome) << r.error;
        EXPECT_EQ(r.networkError, c.networkError) << r.error;
        EXPECT_EQ(r.status, c.status);
        if (*c.errorHas) {
            EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
        }
        // The error text and the outcome must agree: empty on success and filled in otherwise,
        // even where the table expects no particular wording.
        if (c.outcome == HttpOutcome::Success) {
            EXPECT_TRUE(r.error.empty()) << r.error;
        } else {
            EXPECT_FALSE(r.error.empty());
        }
        EXPECT_LT(seconds, 2.5) << "no transfer may outlast its timeout by much";
    }
}

TEST_F(HttpFaults, BodiesArriveWhole) {
    HttpClient client;
    const HttpResponse ok = client.get(server_->url("/ok"));
    // After a redirect the body belongs to the final document, and effectiveUrl names that
    // address, while url is compared for the direct request.
    EXPECT_EQ(ok.body, R"({"a":1})");
    EXPECT_EQ(ok.url, server_->url("/ok"));
    const HttpResponse hop = client.get(server_->url("/hop"));
    EXPECT_EQ(hop.body, R"({"a":1})");
    EXPECT_EQ(hop.effectiveUrl, server_->url("/ok"));
    // An error status keeps what the server said.
    EXPECT_EQ(client.get(server_->url("/missing")).body, "no such document");
    // 1048576 bytes is exactly the default limit, so it must still arrive in full.
    EXPECT_EQ(client.get(server_->url("/exact/1048576")).body.size(), 1048576u);
}

// The .invalid domain is reserved and never resolves, so the result does not depend on any outside
// server.
TEST_F(HttpFaults, UnresolvableNamesAreNetworkErrors) {
    HttpClient client;
    HttpRequestOptions options;
    options.timeoutSeconds = 2;
    const HttpResponse r = client.get("https://config.tarvix.invalid/AdsMediation/x.json", options);
    EXPECT_TRUE(r.isNetworkError());
    // Without any resolver the lookup can also run out of time; it never reads as an HTTP answer.
    EXPECT_TRUE(r.networkError == HttpNetworkError::Unresolved || r.networkError == HttpNetworkError::Timeout)
        << r.error;
}

// Asynchronous transfers, driven by the engine frame -------------------------------------------------

class Waiter : public engine::Component {
public:
    template <class D>
    static void describe(D&) {}

    std::vector<std::string> notes;
    // Stays at -1 until the sequence has resumed.
    std::int64_t resumedFrame = -1;

    // Takes the shared_ptr by value: the copy lives in the coroutine frame and keeps the request
    // alive while the sequence is suspended. A reference could dangle by the time it resumes.
    engine::Sequence fetch(std::shared_ptr<engine::HttpRequest> request) {
        co_await engine::waitFor(request);
        resumedFrame = engine::Engine::current().clock().frameCount();
        // Runs for failed and cancelled requests too; the note then holds the error text instead
        // of "ok".
        notes.push_back(request->response().ok() ? "ok" : request->response().error);
    }
};

// Gives each test its own engine with a client installed in it. client_ is a plain pointer into
// what the engine holds, so it must not be used once the engine has been reset.
class HttpAsync : public HttpFaults {
protected:
    HttpAsync() {
        engine_.emplace();
        // Registered before any test adds a Waiter to an object.
        engine_->types().add<Waiter>("Waiter");
        client_ = &HttpClient::install(*engine_);
    }
    ~HttpAsync() override { engine_.reset(); }

    // Runs frames with a little real time between them until `done` holds or 5 s pass.
    template <class Pred>
    int runUntil(Pred done) {
        int frames = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Running out of time is not reported here: the loop simply ends, and the checks after the
        // call have to reveal what is unfinished.
        while (!done() && std::chrono::steady_clock::now() < end) {
            engine_->step(0.02);
            ++frames;
            // Transfers need real time, while step() advances the game clock by a fixed 0.02 s;
            // without the pause the loop would spin through frames while the network catches up.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return frames;
    }

    std::optional<engine::Engine> engine_;
    HttpClient* client_ = nullptr;
};

TEST_F(HttpAsync, CompletionsArriveInTheFrameOnTheMainThreadAndWakeSequences) {
    Waiter& waiter = engine::GameObject::create("W").addComponent<Waiter>();
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> callbacks;
    // Sticky: once a callback has run on another thread, the flag stays set whatever later
    // callbacks do.
    bool offThread = false;
    auto ok = client_->getAsync(server_->url("/ok"), [&](const HttpResponse& r) {
        offThread = offThread || std::this_thread::get_id() != mainThread;
        callbacks.push_back("ok:" + r.body);
    });
    HttpRequestOptions shortTimeout;
    shortTimeout.timeoutSeconds = 0.3;
    auto slow = client_->getAsync(server_->url("/slow"), shortTimeout, [&](const HttpResponse& r) {
        callbacks.push_back(std::string(engine::toString(r.networkError)));
    });
    waiter.startSequence(waiter.fetch(ok));
    // The request has been handed over but no frame has run, so it can be neither finished nor
    // reported.
    EXPECT_FALSE(ok->done()) << "nothing moves outside the frame";
    EXPECT_EQ(client_->pending(), 2u);

    // Waits for the note as well as for both requests, so the check does not rely on the sequence
    // resuming in the same frame in which the request finishes. Both callbacks write to locals of
    // this test, so they have to be through before it returns.
    runUntil([&] { return ok->done() && slow->done() && !waiter.notes.empty(); });
    EXPECT_FALSE(offThread);
    // The order follows completion: /ok answers at once, while the slow request fails after 0.3 s.
    EXPECT_EQ(callbacks, (std::vector<std::string>{R"(ok:{"a":1})", "Timeout"}));
    EXPECT_EQ(waiter.notes, std::vector<std::string>{"ok"});
    EXPECT_EQ(client_->pending(), 0u);
}

TEST_F(HttpAsync, TransfersRunSideBySide) {
    // Four 0.5 s answers finish together, not one after the other.
    std::vector<std::shared_ptr<engine::HttpRequest>> requests;
    for (int i = 0; i < 4; ++i) {
        requests.push_back(client_->getAsync(server_->url("/half")));
    }
    const auto started = std::chrono::steady_clock::now();
    runUntil([&] {
        for (const auto& r : requests) {
            if (!r->done()) {
                return false;
            }
        }
        return true;
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (const auto& r : requests) {
        EXPECT_TRUE(r->response().ok()) << r->response().error;
    }
    // One after the other, four answers of 0.5 s would need 2 s; side by side they need about 0.5
    // s, so 1.5 s separates the two cases with room to spare.
    EXPECT_LT(seconds, 1.5);
}

// Covers both moments of cancelling: one request before any frame has run, the other after a frame
// has given it the chance to get under way.
TEST_F(HttpAsync, CancelledRequestsNeverCallBack) {
    Waiter& waiter = engine::GameObject::create("W").addComponent<Waiter>();
    int calls = 0;
    auto slow = client_->getAsync(server_->url("/slow"), [&](const HttpResponse&) { ++calls; });
    auto queuedThenCancelled = client_->getAsync(server_->url("/ok"), [&](const HttpResponse&) { ++calls; });
    waiter.startSequence(waiter.fetch(slow));
    client_->cancel(queuedThenCancelled);
    engine_->step(0.02);
    client_->cancel(slow);
    runUntil([&] { return !waiter.notes.empty(); });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(slow->cancelled());
    // A cancelled request counts as done, so code that polls done() does not wait for ever.
    EXPECT_TRUE(queuedThenCancelled->done());
    EXPECT_EQ(waiter.notes, std::vector<std::string>{"Cancelled"}) << "a waiting sequence is released";
    EXPECT_EQ(client_->pending(), 0u);
}

TEST_F(HttpAsync, ACallbackMayStartTheNextRequest) {
    std::vector<std::string> bodies;
    std::shared_ptr<engine::HttpRequest> second;
    // The returned handle is dropped on purpose here: the client keeps the request alive until its
    // callback has run.
    client_->getAsync(server_->url("/ok"), [&](const HttpResponse& r) {
        bodies.push_back(r.body);
        // Starts a request from inside the client's own completion handling, so the client must
        // cope with its set of transfers growing at that point.
        second = client_->getAsync(server_->url("/exact/3"), [&](const HttpResponse& r2) { bodies.push_back(r2.body); });
    });
    // second stays null until the first callback has run, so it is tested before it is
    // dereferenced.
    runUntil([&] { return second && second->done(); });
    EXPECT_EQ(bodies, (std::vector<std::string>{R"({"a":1})", "zzz"}));
}

} // namespace
} // namespace nettest
