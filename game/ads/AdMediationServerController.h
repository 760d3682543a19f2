#pragma once
// Fetches the ad configuration document once, when the ads manager starts, and applies it to the
// manager; falls back to the built-in "AdsData" document when the server cannot be reached or does
// not know the application. A plain object, created on first use and never destroyed.
#include "engine/platform/JsonReader.h"
#include "engine/sdk/SdkEvent.h"

#include <memory>
#include <string>
#include <string_view>

namespace game {

class RezidaDuvManager;

// The parameterless configuration event's handler type.
using OnPopulateRezidaDuvParm = std::function<void()>;

class AdMediationServerController {
public:
    // Class name used by the log gate.
    static constexpr std::string_view TypeName = "AdMediationServerController";

    std::string baseURL;
    std::string packagesURL;
    std::string AdsMediationURL = "AdsMediation/";

    // Raised after a document with ads enabled and an AdType member has been applied completely.
    inline static engine::SdkEvent<> onPopulateRezidaDuvParmsCallback;

    static AdMediationServerController& Instance();

    // Fetches and applies the document for `manager`; blocks for at most the fetch timeout.
    void DownloadAdsData(RezidaDuvManager& manager);
    // Parses `text` and applies it; no document applies the empty configuration.
    void populateRezidaDuvParamsFromFile(std::string_view text, RezidaDuvManager& manager);
    void populateRezidaDuvParamsFromResponse(const engine::JsonDocument& document, RezidaDuvManager& manager);
    void populateRezidaDuvParamsEmpty(RezidaDuvManager& manager);

    // The request URL of the last fetch (base + "AdsMediation/" + package + ".json?random=N").
    const std::string& lastRequestUrl() const { return lastRequestUrl_; }

private:
    AdMediationServerController() = default;
    std::string lastRequestUrl_;
    inline static std::unique_ptr<AdMediationServerController> _instance;
    friend struct AdMediationServerControllerReset;
};

} // namespace game
