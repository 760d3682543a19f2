/*
 * Fetches http and https URLs with libcurl, either blocking in get or spread over frames through
 * getAsync and poll. Both ways check the address, prepare a curl handle with configure, collect
 * the answer in a Sink and let conclude turn curl's result into an HttpResponse. Asynchronous
 * requests wait in queued_, move to running_ when startQueued hands them to the multi handle, and
 * leave it in poll, which marks them done and runs their callbacks. No lock guards those lists, so
 * getAsync, cancel and poll belong on one thread.
 */
#include "engine/platform/HttpClient.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace engine {

namespace {

using SteadyClock = std::chrono::steady_clock;

// curl wants its global setup done before the first handle is made; the flag keeps several clients
// from repeating it.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (a != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool isHttpUrl(std::string_view url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

// Used when the status line carries no reason phrase, as under HTTP/2. A status outside the table
// gives an empty view, and conclude then writes the number alone, as in "HTTP 418".
std::string_view standardReason(long status) {
    switch (status) {
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return {};
    }
}

// One transfer's buffers, shared by the blocking and the asynchronous paths.
struct Sink {
    std::string body;
    std::size_t cap = 0;
    // Tells a refusal by writeBody from other write errors, since curl reports both as
    // CURLE_WRITE_ERROR.
    bool tooLarge = false;
    std::string reason; // reason phrase of the last status line
};

// The cap is checked against the running total before a piece is kept. With a cap of 10 and 6
// bytes held, a piece of 4 just fits, while one of 5 sets tooLarge and is not stored.
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink->body.size() + n > sink->cap) {
        sink->tooLarge = true;
        return 0; // aborts the transfer with a write error
    }
    sink->body.append(data, n);
    return n;
}

// curl passes one header line at a time, not null-terminated, hence the view with an explicit
// length. After a redirect a new status line replaces the earlier reason, so the last answer's
// phrase remains.
std::size_t readHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // "HTTP/1.1 404 Not Found\r\n": the text after the code.
        sink->reason.clear();
        // In the line quoted above the spaces are at 8 and 12, so the phrase starts at 13.
        const auto firstSpace = line.find(' ');
        if (firstSpace != std::string_view::npos) {
            const auto secondSpace = line.find(' ', firstSpace + 1);
            if (secondSpace != std::string_view::npos) {
                std::string_view reason = line.substr(secondSpace + 1);
                while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) {
                    reason.remove_suffix(1);
                }
                // The server chooses this text, so its length is bounded before it goes into an
                // error message.
                sink->reason = std::string(reason.substr(0, 200));
            }
        }
    }
    return n;
}

HttpRequestOptions sane(HttpRequestOptions options, const HttpRequestOptions& defaults) {
    // The negated comparison also catches NaN, for which > is false; isfinite then rules out
    // infinity.
    if (!(options.timeoutSeconds > 0) || !std::isfinite(options.timeoutSeconds)) {
        Log::warning("HttpClient: timeout {} s is not a positive number; using {} s", options.timeoutSeconds,
                     defaults.timeoutSeconds);
        options.timeoutSeconds = defaults.timeoutSeconds;
    }
    // curl reads a limit of -1 as unlimited, so negatives become 0, which follows none.
    options.maxRedirects = std::max(0, options.maxRedirects);
    return options;
}

// Holds references, not copies, so it must not outlive the client's strings; it is built just for
// the call to configure.
struct Trust {
    const std::string& caFile;
    const std::string& caDir;
    const std::string& pem;
};

// getenv gives null for an unset variable, which must not reach std::string. Unset and empty
// therefore look the same to the caller.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string readWhole(const std::filesystem::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // A stream that failed to open has its fail bit set and gives false; an empty file is ok and
    // gives empty text.
    ok = static_cast<bool>(in) || in.eof();
    return all.str();
}

