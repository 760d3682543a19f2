// The ad configuration document: conversions, application rules, the empty configuration and the
// built-in default.
#include "game/ads/ConfigDocumentFetch.h"
#include "SdkTestSupport.h"

#include "game/ads/TarvixConstants.h"
#include "game/ads/TarvixUtils.h"

#include <nlohmann/json.hpp>

namespace sdktest {
namespace {

using game::AdMediationServerController;
using game::AdNetworkName;
using game::BannerPosition;
using game::BannerSize;
using game::PlaceholderName;
using game::TarvixUtils;

// Matching is exact, so a different case or a trailing space counts as unknown text. Unknown and
// missing text end in a fallback instead of an error: NONE for networks and placeholders, Top for
// positions, Banner for sizes.
TEST(TarvixUtils, ConvertsTheDocumentsTexts) {
    struct NetworkCase {
        // An empty optional stands for a field that is absent from the document, which is a
        // separate case from a field holding "". The failure message prints it as <missing>,
        // because streaming needs a real value.
        std::optional<std::string_view> text;
        AdNetworkName expected;
    };
    const NetworkCase networks[] = {
        {"Admob", AdNetworkName::ADMOB},
        {"Unity", AdNetworkName::UNITY},
        {"RezidaDuv", AdNetworkName::REZIDADUV},
        {"Applovin", AdNetworkName::APPLOVIN},
        {"Facebook", AdNetworkName::FACEBOOK},
        {"IronSource", AdNetworkName::IRONSOURCE},
        {"Vungle", AdNetworkName::VUNGLE},
        {"Mopub", AdNetworkName::MOPUB},
        {"admob", AdNetworkName::NONE},
        {"Admob ", AdNetworkName::NONE},
        {"", AdNetworkName::NONE},
        {std::nullopt, AdNetworkName::NONE},
    };
    for (const NetworkCase& c : networks) {
        EXPECT_EQ(TarvixUtils::GetNetworkNameEnumFromString(c.text), c.expected)
            << c.text.value_or("<missing>");
    }

    EXPECT_EQ(TarvixUtils::GetPlaceholderNameEnumFromString("GamePlayComplete"),
              PlaceholderName::GamePlayComplete);
    EXPECT_EQ(TarvixUtils::GetPlaceholderNameEnumFromString("RewardedLocation3"),
              PlaceholderName::RewardedLocation3);
    EXPECT_EQ(TarvixUtils::GetPlaceholderNameEnumFromString("gameplaycomplete"), PlaceholderName::NONE);
    // The text "NONE" gives the same value as an unknown name, so a caller cannot tell the two
    // apart from the result.
    EXPECT_EQ(TarvixUtils::GetPlaceholderNameEnumFromString("NONE"), PlaceholderName::NONE);
    EXPECT_EQ(TarvixUtils::GetPlaceholderNameEnumFromString(std::nullopt), PlaceholderName::NONE);

    struct PositionCase {
        std::optional<std::string_view> text;
        BannerPosition expected;
    };
    // The document's spelling differs from the enumerators: "TopCentre" becomes Top and
    // "BottomCentre" becomes Bottom. The bare words "Centre" and "Center" are not accepted as
    // texts and fall back to Top, even though the enumeration has a Center value.
    const PositionCase positions[] = {
        {"TopCentre", BannerPosition::Top},
        {"BottomCentre", BannerPosition::Bottom},
        {"TopLeft", BannerPosition::TopLeft},
        {"TopRight", BannerPosition::TopRight},
        {"BottomLeft", BannerPosition::BottomLeft},
        {"BottomRight", BannerPosition::BottomRight},
        {"Centre", BannerPosition::Top},
        {"Center", BannerPosition::Top},
        {std::nullopt, BannerPosition::Top},
    };
    for (const PositionCase& c : positions) {
        EXPECT_EQ(TarvixUtils::GetBannerPositionEnumFromString(c.text), c.expected)
            << c.text.value_or("<missing>");
    }

    EXPECT_EQ(TarvixUtils::GetBannerSizeEnumFromString("SmartBanner"), BannerSize::SmartBanner);
    EXPECT_EQ(TarvixUtils::GetBannerSizeEnumFromString("MediumRectangle"), BannerSize::MediumRectangle);
    EXPECT_EQ(TarvixUtils::GetBannerSizeEnumFromString("Huge"), BannerSize::Banner);
    EXPECT_EQ(TarvixUtils::GetBannerSizeEnumFromString(std::nullopt), BannerSize::Banner);

    EXPECT_EQ(TarvixUtils::GetAdmobBannerSizeFromTarvixBannerSize(BannerSize::Leaderboard),
              engine::AdSize::Leaderboard);
    // The size conversion returns an optional, and both the raw value 0 and NONE leave it empty.
    // Callers must test it before reading a size out of it.
    EXPECT_FALSE(TarvixUtils::GetAdmobBannerSizeFromTarvixBannerSize(static_cast<BannerSize>(0)).has_value());
    EXPECT_FALSE(TarvixUtils::GetAdmobBannerSizeFromTarvixBannerSize(BannerSize::NONE).has_value());
    EXPECT_EQ(TarvixUtils::GetAdmobBannerPosFromTarvixBannerPos(BannerPosition::BottomRight),
              engine::AdPosition::BottomRight);
    // Unlike the size conversion, this one yields a position even for Center and NONE, and that
    // position is TopRight. The fallback for unknown text is Top, so the two conversions must not
    // be assumed to share a default.
    EXPECT_EQ(TarvixUtils::GetAdmobBannerPosFromTarvixBannerPos(BannerPosition::Center),
              engine::AdPosition::TopRight);
    EXPECT_EQ(TarvixUtils::GetAdmobBannerPosFromTarvixBannerPos(BannerPosition::NONE),
              engine::AdPosition::TopRight);
}

// Only hosts under the reserved name are passed over; a real server, even one that is down, is asked.
TEST(ConfigDocumentFetch, PlaceholderAddressesAreTheReservedNameOnly) {
    // The decision rests on the last label of the host, compared without regard to case and after
    // dropping a port or a closing dot. "config.invalid.example.com" has the label in the middle
    // and "invalidhost" merely begins with it, so neither counts. Text without a host is not a
    // placeholder either.
    const std::pair<const char*, bool> cases[] = {
        {"https://config.tarvix.invalid/AdsMediation/", true},
        {"https://CONFIG.Tarvix.INVALID/", true},
        {"http://config.tarvix.invalid:8080/x/", true},
        {"https://config.tarvix.invalid./", true},
        {"https://invalid/", true},
        {"https://config.invalid.example.com/", false},
        {"https://invalidhost/", false},
        {"http://127.0.0.1:9/plenzo/", false},
        {"http://[::1]:8080/", false},
        {"not a url", false},
    };
    for (const auto& [url, placeholder] : cases) {
        EXPECT_EQ(game::isPlaceholderAddress(url), placeholder) << url;
    }
}

// An empty subclass gives these tests their own suite name while keeping the fixture's helpers.
// GoogleTest builds a fresh fixture object for every TEST_F, so each test boots for itself.
class AdConfig : public SdkFixture {};

TEST_F(AdConfig, DomainsMapToTheConfiguredServers) {
    boot();
    // The address is only compared as text here. The lookup must return the base URL just set,
    // including its path and closing slash.
    engine::ConfigServers::current()->setBaseUrl("PLENZO_DOT_COM", "http://127.0.0.1:9/plenzo/");
    EXPECT_EQ(TarvixUtils::GetDomainStringFromEnum(game::DomainName::PLENZO_DOT_COM),
              "http://127.0.0.1:9/plenzo/");
    EXPECT_EQ(TarvixUtils::GetDomainStringFromEnum(game::DomainName::NONE), "");
    // A value outside the enumeration is answered like NONE, with empty text, so a bad cast does
    // not turn into some other server's address.
    EXPECT_EQ(TarvixUtils::GetDomainStringFromEnum(static_cast<game::DomainName>(9)), "");
    // The slash in the search text pins ".invalid" to the end of the host, so a host that merely
    // contains it further left would not match.
    EXPECT_NE(TarvixUtils::GetDomainStringFromEnum(game::DomainName::TARVIX_DOT_COM).find(".invalid/"),
              std::string::npos);
}

TEST_F(AdConfig, AppliesEveryRecordInDocumentOrder) {
    boot();
    game::RezidaDuvManager& m = addAds();
    int raised = 0;
    // The callback is a static member shared by the whole program, and the lambda holds a
    // reference to a local counter. It must therefore not be raised after this test returns.
    AdMediationServerController::onPopulateRezidaDuvParmsCallback.add([&raised] { ++raised; });
    // Placeholder keys deliberately out of enumeration order, and every lenient boolean form.
    const std::string doc = R"({
      "TarvixLogs": "TRUE", "AllEnabled": 1, "TestMode": "false",
      "AdIDs": {"AdmobAppID": "app", "UnityAppID": "", "FBInterID": 7},
      "AdType": {
        "BanerAd": {"Enabled": 0, "Position": "BottomRight", "Size": "Leaderboard", "Network": ["Vungle", "Admob", 3]},
        "BanerAd2": {"Enabled": "", "Position": "Center", "Network": "Admob"},
        "Interstitial": {"placeholder": {
          "PauseBtn": {"Network": ["Facebook", "Admob"]},
          "MainMenuPlay": {"Network": []},
          "NoSuchPlace": {"Network": ["Admob"]}}},
        "Rewarded": {"placeholder": ["LvlRetryRewarded"]},
        "NativeRect": {"Network": ["Admob"], "Size": "MediumRectangle"}
      }})";
    AdMediationServerController::Instance().populateRezidaDuvParamsFromFile(doc, m);

