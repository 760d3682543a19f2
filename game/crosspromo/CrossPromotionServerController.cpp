/*
 * Asks the server which apps to promote and turns the answer into lists of sprites with store
 * links. Enabling the component builds the base URL and starts a chain of sequences: the group and
 * enable answers are fetched and judged, then the groups document is read, then three picture
 * sequences run side by side, one per kind. Each of these collects its own list and raises its own
 * event at the end, so displays must have subscribed by then to receive it. A failure before the
 * picture stage ends the chain, while a failed picture costs only its own entry.
 */
#include "game/crosspromo/CrossPromotionServerController.h"
#include "game/crosspromo/CrossPromoInstance.h"

#include "game/ads/TarvixAllPluginsDonotDestroy.h"
#include "game/ads/TarvixLogsManager.h"
#include "game/ads/TarvixUtils.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/core/StaticState.h"
#include "engine/data/Settings.h"
#include "engine/platform/ConfigServers.h"
#include "engine/platform/JsonReader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

#include <span>
#include <stdexcept>

namespace game {

namespace {

using Controller = CrossPromotionServerController;

// Repeats the header's initial values, because the kinds are mutable statics that may have been
// changed; edit both places together. The shifts give bytes: 512u << 10 is 524288 and 4u << 20 is
// 4194304. The last number is a pixel count: 2048 * 512 is 1048576.
void restoreKinds() {
    Controller::IconKind = {"icons", "icon Loading start For Package .... ",
                            "Load Cross Promo Icon Error: ", 512u << 10, 512 * 512};
    Controller::InterstitialKind = {"interstitials", "interstitial Loading start For Package .... ",
                                    "LoadInterstitials: ", 4u << 20, 2048 * 2048};
    Controller::BannerKind = {"banners", "Banner Loading start For Package .... ",
                              "Load Cross Promo Banner Error: ", 2u << 20, 2048 * 512};
}

const engine::StaticState::Registration registration{"CrossPromotionServerController", [] {
                                                         Controller::Instance.reset();
                                                         Controller::_onInterstitialLoaded.clear();
                                                         Controller::_onCrossPromoIconLoaded.clear();
                                                         Controller::_onCrossPromoBannerLoaded.clear();
                                                         restoreKinds();
                                                     }};

// Falls back to 10 seconds when no ConfigServers is current.
double fetchTimeout() {
    const engine::ConfigServers* servers = engine::ConfigServers::current();
    return servers ? servers->timeoutSeconds() : 10.0;
}

// The fallback, 1 << 20, is 1048576 bytes.
std::size_t documentLimit() {
    const engine::ConfigServers* servers = engine::ConfigServers::current();
    return servers ? servers->maxDocumentBytes() : std::size_t(1) << 20;
}

} // namespace

std::string CrossPromotionServerController::defaultStoreBaseURL() {
    std::string store = "market://";
    if (engine::Engine* e = engine::Engine::currentOrNull()) {
        if (const auto* settings = e->service<engine::Settings>()) {
            store = settings->application().storeAddress;
        }
    }
    return store + "details?id=";
}

bool CrossPromotionServerController::isUsablePackage(std::string_view element) {
    return engine::Settings::isApplicationIdentifier(element);
}

std::vector<std::string> CrossPromotionServerController::groupPackages(std::string_view documentText,
                                                                       std::string_view groupName) {
    const auto document = engine::JsonDocument::parse(documentText);
    if (!document) {
        return {};
    }
    return document->root()[groupName].strings();
}

CrossPromotionServerController::AnswerVerdict
CrossPromotionServerController::judgeAnswers(std::string_view groupAnswer, std::string_view enableAnswer) {
    // The group is judged first, so a bad group answer is reported as a mismatch even when the
    // enable answer is "1". The search is case-sensitive and matches anywhere: "Group3" passes,
    // "group3" does not.
    if (groupAnswer.find("Group") == std::string_view::npos) {
        return AnswerVerdict::PackageMismatch;
    }
    // The whole body is compared, so "1" followed by a line break counts as disabled.
    return enableAnswer == "1" ? AnswerVerdict::Go : AnswerVerdict::Disabled;
}

void CrossPromotionServerController::awake() {
    if (!claimCrossPromoInstance(Instance, *this)) {
        // Remembered so that onEnable() on a copy sends no requests.
        copy_ = true;
        return;
    }
    // An address from scene data takes precedence over the settings' one.
    if (googleStoreBaseURL.empty()) {
        googleStoreBaseURL = defaultStoreBaseURL();
    }
    storeBaseURL = googleStoreBaseURL;
    platform = "Android";
}

void CrossPromotionServerController::onDestroy() {
    releaseCrossPromoInstance(Instance, *this);
}

void CrossPromotionServerController::onEnable() {
    if (copy_) {
        return;
    }
    // Assigned afresh on each enable, so the append below does not pile up when the object is
    // disabled and enabled again.
    baseURL = TarvixUtils::GetDomainStringFromEnum(TarvixAllPluginsDonotDestroy::domain());
    if (baseURL.empty()) {
        logError("Dear Developer Select Domain Name For Cross Promotion");
        return;
    }
    baseURL += crossPromoURL;
    GetApps();
}

void CrossPromotionServerController::GetApps() {
    // A missing client is reported through the same catch as an exception from starting the
    // sequence, so neither reaches the caller.
    try {
        if (!engine::HttpClient::current()) {
            throw std::runtime_error("cross-promotion: no HTTP client is installed");
        }
        startSequence(groupSequence());
    } catch (const std::exception& e) {
        engine::Log::error("{}", e.what());
    }
}

std::shared_ptr<engine::HttpRequest> CrossPromotionServerController::request(const std::string& url,
                                                                             std::size_t maxBytes) {
    engine::HttpClient* client = engine::HttpClient::current();
    // Callers test for this null before waiting on the request.
    if (!client) {
        return nullptr;
    }
    engine::HttpRequestOptions options;
    options.timeoutSeconds = fetchTimeout();
    options.maxBodyBytes = maxBytes;
    return client->getAsync(url, options);
}

void CrossPromotionServerController::logInfo(std::string_view text) const {
    TarvixLogsManager::DebugLog(*this, text);
}

void CrossPromotionServerController::logError(std::string_view text) const {
    TarvixLogsManager::DebugLogError(*this, text);
}

engine::Sequence CrossPromotionServerController::groupSequence() {
    const std::string package = TarvixUtils::packageIdentifier();
    // One after the other, as the server expects.
    const auto groupRequest = request(baseURL + controllerName + package, MaxAnswerBytes);
    if (!groupRequest) {
        co_return;
    }
    // The shared pointer lives in the sequence's frame, so the request and the response read from
    // it later stay valid across the waits.
    co_await engine::waitFor(groupRequest);
    const auto enableRequest = request(baseURL + controllerName2 + package, MaxAnswerBytes);
    if (!enableRequest) {
        co_return;
    }
    co_await engine::waitFor(enableRequest);

    const engine::HttpResponse& groupAnswer = groupRequest->response();
    if (!groupAnswer.ok()) {
        logError(groupAnswer.error);
        co_return;
    }
    const engine::HttpResponse& enableAnswer = enableRequest->response();
    // The body is kept unchanged, and groupsDocumentSequence() uses it as the exact member name to
    // look up.
    group = groupAnswer.body;
    // An answer that did not arrive is not "1".
    IsEnabled = enableAnswer.ok() ? enableAnswer.body : std::string();
    switch (judgeAnswers(group, IsEnabled)) {
    case AnswerVerdict::PackageMismatch:
        logError("Package name missmatch");
        co_return;
    case AnswerVerdict::Disabled:
        logInfo("Cross Promotion Is Disabled From Server Side");
        co_return;
    case AnswerVerdict::Go:
        break;
    }
    startSequence(groupsDocumentSequence());
}

engine::Sequence CrossPromotionServerController::groupsDocumentSequence() {
    const auto documentRequest = request(baseURL + packagesURL + TarvixUtils::randomQuery(), documentLimit());
    if (!documentRequest) {
        co_return;
    }
    co_await engine::waitFor(documentRequest);
    const engine::HttpResponse& answer = documentRequest->response();
    if (!answer.ok()) {
        // Straight to the engine log, whatever the SDK diagnostics say.
        engine::Log::error("{}", answer.error);
        co_return;
    }
    std::vector<std::string> packages = groupPackages(answer.body, group);
    // If a group lists 40 apps, the log reports 40 and the first 32 are kept, which bounds the
    // picture requests at 96.
    if (packages.size() > MaxApps) {
        logError("the group lists " + std::to_string(packages.size()) + " apps; the first " +
                 std::to_string(MaxApps) + " are used");
        packages.resize(MaxApps);
    }
    // The kinds and events are static, so their addresses stay valid while the sequences run; the
    // strings and the package list are passed by value, giving each sequence its own.
    startSequence(pictureSequence(&IconKind, iconsURL, iconsExtention, &_onCrossPromoIconLoaded, packages));
    startSequence(pictureSequence(&InterstitialKind, InterStitialURL, InterStitialExtention,
                                  &_onInterstitialLoaded, packages));
    startSequence(
        pictureSequence(&BannerKind, BannerURL, BannerExtention, &_onCrossPromoBannerLoaded, packages));
}

engine::Sequence CrossPromotionServerController::pictureSequence(const PictureKind* kind, std::string path,
                                                                 std::string extension,
                                                                 OnInterstitialLoaded* event,
                                                                 std::vector<std::string> packages) {
    std::vector<AppDetails> apps;
    const std::string self = TarvixUtils::packageIdentifier();
    // One picture at a time, in the group's order; each waits at most the fetch timeout, so a slow
    // picture delays only the later ones of its own kind.
    for (const std::string& element : packages) {
        // The group may list this application too, and it does not promote itself.
        if (element == self) {
            continue;
        }
        // Must precede the request, since the element becomes part of a URL path and a store link.
        // The log line quotes at most 100 characters of it.
        if (!isUsablePackage(element)) {
            logError(std::string(kind->errorLine) + "\"" + element.substr(0, 100) +
                     "\" is not a package name; skipped");
            continue;
        }
        logInfo(std::string(kind->beginLine) + element);
        const auto download =
            request(baseURL + path + element + extension + TarvixUtils::randomQuery(), kind->maxBytes);
        if (!download) {
            logInfo(std::string(kind->errorLine) + "no HTTP client");
            continue;
        }
        co_await engine::waitFor(download);
        const engine::HttpResponse& answer = download->response();
        // Skips only this app; the loop goes on with the next one.
        if (!answer.ok()) {
            logInfo(std::string(kind->errorLine) + answer.error);
            continue;
        }
        try {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(answer.body.data());
            // All three sequences write this member, but nothing suspends between here and the
            // sprite's creation, so each sprite gets the texture just decoded. Afterwards the
            // member holds whichever picture was decoded last.
            texture =
                engine::Texture::decode(std::span(bytes, answer.body.size()),
                                        std::string(kind->name) + ":" + element, answer.url, kind->maxPixels);
            auto sprite = std::make_shared<engine::Sprite>(std::string(kind->name) + ":" + element,
                                                           texture->width(), texture->height(), texture);
            apps.emplace_back(storeBaseURL + element, std::move(sprite), element);
        } catch (const engine::LoadError& e) {
            logInfo(std::string(kind->errorLine) + e.what());
        }
    }
    // Raised once, after the last package. When no picture succeeded, the displays hear nothing
    // and keep what they had.
    if (!apps.empty()) {
        event->raise(apps);
    }
}

} // namespace game