// curl keeps the pointers to sink and errorBuffer, so both must stay in place until the handle is
// cleaned up. The strings set here are copied by curl.
void configure(CURL* easy, const std::string& url, const HttpRequestOptions& options, Sink& sink,
               char* errorBuffer, const Trust& trust) {
    // The in-memory bundle wins over caFile because trustAuthorities starts it from that file when
    // it can be read. caDir applies beside either.
    if (!trust.pem.empty()) {
        // CURL_BLOB_COPY gives the handle its own bytes, so trusted_ may be replaced while
        // transfers run.
        curl_blob blob{const_cast<char*>(trust.pem.data()), trust.pem.size(), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    } else if (!trust.caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, trust.caFile.c_str());
    }
    if (!trust.caDir.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAPATH, trust.caDir.c_str());
    }
    sink.cap = options.maxBodyBytes;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // Kept at 1 or more because 0 tells curl to have no timeout: 0.0004 s rounds to 0 and becomes
    // 1, while 2.5 s becomes 2500.
    const long timeoutMs = std::max(1L, static_cast<long>(std::llround(options.timeoutSeconds * 1000.0)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Keeps curl from using signals for timeouts, which do not mix well with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // With a limit of 0, a 302 comes back as an ordinary answer and conclude reports an HttpError.
    // With a limit of 5, a sixth redirect ends in TooManyRedirects.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    // isHttpUrl sees just the first address; curl has to apply the same limit to those a redirect
    // names.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // A known oversize body fails before any byte is read; a chunked one is stopped by writeBody.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    // Compressed answers are accepted; the cap applies to the decoded bytes.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "k9patrol");
}

// Folds curl's codes into the causes callers can tell apart. An oversize body stopped by writeBody
// arrives as a write error, so conclude rewrites that code before calling this. Unlisted codes
// become Other.
HttpNetworkError classify(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_CONNECT: return HttpNetworkError::Refused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpNetworkError::Unresolved;
    case CURLE_OPERATION_TIMEDOUT: return HttpNetworkError::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED: return HttpNetworkError::Tls;
    case CURLE_TOO_MANY_REDIRECTS: return HttpNetworkError::TooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED: return HttpNetworkError::BodyTooLarge;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_WEIRD_SERVER_REPLY: return HttpNetworkError::Dropped;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return HttpNetworkError::BadUrl;
    default: return HttpNetworkError::Other;
    }
}

// Gives the fixed first part of the error text; conclude adds the detail in brackets.
std::string_view headline(HttpNetworkError error) {
    switch (error) {
    case HttpNetworkError::Refused: return "Cannot connect to destination host";
    case HttpNetworkError::Unresolved: return "Cannot resolve destination host";
    case HttpNetworkError::Timeout: return "Request timeout";
    case HttpNetworkError::Tls: return "Unable to complete SSL connection";
    case HttpNetworkError::TooManyRedirects: return "Redirect limit exceeded";
    case HttpNetworkError::BodyTooLarge: return "Response body too large";
    case HttpNetworkError::Dropped: return "Connection dropped before the answer was complete";
    case HttpNetworkError::BadUrl: return "Unsupported URL";
    case HttpNetworkError::Other:
    case HttpNetworkError::None: break;
    }
    return "Network error";
}

// Turns a finished transfer into its response.
void conclude(CURL* easy, CURLcode code, Sink& sink, const char* errorBuffer, const HttpRequestOptions& options,
              HttpResponse& out) {
    // Read before looking at the result, because a failed transfer may still have received a
    // status, such as the last 302 of a redirect chain that ran too long.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &out.status);
    char* effective = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
        out.effectiveUrl = effective;
    }
    if (code == CURLE_WRITE_ERROR && sink.tooLarge) {
        code = CURLE_FILESIZE_EXCEEDED;
    }
    // CURLE_OK says the exchange completed, whatever the status, so the body of a 404 is kept as
    // well. On a network error the partial body stays behind in the sink.
    if (code == CURLE_OK) {
        out.body = std::move(sink.body);
        if (out.status >= 200 && out.status < 300) {
            out.outcome = HttpOutcome::Success;
            out.networkError = HttpNetworkError::None;
            return;
        }
        out.outcome = HttpOutcome::HttpError;
        out.networkError = HttpNetworkError::None;
        std::string reason = sink.reason.empty() ? std::string(standardReason(out.status)) : sink.reason;
        out.error = "HTTP " + std::to_string(out.status) + (reason.empty() ? "" : " " + reason);
        return;
    }
    out.outcome = HttpOutcome::NetworkError;
    out.networkError = classify(code);
    // curl does not fill the buffer for every failure, so an empty one falls back to the general
    // text of the code.
    std::string detail = errorBuffer && errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    // Both ways of hitting the cap get the same wording: with the default options, "Response body
    // too large (the body exceeds the 1048576-byte limit)".
    if (out.networkError == HttpNetworkError::BodyTooLarge) {
        detail = "the body exceeds the " + std::to_string(options.maxBodyBytes) + "-byte limit";
    }
    out.error = std::string(headline(out.networkError)) + " (" + detail + ")";
}