    // One applied document raises the callback once, however many records it contains.
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(m._TarvixLogs);
    EXPECT_TRUE(m._AllEnabled);
    EXPECT_FALSE(m._TestMode);
    EXPECT_EQ(m._tarvixAdNetworkIDS._admobAppID, "app");
    // An identifier that is present but empty is treated the same as one that was never given.
    EXPECT_TRUE(game::TarvixAdNetworkIDS::missing(m._tarvixAdNetworkIDS._unityAppID));
    EXPECT_TRUE(game::TarvixAdNetworkIDS::missing(m._tarvixAdNetworkIDS._fbInterID)); // a number is no string
    // The next line dereferences the optional, so the test has to stop here if it is empty; an
    // EXPECT would carry on into undefined behaviour.
    ASSERT_TRUE(m._tarvixAdType.has_value());
    const game::TarvixAdType& t = *m._tarvixAdType;

    // Enabled is the number 0 in the document and still reads as on, while the empty string on the
    // second banner reads as off. Do not assume the usual numeric meaning when changing the
    // boolean conversion.
    EXPECT_TRUE(t._tarvixBannerMediation._isEnabled);
    EXPECT_EQ(t._tarvixBannerMediation._position, BannerPosition::BottomRight);
    EXPECT_EQ(t._tarvixBannerMediation._size, BannerSize::Leaderboard);
    // The entry 3 is not a string, yet it keeps its place as NONE instead of being dropped. Three
    // entries in the document give three in the list, in the same order.
    EXPECT_EQ(t._tarvixBannerMediation._adNetworkName,
              (std::vector<AdNetworkName>{AdNetworkName::VUNGLE, AdNetworkName::ADMOB, AdNetworkName::NONE}));
    EXPECT_FALSE(t._tarvixBannerMediation2._isEnabled);
    // "Center" falls back to Top and the absent Size to Banner, the same defaults the text
    // conversions give for unknown and missing text.
    EXPECT_EQ(t._tarvixBannerMediation2._position, BannerPosition::Top);
    EXPECT_EQ(t._tarvixBannerMediation2._size, BannerSize::Banner);
    EXPECT_TRUE(t._tarvixBannerMediation2._adNetworkName.empty()); // a string where an array belongs

