#pragma once
// Where the SDK's configuration documents come from: each configuration domain (by its name, such as
// "TARVIX_DOT_COM") maps to a base URL, from the "configServers" section of settings.json:
//
//   "configServers": {
//     "domains": { "TARVIX_DOT_COM": "https://config.tarvix.invalid/", ... },
//     "timeoutSeconds": 10,
//     "maxDocumentBytes": 1048576,
//     "caFile": "/etc/studio/staging-ca.pem"
//   }
//
// `caFile` (optional) names PEM certificate authorities trusted beside the system's, for a studio's
// servers with a private authority; relative to the settings file's folder. Peers are always verified.
//
// The shipped names sit under the reserved .invalid domain and never resolve, so an unconfigured game
// falls back to its built-in documents at once. `--config-server URL` points every domain at one
// server (override). Base URLs are absolute http or https URLs and always end in "/".

#include "engine/core/Serialization.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

class ConfigServers {
public:
    // The domains the SDK knows, in their numeric order (1..4); "NONE" is not a domain.
    static constexpr std::string_view DomainNames[] = {"TARVIX_DOT_COM", "PLENZO_DOT_COM", "HALVEK_DOT_COM",
                                                       "ZINTRA_DOT_COM"};

    ConfigServers();
    // Reads the section strictly; throws LoadError naming the file and the key for unknown keys, unknown
    // domains, or base URLs that are not absolute http(s) URLs ending in "/".
    static ConfigServers fromJson(const Json& section, const std::string& file);
    // From the engine's Settings section (defaults when Settings is not installed), with the optional
    // override, as the engine's service. Throws LoadError as above, and for a bad override.
    static ConfigServers& install(Engine& engine, std::optional<std::string> overrideUrl = {});
    static ConfigServers* current();

    // The base URL for a domain name; empty for "NONE" and for names that are not domains.
    std::string baseUrl(std::string_view domain) const;
    // Every domain now answers with `url` (a trailing "/" is added when missing). Returns the error
    // text when the URL is not an absolute http(s) URL; empty on success.
    std::string setOverride(std::string_view url);
    void clearOverride() { override_.reset(); }
    const std::optional<std::string>& overrideUrl() const { return override_; }
    void setBaseUrl(std::string_view domain, std::string url);

    // The blocking fetch's timeout (10 s unless the settings say otherwise; tests shorten it).
    double timeoutSeconds() const { return timeoutSeconds_; }
    void setTimeoutSeconds(double seconds) { timeoutSeconds_ = seconds; }
    std::size_t maxDocumentBytes() const { return maxDocumentBytes_; }
    // The extra certificate authorities' file; empty when the settings name none.
    const std::string& caFile() const { return caFile_; }
    void setMaxDocumentBytes(std::size_t bytes) { maxDocumentBytes_ = bytes; }

    // An absolute http:// or https:// URL with a host and no spaces or control characters; the reason
    // when not (empty when fine).
    static std::string checkBaseUrl(std::string_view url);
    // `url` with a trailing "/" added when missing.
    static std::string withTrailingSlash(std::string_view url);

private:
    std::map<std::string, std::string, std::less<>> bases_;
    std::optional<std::string> override_;
    double timeoutSeconds_ = 10.0;
    std::size_t maxDocumentBytes_ = 1u << 20;
    std::string caFile_;
};

} // namespace engine