// A steady clock is not moved by changes to the system time, so the duration cannot turn negative.
double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// Answers without touching curl, so status and seconds stay 0. The message cuts the address to 200
// characters; url keeps it whole.
HttpResponse badUrl(const std::string& url) {
    HttpResponse r;
    r.url = url;
    r.outcome = HttpOutcome::NetworkError;
    r.networkError = HttpNetworkError::BadUrl;
    r.error = "Unsupported URL (only http and https addresses are fetched): " + url.substr(0, 200);
    return r;
}

} // namespace

std::string_view toString(HttpOutcome outcome) {
    switch (outcome) {
    case HttpOutcome::Success: return "Success";
    case HttpOutcome::HttpError: return "HttpError";
    case HttpOutcome::NetworkError: return "NetworkError";
    }
    return "?";
}

std::string_view toString(HttpNetworkError error) {
    switch (error) {
    case HttpNetworkError::None: return "None";
    case HttpNetworkError::Refused: return "Refused";
    case HttpNetworkError::Unresolved: return "Unresolved";
    case HttpNetworkError::Timeout: return "Timeout";
    case HttpNetworkError::Tls: return "Tls";
    case HttpNetworkError::TooManyRedirects: return "TooManyRedirects";
    case HttpNetworkError::BodyTooLarge: return "BodyTooLarge";
    case HttpNetworkError::Dropped: return "Dropped";
    case HttpNetworkError::BadUrl: return "BadUrl";
    case HttpNetworkError::Other: return "Other";
    }
    return "?";
}

// What one asynchronous request needs while curl works on it. It lives on the heap behind a
// unique_ptr, so moving it between lists leaves sink and errorBuffer at the addresses curl was
// given.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<HttpRequest> request;
    Completion onDone;
    HttpRequestOptions options;
    Sink sink;
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};
    SteadyClock::time_point started;

    ~Transfer() {
        // Runs before the members are destroyed, so the handle goes while its buffers still exist.
        // A handle in the multi handle must be removed from there first; a queued transfer has no
        // handle yet.
        if (easy) {
            curl_easy_cleanup(easy);
        }
    }
};

HttpClient::HttpClient() : HttpClient(Config{}) {}

HttpClient::HttpClient(Config config) : config_(std::move(config)) {
    globalInit();
    // With 0 or less, startQueued would take nothing from the queue and requests would wait
    // forever.
    config_.maxParallel = std::max(1, config_.maxParallel);
    // The library is built with a fixed bundle and does not read these itself.
    caFile_ = environment("SSL_CERT_FILE");
    // Both variables are read once, here; later changes to them do not reach this client.
    caDir_ = environment("SSL_CERT_DIR");
    std::error_code ec;
    if (!caFile_.empty() && !std::filesystem::is_regular_file(caFile_, ec)) {
        Log::warning("SSL_CERT_FILE names {}, which is not a file; secure connections will fail", caFile_);
    }
}