    const auto& inter = t._tarvixInterstitialMediation._placeHolder;
    // The unknown name "NoSuchPlace" still produces a record, hence three and not two. The count
    // is asserted because the lines below index up to 2.
    ASSERT_EQ(inter.size(), 3u);
    // PauseBtn must come first because the document lists it first. The default object type of
    // nlohmann::json sorts its keys and would give MainMenuPlay, NoSuchPlace, PauseBtn, so the
    // reading has to preserve insertion order.
    EXPECT_EQ(inter[0]._placeholderName, PlaceholderName::PauseBtn);
    EXPECT_EQ(inter[0]._adNetworkName,
              (std::vector<AdNetworkName>{AdNetworkName::FACEBOOK, AdNetworkName::ADMOB}));
    EXPECT_EQ(inter[1]._placeholderName, PlaceholderName::MainMenuPlay);
    EXPECT_TRUE(inter[1]._adNetworkName.empty());
    EXPECT_EQ(inter[2]._placeholderName, PlaceholderName::NONE);
    EXPECT_TRUE(t._tarvixRewardedMediation._placeHolder.empty()); // an array where an object belongs

    EXPECT_FALSE(t._tarvixNativeRectMediation._isEnabled); // missing Enabled
    EXPECT_EQ(t._tarvixNativeRectMediation._size, BannerSize::MediumRectangle);

