#pragma once
// HTTP GET on libcurl: a blocking form (the configuration documents block their start step) and an
// asynchronous form on curl's multi interface, advanced once a frame by the "http" system, so that
// completions reach the game on the main thread inside the frame.
//
// A transfer ends in one of three ways, which callers must tell apart:
//   Success      the server answered with a 2xx status;
//   HttpError    the server answered with another status (4xx, 5xx, or a 3xx left unfollowed);
//   NetworkError no usable answer: refused, unresolved, timed out, TLS failure, too many redirects,
//                dropped connection, or a body over the size limit.
// `error` holds a readable text for both error kinds ("HTTP 404 Not Found", "Timed out: ...").
//
// TLS peers and host names are always verified; only http and https are spoken, also on redirects.
// Peers are checked against the system's certificate authorities, or the file SSL_CERT_FILE and the
// folder SSL_CERT_DIR name (as other programs read them), plus any added with trustAuthorities (a
// studio's private authority for its staging servers).

#include "engine/core/Sequence.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

enum class HttpOutcome { Success, HttpError, NetworkError };

// Why a NetworkError happened.
enum class HttpNetworkError {
    None,
    Refused,         // nothing listens there
    Unresolved,      // the host name does not resolve
    Timeout,         // the whole transfer took longer than its timeout
    Tls,             // handshake or certificate check failed
    TooManyRedirects,
    BodyTooLarge,    // the body passed maxBodyBytes
    Dropped,         // the connection closed before a complete answer
    BadUrl,          // not an http(s) URL
    Other,
};

std::string_view toString(HttpOutcome outcome);
std::string_view toString(HttpNetworkError error);

struct HttpRequestOptions {
    // Whole transfer, connection included; in seconds, > 0. Fractions are honoured to the millisecond.
    double timeoutSeconds = 10.0;
    // Bodies above this are a NetworkError (BodyTooLarge); 1 MiB suits the JSON documents.
    std::size_t maxBodyBytes = 1u << 20;
    // Redirects followed before giving up (TooManyRedirects); 0 follows none.
    int maxRedirects = 5;
};

struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::NetworkError;
    HttpNetworkError networkError = HttpNetworkError::None;
    // The last HTTP status received (0 when none arrived).
    long status = 0;
    // Raw bytes as received; text documents are used as they are.
    std::string body;
    // Empty on success.
    std::string error;
    // The URL asked for, and the one that answered after redirects.
    std::string url;
    std::string effectiveUrl;
    // Real seconds the transfer took.
    double seconds = 0;

    bool ok() const { return outcome == HttpOutcome::Success; }
    bool isHttpError() const { return outcome == HttpOutcome::HttpError; }
    bool isNetworkError() const { return outcome == HttpOutcome::NetworkError; }
};

// One asynchronous GET. Shared between the client and whoever waits for it; the client drops its
// share when the transfer ends or is cancelled.
class HttpRequest {
public:
    bool done() const { return done_; }
    bool cancelled() const { return cancelled_; }
    // Valid once done().
    const HttpResponse& response() const { return response_; }
    const std::string& url() const { return response_.url; }

private:
    friend class HttpClient;
    HttpResponse response_;
    bool done_ = false;
    bool cancelled_ = false;
};

class HttpClient {
public:
    struct Config {
        // Options used when a call passes none.
        HttpRequestOptions defaults;
        // At most this many asynchronous transfers run at once; the rest queue in order.
        int maxParallel = 8;
    };

    HttpClient();
    explicit HttpClient(Config config);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Makes a client the engine's service and adds the "http" system (frame start) that polls it.
    static HttpClient& install(Engine& engine);
    static HttpClient& install(Engine& engine, Config config);
    // The current engine's client, or null when none is installed.
    static HttpClient* current();

    const Config& config() const { return config_; }
    // Also trusts the certificate authorities in `pemFile` (PEM certificates), beside the usual ones.
    // Returns the error text when the file cannot be read or holds no certificate; empty on success.
    std::string trustAuthorities(const std::filesystem::path& pemFile);
    void setDefaults(const HttpRequestOptions& options) { config_.defaults = options; }

    // Blocks the calling thread until the transfer ends (at most the timeout).
    HttpResponse get(const std::string& url);
    HttpResponse get(const std::string& url, const HttpRequestOptions& options);

    using Completion = std::function<void(const HttpResponse&)>;
    // Starts a transfer that poll() advances. `onDone` (optional) runs inside poll(), on the thread
    // that polls (the main thread through the engine system), once, unless the request is cancelled.
    // A timed sequence waits for it with `co_await waitFor(request)`.
    std::shared_ptr<HttpRequest> getAsync(const std::string& url, Completion onDone = {});
    std::shared_ptr<HttpRequest> getAsync(const std::string& url, const HttpRequestOptions& options,
                                          Completion onDone = {});
    // Stops a transfer: it reads as done and cancelled, with a NetworkError "Cancelled", and its callback
    // never runs. No effect once done.
    void cancel(const std::shared_ptr<HttpRequest>& request);

    // Advances every running transfer without blocking and delivers the finished ones.
    void poll();
    // Transfers started and not yet delivered.
    std::size_t pending() const;

private:
    struct Transfer;
    void startQueued();

    Config config_;
    // SSL_CERT_FILE / SSL_CERT_DIR when set; empty: the library's own.
    std::string caFile_;
    std::string caDir_;
    // The usual authorities plus the added ones, handed to the library in memory; empty when none.
    std::string trusted_;
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> running_;
    std::vector<std::unique_ptr<Transfer>> queued_;
};

// In a timed sequence: `co_await waitFor(request);` resumes in the first resume phase after the
// request is done (a cancelled request counts as done).
detail::WaitAwaiter waitFor(std::shared_ptr<HttpRequest> request);

} // namespace engine
