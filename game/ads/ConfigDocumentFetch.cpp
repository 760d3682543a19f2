/*
 * Obtains a JSON configuration document for a manager component, either from a configuration
 * server or from a text resource. fetchConfigDocument builds the address from the selected domain,
 * a folder and the package identifier, decides whether a request is worth sending, and sends it
 * through the getter its caller supplies. Document text is passed through hideSecrets before it is
 * logged. readBuiltInConfigDocument returns the resource text and leaves parsing to its caller.
 */
#include "game/ads/ConfigDocumentFetch.h"

#include "game/ads/TarvixAllPluginsDonotDestroy.h"
#include "game/ads/TarvixLogsManager.h"
#include "game/ads/TarvixUtils.h"

#include "engine/core/Component.h"
#include "engine/data/Resources.h"
#include "engine/data/Settings.h"
#include "engine/platform/ConfigServers.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace game {

// The 10 seconds apply only while no ConfigServers object is current; otherwise its timeout and
// size limit are used. Without a current HttpClient, a temporary one serves this single request.
engine::HttpResponse getConfigDocument(const std::string& url) {
    engine::HttpRequestOptions options;
    options.timeoutSeconds = 10;
    if (const engine::ConfigServers* servers = engine::ConfigServers::current()) {
        options.timeoutSeconds = servers->timeoutSeconds();
        options.maxBodyBytes = servers->maxDocumentBytes();
    }
    if (engine::HttpClient* client = engine::HttpClient::current()) {
        return client->get(url, options);
    }
    engine::HttpClient client;
    return client.get(url, options);
}

// Works on the raw text instead of parsing it, so bodies that are not valid JSON are masked too.
// In "FlurryID":"abc" the member takes positions 0 to 9, the colon is at 10 and the opening quote
// at 11; end moves from 12 to the closing quote at 15, and the three characters between are
// replaced.
std::string hideSecrets(std::string text) {
    // The analytics services' keys; the ads document carries only public unit identifiers.
    static constexpr std::string_view secretMembers[] = {"\"FlurryID\"", "\"OneSignalID\""};
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    for (std::string_view member : secretMembers) {
        for (std::size_t at = text.find(member); at != std::string::npos; at = text.find(member, at + 1)) {
            std::size_t i = at + member.size();
            while (i < text.size() && isSpace(text[i])) {
                ++i;
            }
            // Without a colon the match is not a member name, for example when the same word
            // appears as a value, so the search moves on.
            if (i >= text.size() || text[i] != ':') {
                continue;
            }
            ++i;
            while (i < text.size() && isSpace(text[i])) {
                ++i;
            }
            if (i >= text.size() || text[i] != '"') {
                continue;
            }
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != '"') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the value early. At the end of the text this can step one past it, which the
                // clamp below corrects.
                end += text[end] == '\\' ? 2 : 1;
            }
            // An unterminated value (a truncated body) is hidden to the end.
            end = std::min(end, text.size());
            if (end > i + 1) {
                text.replace(i + 1, end - i - 1, HiddenValue);
            }
        }
    }
    return text;
}

// Keeps a logged body on one line: byte 0x1b, for example, becomes the four characters \x1b. The
// unsigned cast matters because bytes from 0x80 up, as in UTF-8 text, could otherwise be negative
// and count as control bytes.
std::string escapeControlBytes(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

// Reduces the address to its bare host name before comparing. Ads.Invalid.:8080 loses its port,
// then the trailing dot, and is lowercased to ads.invalid, which matches; a name like myinvalid
// does not, because the dot is part of the suffix. Text without "://" is never a placeholder.
bool isPlaceholderAddress(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) {
        return false;
    }
    std::string_view host = url.substr(scheme + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    // A host ending in ']' is a bracketed IPv6 address without a port, so its last colon belongs
    // to the address and must stay.
    host = host.substr(0, host.rfind(':') == std::string_view::npos || host.ends_with(']') ? host.size()
                                                                                          : host.rfind(':'));
    if (host.ends_with(".")) {
        host.remove_suffix(1);
    }
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "invalid" || lower.ends_with(".invalid");
}

// Returns a document only when a reply arrived and parsed. The fallback runs for a refused
// identifier, a placeholder address and a failed request, but not when no domain is selected or
// the reply is malformed. Callers therefore cannot tell from an empty result whether the fallback
// has run.
std::optional<engine::JsonDocument>
fetchConfigDocument(const ConfigDocumentSource& source, ConfigDocumentUrls urls,
                    const engine::Component& manager,
                    const std::function<engine::HttpResponse(const std::string&)>& get,
                    const std::function<void()>& fallback) {
    const auto logError = [&](std::string_view text) {
        TarvixLogsManager::DebugLogError(source.logName, text);
    };
    urls.baseURL = TarvixUtils::GetDomainStringFromEnum(TarvixAllPluginsDonotDestroy::domain());
    if (urls.baseURL.empty()) {
        logError(source.noDomainText);
        return std::nullopt;
    }
    urls.baseURL += source.folder;
    const std::string package = TarvixUtils::packageIdentifier();
    urls.packagesURL = package + ".json";
    // The identifier becomes part of a URL path: anything but a plain application identifier could
    // change what is requested, so it is refused and the built-in document applies.
    if (!engine::Settings::isApplicationIdentifier(package)) {
        logError("Package Name: \"" + package + "\" is not a valid application identifier");
        fallback();
        return std::nullopt;
    }
    urls.requestUrl = urls.baseURL + urls.packagesURL + TarvixUtils::randomQuery();

    // The shipped addresses are placeholders under the reserved .invalid name: no server is set up, which
    // is a normal way to play, not a fault. Asking the resolver would only cost start-up time.
    if (isPlaceholderAddress(urls.baseURL)) {
        TarvixLogsManager::DebugLog(source.logName,
                                    "no configuration server is set (" + urls.baseURL +
                                        " is a placeholder); the built-in document applies. --config-server "
                                        "URL or configServers in settings.json names one");
        fallback();
        return std::nullopt;
    }
    const engine::HttpResponse response = get(urls.requestUrl);
    if (!response.ok()) {
        TarvixLogsManager::DebugLogError(manager.gameObject(), response.error);
        // The request error is logged for any failure; this second message is added only when the
        // failure is an HTTP error.
        if (response.isHttpError()) {
            logError("Package Name: " + urls.packagesURL + " not Found On Server");
        }
        fallback();
        return std::nullopt;
    }
    // Masking has to come before escaping: hideSecrets skips real line breaks and tabs around the
    // colon, and once these were written as \n or \t it would no longer recognise the member.
    TarvixLogsManager::DebugLog(source.logName, std::string(source.bodyLabel) +
                                                     escapeControlBytes(hideSecrets(response.body)));
    std::optional<engine::JsonDocument> document = engine::JsonDocument::parse(response.body);
    if (!document) {
        logError("Error in json response format");
    }
    return document;
}

// Only the logged copy is masked; the caller receives the text unchanged. missingIsError chooses
// how a missing resource is logged, and the result is empty either way.
std::optional<std::string> readBuiltInConfigDocument(const engine::Component& owner, const std::string& name,
                                                     std::string_view missingText, bool missingIsError) {
    const engine::AssetRef<engine::TextAsset> text = engine::Resources::loadText(name);
    if (!text) {
        if (missingIsError) {
            TarvixLogsManager::DebugLogError(owner, missingText);
        } else {
            TarvixLogsManager::DebugLog(owner, missingText);
        }
        return std::nullopt;
    }
    TarvixLogsManager::DebugLog(owner, "jsonString: " + hideSecrets(text->text()));
    return text->text();
}

} // namespace game