    EXPECT_TRUE(
        logged("TarvixLogsManager: AdMediationServerController: TarvixLogs are enabled From Server Side"));
    EXPECT_TRUE(logged("Ads are enabled From Server Side"));
}

TEST_F(AdConfig, AdsOffLeavesDiagnosticsOnAndIgnoresTestMode) {
    boot();
    game::RezidaDuvManager& m = addAds();
    // Set to the opposite of the document's value, so that the check below shows the document's
    // true was ignored and not merely equal to what was there.
    m._TestMode = false;
    int raised = 0;
    AdMediationServerController::onPopulateRezidaDuvParmsCallback.add([&raised] { ++raised; });
    AdMediationServerController::Instance().populateRezidaDuvParamsFromFile(
        R"({"AllEnabled": false, "TarvixLogs": false, "TestMode": true, "AdType": {}})", m);
    // With ads off the callback stays silent, even though the document does carry an AdType.
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(m._TarvixLogs);
    EXPECT_FALSE(m._AllEnabled);
    EXPECT_FALSE(m._TestMode);
    ASSERT_TRUE(m._tarvixAdType.has_value());
    EXPECT_TRUE(m._tarvixAdType->_tarvixInterstitialMediation._placeHolder.empty());
    // The "Disabled" line passes the gate while the earlier setting (on) still holds; the next line
    // is already behind the closed gate, which the empty configuration opens again only afterwards.
    EXPECT_TRUE(logged("TarvixLogs are Disabled From Server Side"));
    EXPECT_FALSE(logged("Ads are Disabled From Server Side"));
    log().clear();
    // AllEnabled is absent here and counts as off. Since this document keeps the logs on, the ads
    // line now passes the gate that held it back in the first call.
    AdMediationServerController::Instance().populateRezidaDuvParamsFromFile(R"({"TarvixLogs": true})", m);
    EXPECT_TRUE(logged("Ads are Disabled From Server Side"));
}

TEST_F(AdConfig, LogsOffSilencesTheRestOfTheApplication) {
    boot();
    game::RezidaDuvManager& m = addAds();
    log().clear();
    // AllEnabled is true, so the empty configuration does not step in and switch the logs back on,
    // as it does when ads are off.
    AdMediationServerController::Instance().populateRezidaDuvParamsFromFile(
        R"({"AllEnabled": true, "TarvixLogs": false, "AdType": {}})", m);
    EXPECT_FALSE(m._TarvixLogs);
    EXPECT_TRUE(logged("TarvixLogs are Disabled From Server Side"));
    EXPECT_FALSE(logged("Ads are enabled From Server Side"));
    EXPECT_FALSE(logged("Error in json response format")); // AdIDs missing, but silenced
    EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
}

