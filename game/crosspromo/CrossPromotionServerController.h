#pragma once
// Fetches which of the maker's other applications this one promotes and downloads an icon, an
// interstitial picture and a banner picture for each, then hands the three lists to the displays
// through the three events. Everything runs as timed sequences on the main thread; downloads go
// through the engine's asynchronous HTTP client, so no frame waits for the network.
//
// Under the base URL B (the selected domain + "CrossPromotion/") and this application's package P:
//   B + "GroupsController.php?unique_identifier=" + P   -> the group's name ("Group3")
//   B + "EnableController.php?unique_identifier=" + P   -> exactly "1" enables
//   B + "MoreApps.json?random=R"                        -> {"Group3": ["com.x.a", ...], ...}
//   B + "Icons/" + app + ".png?random=R", "Interstitials/" + app + ".jpg?random=R",
//   B + "Banner/" + app + ".jpg?random=R"
//
// Every picture has a byte cap and a pixel limit (checked from its header before decoding) for its
// kind, and decodes only as the format its header names. A picture that fails, is too slow or too
// large drops that app from that kind's list; the other kinds and apps go on.
#include "game/ads/AppDetails.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/platform/HttpClient.h"
#include "engine/sdk/SdkEvent.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture;
}

namespace game {

using OnInterstitialLoaded = engine::SdkEvent<const std::vector<AppDetails>&>;
using OnCrossPromoIconLoaded = engine::SdkEvent<const std::vector<AppDetails>&>;
using OnCrossPromoBannerLoaded = engine::SdkEvent<const std::vector<AppDetails>&>;

class CrossPromotionServerController : public engine::Component {
public:
    // First one wins; its object survives scene loads, so the exchange runs once per process unless
    // the object is disabled and enabled again.
    inline static engine::Ref<CrossPromotionServerController> Instance;

    inline static OnInterstitialLoaded _onInterstitialLoaded;
    inline static OnCrossPromoIconLoaded _onCrossPromoIconLoaded;
    inline static OnCrossPromoBannerLoaded _onCrossPromoBannerLoaded;

    // One kind of picture: where it lives, what it may weigh, and its log texts.
    struct PictureKind {
        std::string_view name;      // "icons", "interstitials", "banners"
        std::string_view beginLine; // + package
        std::string_view errorLine; // + error text
        std::size_t maxBytes;       // a larger body is a failed download
        std::int64_t maxPixels;     // width * height from the header, checked before decoding
    };
    // Limits of each kind; tests may lower them.
    inline static PictureKind IconKind{"icons", "icon Loading start For Package .... ",
                                       "Load Cross Promo Icon Error: ", 512u << 10, 512 * 512};
    inline static PictureKind InterstitialKind{"interstitials",
                                               "interstitial Loading start For Package .... ",
                                               "LoadInterstitials: ", 4u << 20, 2048 * 2048};
    inline static PictureKind BannerKind{"banners", "Banner Loading start For Package .... ",
                                         "Load Cross Promo Banner Error: ", 2u << 20, 2048 * 512};
    // The group and enable answers are a word each; the groups document is bounded like the other
    // server documents (ConfigServers' maxDocumentBytes).
    static constexpr std::size_t MaxAnswerBytes = 4096;
    // Apps taken from the group's array, in order; the rest are ignored (each costs three downloads).
    static constexpr std::size_t MaxApps = 32;

    std::vector<AppDetails> CrossPromotionApps;
    std::string googleStoreBaseURL;
    std::string appStoreBaseURL = "itms-apps://apps.apple.com/app/id";
    std::string storeBaseURL;
    std::string platform;
    std::string baseURL;
    std::string packagesURL = "MoreApps.json";
    std::string controllerName = "GroupsController.php?unique_identifier=";
    std::string controllerName2 = "EnableController.php?unique_identifier=";
    std::string crossPromoURL = "CrossPromotion/";
    std::string iconsURL = "Icons/";
    std::string iconsExtention = ".png";
    std::string InterStitialURL = "Interstitials/";
    std::string InterStitialExtention = ".jpg";
    std::string BannerURL = "Banner/";
    std::string BannerExtention = ".jpg";
    std::string group;
    std::string IsEnabled;
    std::shared_ptr<const engine::Texture> texture;

    template <class D>
    static void describe(D& d) {
        using C = CrossPromotionServerController;
        d.field("googleStoreBaseURL", &C::googleStoreBaseURL);
        d.field("appStoreBaseURL", &C::appStoreBaseURL);
        d.field("packagesURL", &C::packagesURL);
        d.field("controllerName", &C::controllerName);
        d.field("controllerName2", &C::controllerName2);
        d.field("crossPromoURL", &C::crossPromoURL);
        d.field("iconsURL", &C::iconsURL);
        d.field("iconsExtention", &C::iconsExtention);
        d.field("InterStitialURL", &C::InterStitialURL);
        d.field("InterStitialExtention", &C::InterStitialExtention);
        d.field("BannerURL", &C::BannerURL);
        d.field("BannerExtention", &C::BannerExtention);
        d.method("GetApps", &C::GetApps);
    }

    // Begins the group sequence.
    void GetApps();

    // What the group and enable answers decide. The group must contain "Group"; only an enable
    // answer of exactly "1" enables (an answer that did not arrive is none).
    enum class AnswerVerdict { Go, PackageMismatch, Disabled };
    static AnswerVerdict judgeAnswers(std::string_view groupAnswer, std::string_view enableAnswer);

    // The store link prefix from the settings' store address: "market://details?id=".
    static std::string defaultStoreBaseURL();
    // Whether an element of a group's array can be used as a package in a URL path and a store link:
    // an application identifier (letters, digits, '.', '_').
    static bool isUsablePackage(std::string_view element);
    // The group's array of the groups document: the member named `groupName`; an answer that is no
    // document, a missing member and a member that is no array give no elements. Non-string elements
    // are skipped.
    static std::vector<std::string> groupPackages(std::string_view documentText, std::string_view groupName);

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    engine::Sequence groupSequence();
    engine::Sequence groupsDocumentSequence();
    engine::Sequence pictureSequence(const PictureKind* kind, std::string path, std::string extension,
                                     OnInterstitialLoaded* event, std::vector<std::string> packages);

    std::shared_ptr<engine::HttpRequest> request(const std::string& url, std::size_t maxBytes);
    void logInfo(std::string_view text) const;
    void logError(std::string_view text) const;

    bool copy_ = false;
};

} // namespace game
