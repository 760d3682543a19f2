/*
 * Holds the base URL of each configuration domain together with the fetch limits. The object
 * starts from built-in defaults, fromJson lays the settings section over them, and install adds an
 * optional override before publishing the result as an engine service. Lookups through baseUrl
 * prefer the override to the per-domain map. Settings must be installed before this service for
 * their values to count.
 */
#include "engine/platform/ConfigServers.h"

#include "engine/core/Engine.h"
#include "engine/data/Settings.h"
#include "engine/platform/HttpClient.h"

#include <cmath>
#include <filesystem>

namespace engine {

namespace {

// Reserved names that never resolve: an unconfigured game never talks to anybody's server.
constexpr std::string_view defaultBases[] = {
    "https://config.tarvix.invalid/",
    "https://config.plenzo.invalid/",
    "https://config.halvek.invalid/",
    "https://config.zintra.invalid/",
};

bool isDomain(std::string_view name) {
    for (std::string_view d : ConfigServers::DomainNames) {
        if (d == name) {
            return true;
        }
    }
    return false;
}

// Folds ASCII letters only, independent of locale. A url shorter than n is fine, because substr
// stops at its end.
std::string lowerPrefix(std::string_view url, std::size_t n) {
    std::string out(url.substr(0, n));
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// `where` is empty for the section itself or starts with a dot, giving "configServers.caFile: ..."
// after the file name.
[[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& what) {
    throw LoadError(file + ": configServers" + where + ": " + what);
}

} // namespace

ConfigServers::ConfigServers() {
    // Names and default URLs are paired by index, so both arrays need the same length and order.
    for (std::size_t i = 0; i < std::size(DomainNames); ++i) {
        bases_[std::string(DomainNames[i])] = std::string(defaultBases[i]);
    }
}

std::string ConfigServers::checkBaseUrl(std::string_view url) {
    std::size_t schemeEnd = 0;
    if (lowerPrefix(url, 7) == "http://") {
        schemeEnd = 7;
    } else if (lowerPrefix(url, 8) == "https://") {
        schemeEnd = 8;
    } else {
        return "expected an absolute http:// or https:// URL";
    }
    for (const char c : url) {
        // Through unsigned char, bytes from 0x80 up do not turn negative and count as control
        // characters; they pass this check.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}') {
            return "the URL holds a space, a control character or a character URLs do not allow";
        }
    }
    if (url.find_first_of("?#") != std::string_view::npos) {
        return "a base URL has no query or fragment (documents are addressed below it)";
    }
    const std::string_view rest = url.substr(schemeEnd);
    const std::string_view host = rest.substr(0, rest.find('/'));
    if (host.empty() || host.front() == ':' || host.find('@') != std::string_view::npos) {
        return "the URL names no host (or carries credentials)";
    }
    return {};
}

std::string ConfigServers::withTrailingSlash(std::string_view url) {
    std::string out(url);
    if (out.empty() || out.back() != '/') {
        out += '/';
    }
    return out;
}

ConfigServers ConfigServers::fromJson(const Json& section, const std::string& file) {
    // Starts from the defaults, so keys left out of the section, and domains it does not list,
    // keep their built-in values.
    ConfigServers servers;
    if (section.is_null()) {
        return servers;
    }
    if (!section.is_object()) {
        fail(file, "", "must be an object");
    }
    for (auto it = section.begin(); it != section.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        if (key == "domains") {
            if (!value.is_object()) {
                fail(file, ".domains", "must be an object of domain name to base URL");
            }
            for (auto d = value.begin(); d != value.end(); ++d) {
                const std::string where = ".domains." + d.key();
                if (!isDomain(d.key())) {
                    fail(file, where,
                         "unknown domain (TARVIX_DOT_COM, PLENZO_DOT_COM, HALVEK_DOT_COM, ZINTRA_DOT_COM)");
                }
                if (!d.value().is_string()) {
                    fail(file, where, "expected a base URL string");
                }
                const std::string url = d.value().get<std::string>();
                if (std::string why = checkBaseUrl(url); !why.empty()) {
                    fail(file, where, why + ", got \"" + url.substr(0, 200) + "\"");
                }
                // back() is valid here because checkBaseUrl has already refused an empty string.
                // Settings must spell out the slash, whereas setOverride and setBaseUrl add it.
                if (url.back() != '/') {
                    fail(file, where, "a base URL ends in \"/\", got \"" + url.substr(0, 200) + "\"");
                }
                servers.bases_[d.key()] = url;
            }
        } else if (key == "timeoutSeconds") {
            // 0 is refused and 600 is still accepted.
            if (!value.is_number() || !(value.get<double>() > 0) || value.get<double>() > 600) {
                fail(file, ".timeoutSeconds", "expected a number of seconds above 0 and at most 600");
            }
            servers.timeoutSeconds_ = value.get<double>();
        } else if (key == "maxDocumentBytes") {
            // Only unsigned integers pass, so -1 and 1.0 are both refused. The upper limit, 64 <<
            // 20, is the 67108864 in the message.
            if (!value.is_number_unsigned() || value.get<unsigned long long>() < 1 ||
                value.get<unsigned long long>() > (64ull << 20)) {
                fail(file, ".maxDocumentBytes", "expected a whole number of bytes, 1 to 67108864");
            }
            servers.maxDocumentBytes_ = static_cast<std::size_t>(value.get<unsigned long long>());
        } else if (key == "caFile") {
            if (!value.is_string() || value.get<std::string>().empty()) {
                fail(file, ".caFile", "expected the path of a PEM file of certificate authorities");
            }
            std::filesystem::path ca = value.get<std::string>();
            // Relative paths are resolved against the settings file, not the working directory:
            // "ca.pem" in "conf/settings.json" becomes "conf/ca.pem".
            if (ca.is_relative()) {
                ca = std::filesystem::path(file).parent_path() / ca;
            }
            servers.caFile_ = ca.string();
        } else {
            fail(file, "." + key, "unknown key (domains, timeoutSeconds, maxDocumentBytes, caFile)");
        }
    }
    return servers;
}

ConfigServers& ConfigServers::install(Engine& engine, std::optional<std::string> overrideUrl) {
    // Once installed, the service is returned unchanged and overrideUrl is not looked at.
    if (ConfigServers* existing = engine.service<ConfigServers>()) {
        return *existing;
    }
    ConfigServers servers;
    if (const auto* settings = engine.service<Settings>()) {
        servers = fromJson(settings->section("configServers"), settings->file());
    }
    // Must follow fromJson, whose result replaces the whole object and would discard an earlier
    // override.
    if (overrideUrl) {
        if (std::string why = servers.setOverride(*overrideUrl); !why.empty()) {
            throw LoadError("--config-server: " + why + ", got \"" + overrideUrl->substr(0, 200) + "\"");
        }
    }
    if (!servers.caFile_.empty()) {
        // The authorities are handed over only if an HttpClient is already installed; otherwise
        // the path just stays available from caFile().
        if (auto* http = engine.service<HttpClient>()) {
            if (std::string why = http->trustAuthorities(servers.caFile_); !why.empty()) {
                const auto* settings = engine.service<Settings>();
                fail(settings ? settings->file() : std::string("settings"), ".caFile", why);
            }
        }
    }
    // Published last, so a LoadError above leaves the engine without a partly configured service.
    return engine.setService(std::make_unique<ConfigServers>(std::move(servers)));
}

ConfigServers* ConfigServers::current() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->service<ConfigServers>() : nullptr;
}

std::string ConfigServers::baseUrl(std::string_view domain) const {
    // Checked before the override, so "NONE" and unknown names stay empty even when every domain
    // is redirected.
    if (!isDomain(domain)) {
        return {};
    }
    if (override_) {
        return *override_;
    }
    // The map's std::less<> comparator lets it be searched with a string_view without building a
    // string.
    const auto it = bases_.find(domain);
    return it == bases_.end() ? std::string{} : it->second;
}

std::string ConfigServers::setOverride(std::string_view url) {
    if (std::string why = checkBaseUrl(url); !why.empty()) {
        return why;
    }
    // Reached only with a valid URL; a refused one leaves the previous override in place.
    override_ = withTrailingSlash(url);
    return {};
}

void ConfigServers::setBaseUrl(std::string_view domain, std::string url) {
    // Unknown names are ignored, which keeps the map's keys within DomainNames. An active override
    // still hides the new value.
    if (isDomain(domain)) {
        bases_[std::string(domain)] = withTrailingSlash(url);
    }
}

} // namespace engine