// Checks the file before changing anything, so a returned error leaves trusted_ as it was.
// Transfers already started keep their copy of the old bundle; later ones get the new one.
std::string HttpClient::trustAuthorities(const std::filesystem::path& pemFile) {
    bool ok = false;
    std::string added = readWhole(pemFile, ok);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pemFile, ec) || !ok) {
        return "cannot read the certificate authority file " + pemFile.string();
    }
    if (added.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
        return pemFile.string() + " holds no PEM certificate (\"-----BEGIN CERTIFICATE-----\")";
    }
    // The added authorities come on top of the usual ones, which only the library knows where to find.
    std::string usual = caFile_;
    // A short-lived handle is made just to ask for the library's default path, which is copied
    // before the cleanup.
    if (usual.empty()) {
        if (CURL* easy = curl_easy_init()) {
            char* builtIn = nullptr;
            if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &builtIn) == CURLE_OK && builtIn) {
                usual = builtIn;
            }
            curl_easy_cleanup(easy);
        }
    }
    std::string bundle;
    // Later calls build on earlier ones: adding file A and then B appends B to the bundle that
    // already holds A, without reading the usual file again.
    if (!trusted_.empty()) {
        bundle = trusted_;
    } else if (!usual.empty()) {
        bool read = false;
        bundle = readWhole(usual, read);
        if (!read) {
            bundle.clear();
        }
    }
    // Without a line break the END line of one certificate would run into the BEGIN line of the
    // next.
    if (!bundle.empty() && bundle.back() != '\n') {
        bundle += '\n';
    }
    trusted_ = bundle + added;
    Log::info("secure connections also trust the certificate authorities in {}", pemFile.string());
    return {};
}

// The order matters: handles leave the multi handle, clearing the lists then cleans them up, and
// the multi handle goes last. Callbacks of unfinished requests are not run.
HttpClient::~HttpClient() {
    auto* multi = static_cast<CURLM*>(multi_);
    for (auto& t : running_) {
        if (multi) {
            curl_multi_remove_handle(multi, t->easy);
        }
    }
    running_.clear();
    queued_.clear();
    if (multi) {
        curl_multi_cleanup(multi);
    }
}

HttpClient& HttpClient::install(Engine& engine) {
    return install(engine, Config{});
}

// A second call returns the client already there and ignores its config, so the polling system is
// added once. That system holds a reference, so the client has to outlive its last run.
HttpClient& HttpClient::install(Engine& engine, Config config) {
    if (HttpClient* existing = engine.service<HttpClient>()) {
        return *existing;
    }
    HttpClient& client = engine.setService(std::make_unique<HttpClient>(std::move(config)));
    engine.addSystem(SystemPhase::FrameStart, SystemRank::Http, "http", [&client] { client.poll(); });
    return client;
}

HttpClient* HttpClient::current() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->service<HttpClient>() : nullptr;
}

HttpResponse HttpClient::get(const std::string& url) {
    return get(url, config_.defaults);
}

// Uses its own handle, outside the queue and the multi handle, so maxParallel does not apply and
// pending does not count it.
HttpResponse HttpClient::get(const std::string& url, const HttpRequestOptions& requested) {
    if (!isHttpUrl(url)) {
        return badUrl(url);
    }
    const HttpRequestOptions options = sane(requested, config_.defaults);
    CURL* easy = curl_easy_init();
    HttpResponse response;
    response.url = url;
    if (!easy) {
        response.error = "Network error (curl could not start a transfer)";
        response.networkError = HttpNetworkError::Other;
        return response;
    }
    Sink sink;
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};
    configure(easy, url, options, sink, errorBuffer.data(), Trust{caFile_, caDir_, trusted_});
    const auto started = SteadyClock::now();
    const CURLcode code = curl_easy_perform(easy);
    response.seconds = secondsSince(started);
    conclude(easy, code, sink, errorBuffer.data(), options, response);
    curl_easy_cleanup(easy);
    return response;
}

std::shared_ptr<HttpRequest> HttpClient::getAsync(const std::string& url, Completion onDone) {
    return getAsync(url, config_.defaults, std::move(onDone));
}

// Just queues the request; poll checks the address and starts the transfer when a slot is free.
// Even a bad URL is therefore reported from poll, so the caller holds the returned pointer before
// onDone can run.
std::shared_ptr<HttpRequest> HttpClient::getAsync(const std::string& url, const HttpRequestOptions& options,
                                                  Completion onDone) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::make_shared<HttpRequest>();
    transfer->request->response_.url = url;
    transfer->onDone = std::move(onDone);
    transfer->options = sane(options, config_.defaults);
    std::shared_ptr<HttpRequest> request = transfer->request;
    queued_.push_back(std::move(transfer));
    return request;
}