TEST_F(AdConfig, MissingIdsOrAdTypeKeepWhatWasApplied) {
    boot();
    game::RezidaDuvManager& m = addAds();
    int raised = 0;
    AdMediationServerController::onPopulateRezidaDuvParmsCallback.add([&raised] { ++raised; });

    // A leftover identifier makes the difference visible between keeping old values and clearing
    // them. When AdIDs is missing, the old one is cleared.
    m._tarvixAdNetworkIDS._admobAppID = "old";
    AdMediationServerController::Instance().populateRezidaDuvParamsFromFile(
        R"({"AllEnabled": true, "TarvixLogs": true, "AdType": {}})", m);
    EXPECT_EQ(log().count(engine::LogLevel::Error, "Error in json response format"), 1);
    EXPECT_TRUE(game::TarvixAdNetworkIDS::missing(m._tarvixAdNetworkIDS._admobAppID));
    // The missing AdIDs is logged as an error but does not stop the run: AdType is still applied
    // and the callback is still raised.
    EXPECT_EQ(raised, 1);

    // Without AdType: flags and identifiers apply, the records stay, nothing is raised.
    m._TestMode = true;
    AdMediationServerController::Instance().populateRezidaDuvParamsFromFile(
        R"({"AllEnabled": true, "TarvixLogs": true, "AdIDs": {"AdmobAppID": "new"}})", m);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(m._TestMode); // TestMode absent keeps its value
    EXPECT_EQ(m._tarvixAdNetworkIDS._admobAppID, "new");
    // These records come from the previous call, since the second document had none to replace
    // them with.
    EXPECT_TRUE(m._tarvixAdType.has_value());
}

TEST_F(AdConfig, TextThatIsNoDocumentAppliesTheEmptyConfiguration) {
    boot();
    game::RezidaDuvManager& m = addAds();
    // The first three texts do not parse, and the last three are valid JSON but not objects. The
    // cut-off object already says AllEnabled is true, yet ads must end up off, so nothing from a
    // partial parse may be applied.
    for (const char* text : {"", "not json", "{\"AllEnabled\": true", "42", "\"text\"", "null"}) {
        // Each pass starts from the opposite of the expected result. Without this, the state left
        // by the first text would satisfy the checks for the ones after it.
        m._AllEnabled = true;
        m._TarvixLogs = false;
        m._tarvixAdType.reset();
        AdMediationServerController::Instance().populateRezidaDuvParamsFromFile(text, m);
        EXPECT_FALSE(m._AllEnabled) << text;
        EXPECT_TRUE(m._TarvixLogs) << text;
        EXPECT_TRUE(m._tarvixAdType.has_value()) << text;
    }
}

TEST_F(AdConfig, BuiltInDefault) {
    boot({.adsData = std::nullopt});
    game::RezidaDuvManager& m = addAds();
    m.ReadJsonAdsDataFromFile();
    EXPECT_TRUE(
        logged("TarvixLogsManager: RezidaDuvManager: ReadJsonAdsDataFromFile() Ads Json Data Not Found"));
    EXPECT_FALSE(m._AllEnabled);
    // With no document at all the records stay unset, whereas unreadable text passed to
    // populateRezidaDuvParamsFromFile fills in an empty set. Code reading the records has to cope
    // with both states.
    EXPECT_FALSE(m._tarvixAdType.has_value());
}

