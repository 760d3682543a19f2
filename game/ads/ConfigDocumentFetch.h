#pragma once
// The fetch both configuration documents (ads, analytics) share: a blocking GET of
// domain + folder + package + ".json?random=N", and the built-in document when the server cannot be
// reached, does not know the application or the identifier could change what is requested. Each
// document passes its own texts; the lines logged are the same as when each fetched on its own.
#include "engine/platform/HttpClient.h"
#include "engine/platform/JsonReader.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Component;
}

namespace game {

// What differs between the documents.
struct ConfigDocumentSource {
    std::string_view logName;      // the controller's name in its log lines
    std::string_view folder;       // below the domain, ending in '/'
    std::string_view noDomainText; // logged when no domain is chosen
    std::string_view bodyLabel;    // logged in front of the body received
};

// The controller's record of the last fetch.
struct ConfigDocumentUrls {
    std::string& baseURL;     // domain + folder
    std::string& packagesURL; // package + ".json"
    std::string& requestUrl;  // the full request, with the cache-busting query
};

// Logged documents show the analytics services' keys as this text, never their values.
inline constexpr std::string_view HiddenValue = "(hidden)";
// `text` with the value of every key member ("FlurryID", "OneSignalID") replaced by HiddenValue;
// everything else, malformed or truncated text included, is left as it is.
std::string hideSecrets(std::string text);
// `text` with every control byte written out (\n, \r, \t, else \xHH), so a fetched body can neither
// break a log line nor forge one.
std::string escapeControlBytes(std::string_view text);

// Whether the URL's host is under the reserved .invalid name (RFC 6761), which never resolves: the
// shipped placeholder addresses. Such a document is not asked for; the built-in one applies at once.
bool isPlaceholderAddress(std::string_view url);

// A blocking GET bounded by the configured fetch timeout (10 s without servers) and document size,
// through the installed client when there is one.
engine::HttpResponse getConfigDocument(const std::string& url);

// Fetches and parses the document with `get`. No domain: logs and gives nothing. A placeholder address:
// logs it as information, runs `fallback`, gives nothing. An unusable package
// identifier, an HTTP error or a network error: logs, runs `fallback`, gives nothing. A body that is
// not JSON: logs and gives nothing (the configuration stays as it was).
std::optional<engine::JsonDocument>
fetchConfigDocument(const ConfigDocumentSource& source, ConfigDocumentUrls urls,
                    const engine::Component& manager,
                    const std::function<engine::HttpResponse(const std::string&)>& get,
                    const std::function<void()>& fallback);

// The built-in document's text, logged as `owner` ("jsonString: " + text). Missing: logs
// `missingText` (as an error when `missingIsError`) and gives nothing.
std::optional<std::string> readBuiltInConfigDocument(const engine::Component& owner, const std::string& name,
                                                     std::string_view missingText, bool missingIsError);

} // namespace game