void HttpClient::cancel(const std::shared_ptr<HttpRequest>& request) {
    if (!request || request->done_) {
        return;
    }
    auto* multi = static_cast<CURLM*>(multi_);
    // A running transfer must leave the multi handle before erase destroys it and cleans up its
    // own handle. Erasing also destroys onDone, which is why the callback cannot run later.
    auto drop = [&](std::vector<std::unique_ptr<Transfer>>& list, bool attached) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->request == request) {
                if (attached && multi) {
                    curl_multi_remove_handle(multi, (*it)->easy);
                }
                list.erase(it);
                return true;
            }
        }
        return false;
    };
    if (drop(running_, true) || drop(queued_, false)) {
        request->cancelled_ = true;
        request->done_ = true;
        request->response_.outcome = HttpOutcome::NetworkError;
        request->response_.networkError = HttpNetworkError::Other;
        request->response_.error = "Cancelled";
    }
}

std::size_t HttpClient::pending() const {
    return running_.size() + queued_.size();
}

void HttpClient::startQueued() {
    // Made on first use, so a client without asynchronous requests has no multi handle.
    if (!multi_) {
        multi_ = curl_multi_init();
    }
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Transfer>> failedAtOnce;
    // Requests that fail at once never enter running_ and use no slot: with 7 of 8 running, a bad
    // URL at the front still lets the next good one start.
    while (!queued_.empty() && static_cast<int>(running_.size()) < config_.maxParallel) {
        std::unique_ptr<Transfer> t = std::move(queued_.front());
        queued_.erase(queued_.begin());
        const std::string& url = t->request->response_.url;
        // Timing starts here, so seconds leaves out the wait in the queue.
        t->started = SteadyClock::now();
        if (!isHttpUrl(url)) {
            // badUrl copies the address into its result before the assignment replaces the string
            // that url refers to.
            t->request->response_ = badUrl(url);
            failedAtOnce.push_back(std::move(t));
            continue;
        }
        t->easy = curl_easy_init();
        if (!t->easy) {
            t->request->response_.error = "Network error (curl could not start a transfer)";
            t->request->response_.networkError = HttpNetworkError::Other;
            failedAtOnce.push_back(std::move(t));
            continue;
        }
        configure(t->easy, url, t->options, t->sink, t->errorBuffer.data(), Trust{caFile_, caDir_, trusted_});
        curl_easy_setopt(t->easy, CURLOPT_PRIVATE, t.get());
        curl_multi_add_handle(multi, t->easy);
        running_.push_back(std::move(t));
    }
    // Callbacks wait until the loop has ended, since one may call getAsync or cancel and change
    // queued_. Setting done_ first lets the request read as done inside its callback.
    for (auto& t : failedAtOnce) {
        t->request->done_ = true;
        if (t->onDone) {
            t->onDone(t->request->response_);
        }
    }
}

void HttpClient::poll() {
    if (running_.empty() && queued_.empty()) {
        return;
    }
    startQueued();
    auto* multi = static_cast<CURLM*>(multi_);
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);

    std::vector<std::unique_ptr<Transfer>> finished;
    int queuedMessages = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queuedMessages)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // Both values are copied now because curl may invalidate the message once the handle is
        // removed below.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        auto it = std::find_if(running_.begin(), running_.end(),
                               [easy](const std::unique_ptr<Transfer>& t) { return t->easy == easy; });
        if (it == running_.end()) {
            continue;
        }
        // Ownership passes to t and then to finished, which keeps the response alive through its
        // callback.
        std::unique_ptr<Transfer> t = std::move(*it);
        running_.erase(it);
        curl_multi_remove_handle(multi, easy);
        HttpResponse& response = t->request->response_;
        response.seconds = secondsSince(t->started);
        conclude(easy, code, t->sink, t->errorBuffer.data(), t->options, response);
        finished.push_back(std::move(t));
    }
    // Callbacks run last: they may start or cancel other requests.
    for (auto& t : finished) {
        t->request->done_ = true;
        if (t->onDone) {
            t->onDone(t->request->response_);
        }
    }
    // Finished transfers have freed slots and callbacks may have asked for more, so the queue is
    // served again now instead of a frame later.
    if (!queued_.empty()) {
        startQueued();
    }
}

// A null request counts as done, so a sequence cannot wait on it forever. The lambda owns a share,
// which keeps the request alive after the client drops its own.
detail::WaitAwaiter waitFor(std::shared_ptr<HttpRequest> request) {
    return waitUntil([request = std::move(request)] { return !request || request->done(); });
}

} // namespace engine