// The analytics document's absence is an error line, the ads document's only an information line.
TEST_F(AdConfig, MissingBuiltInDocumentsLogAtTheirOwnLevels) {
    boot({.adsData = std::nullopt, .analyticsData = std::nullopt});
    game::RezidaDuvManager& m = addAds();
    game::TarvixAnalyticsManager& a = addAnalytics();
    // Logging is switched on first so that the gate cannot hide either line; what is compared is
    // the level each one is written at.
    m._TarvixLogs = true;
    log().clear();
    m.ReadJsonAdsDataFromFile();
    a.ReadJsonAdsDataFromFile();
    // A zero error count alone would also hold if nothing had been written, so the next check
    // confirms that the line did appear.
    EXPECT_EQ(log().count(engine::LogLevel::Error, "ReadJsonAdsDataFromFile() Ads Json Data Not Found"), 0);
    EXPECT_TRUE(
        logged("TarvixLogsManager: RezidaDuvManager: ReadJsonAdsDataFromFile() Ads Json Data Not Found"));
    EXPECT_EQ(
        log().count(engine::LogLevel::Error,
                    "TarvixLogsManager: TarvixAnalyticsManager: ReadJsonAdsDataFromFile() Analytics Json "
                    "Data Not Found"),
        1);
    EXPECT_FALSE(logged("jsonString:"));
    EXPECT_FALSE(a._AnalyticsEnabled);
}

// The shipped document configures every request the game makes, on networks the stand-ins serve.
TEST_F(AdConfig, ShippedDocumentServesEveryPlaceholderTheGameUses) {
    boot();
    game::RezidaDuvManager& m = addAds();
    m.ReadJsonAdsDataFromFile();
    EXPECT_TRUE(logged("jsonString: {"));
    ASSERT_TRUE(m._AllEnabled);
    ASSERT_TRUE(m._tarvixAdType.has_value());
    const game::TarvixAdType& t = *m._tarvixAdType;
    auto has = [](const std::vector<game::PlaceHolder>& list, PlaceholderName name) {
        for (const auto& p : list) {
            // The emptiness test must stand before front(), which is undefined on an empty vector.
            // A record counts only if ADMOB is its first network; a name listed with another
            // network in front is passed over and the search goes on.
            if (p._placeholderName == name && !p._adNetworkName.empty() &&
                p._adNetworkName.front() == AdNetworkName::ADMOB) {
                return true;
            }
        }
        return false;
    };
    for (PlaceholderName p :
         {PlaceholderName::MainMenuPlay, PlaceholderName::SettingsBtn, PlaceholderName::Location1,
          PlaceholderName::LvlSelectNext, PlaceholderName::HomeBtn, PlaceholderName::RetryBtn,
          PlaceholderName::PauseBtn, PlaceholderName::Location2}) {
        EXPECT_TRUE(has(t._tarvixInterstitialMediation._placeHolder, p)) << game::toString(p);
    }
    // Interstitial and rewarded records live in separate lists, so Location1 appears in both loops
    // and needs a record in each.
    for (PlaceholderName p :
         {PlaceholderName::Location1, PlaceholderName::RewardedLocation2, PlaceholderName::LvlRetryRewarded,
          PlaceholderName::GamePlayComplete, PlaceholderName::Location4}) {
        EXPECT_TRUE(has(t._tarvixRewardedMediation._placeHolder, p)) << game::toString(p);
    }
    EXPECT_TRUE(t._tarvixBannerMediation._isEnabled);
    EXPECT_TRUE(t._tarvixBannerMediation2._isEnabled);
    EXPECT_TRUE(t._tarvixNativeRectMediation._isEnabled);

    // The networks come up: both banners and the rectangle show after their load.
    seconds(1.0);
    // Three shown items are the two banners plus the native rectangle. Time has to be advanced
    // first, because they appear only once their load has finished.
    EXPECT_EQ(sdk().shownBanners().size(), 3u);
    EXPECT_EQ(m._currentBannerNetwork, AdNetworkName::ADMOB);
    EXPECT_EQ(m._currentNativeRectNetwork, AdNetworkName::ADMOB);
}

} // namespace
} // namespace sdktest
