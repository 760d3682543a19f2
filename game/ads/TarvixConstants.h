/*
 * Holds the strings by which the parts of the configuration are recognised, in groups: sections,
 * the settings inside a section, banner positions, banner sizes, networks, identifiers and
 * placeholders. Their values must agree letter for letter with the document, so changing one means
 * changing the documents that use it. The server addresses are functions, not constants, because
 * they are looked up in the settings at run time.
 */
#pragma once
// The vocabulary of the ad configuration document: every key is a constant named KEY_ + the key.
#include <string>

namespace game {

// Used without an instance. The members are inline static, so the header can be included in many
// source files and the program still has one copy of each string.
struct TarvixConstants {
    inline static const std::string KEY_TarvixLogs = "TarvixLogs";
    inline static const std::string KEY_AllEnabled = "AllEnabled";
    inline static const std::string KEY_TestMode = "TestMode";
    inline static const std::string KEY_ADTYPE = "AdType";
    inline static const std::string KEY_AdIDs = "AdIDs";
    // The single n is part of the key: a document that spells it "BannerAd" does not match. The
    // second banner has a section of its own, as it has its own record in TarvixAdType.
    inline static const std::string KEY_BanerAd = "BanerAd";
    inline static const std::string KEY_BanerAd2 = "BanerAd2";
    inline static const std::string KEY_Interstitial = "Interstitial";
    inline static const std::string KEY_Rewarded = "Rewarded";
    inline static const std::string KEY_NativeRect = "NativeRect";
    // These five line up with the parsed records: Enabled, Position, Size and Network with the
    // four fields of a banner record, placeholder with the list in an interstitial or rewarded
    // record. The last begins with a small letter, and string comparison is case-sensitive.
    inline static const std::string KEY_Enabled = "Enabled";
    inline static const std::string KEY_Position = "Position";
    inline static const std::string KEY_Size = "Size";
    inline static const std::string KEY_Network = "Network";
    inline static const std::string KEY_placeholder = "placeholder";
    // The built-in default document, a text resource shipped with the application.
    inline static const std::string FILE_PATH_ADSDATA = "AdsData";

    // Values for Position. The part after the second underscore is the text in the document, so
    // KEY_BannerPos_TopRight stands for "TopRight". Note the spelling "Centre"; "TopCenter" would
    // be a different string.
    inline static const std::string KEY_BannerPos_TopRight = "TopRight";
    inline static const std::string KEY_BannerPos_TopLeft = "TopLeft";
    inline static const std::string KEY_BannerPos_TopCentre = "TopCentre";
    inline static const std::string KEY_BannerPos_BottomRight = "BottomRight";
    inline static const std::string KEY_BannerPos_BottomLeft = "BottomLeft";
    inline static const std::string KEY_BannerPos_BottomCentre = "BottomCentre";

    // Values for Size. "Banner" here is a size and is not to be confused with the section key
    // "BanerAd".
    inline static const std::string KEY_BannerSize_Banner = "Banner";
    inline static const std::string KEY_BannerSize_MediumRectangle = "MediumRectangle";
    inline static const std::string KEY_BannerSize_IABBanner = "IABBanner";
    inline static const std::string KEY_BannerSize_Leaderboard = "Leaderboard";
    inline static const std::string KEY_BannerSize_SmartBanner = "SmartBanner";

    // Network names as the document writes them. Preference among networks comes from their order
    // in the document, not from the order of these lines.
    inline static const std::string KEY_Admob = "Admob";
    inline static const std::string KEY_Unity = "Unity";
    inline static const std::string KEY_RezidaDuv = "RezidaDuv";
    inline static const std::string KEY_Facebook = "Facebook";
    inline static const std::string KEY_IronSource = "IronSource";
    inline static const std::string KEY_Applovin = "Applovin";
    inline static const std::string KEY_Vungle = "Vungle";
    inline static const std::string KEY_Mopub = "Mopub";

    // Base URLs of the configuration servers (absolute, ending in "/"). They live in the settings'
    // "configServers" section so that a build or `--config-server` can point them elsewhere; empty
    // when the configuration-server module is not installed.
    static std::string KEY_TARVIX_DOT_COM();
    // The looked-up name is the function's name without KEY_, so this one asks for
    // "PLENZO_DOT_COM".
    static std::string KEY_PLENZO_DOT_COM();
    static std::string KEY_HALVEK_DOT_COM();
    static std::string KEY_ZINTRA_DOT_COM();

    // One key for each field of TarvixAdNetworkIDS, seventeen of each and in the same order; a new
    // identifier needs an entry in both. Capitals differ between the two: the field _fbBannerID
    // goes with the key "FBBannerID".
    inline static const std::string KEY_AdmobAppID = "AdmobAppID";
    inline static const std::string KEY_AdmobBannerID = "AdmobBannerID";
    inline static const std::string KEY_AdmobBannerID2 = "AdmobBannerID2";
    inline static const std::string KEY_AdmobInterstitialID = "AdmobInterstitialID";
    inline static const std::string KEY_AdmobInterstitialIDHigh = "AdmobInterstitialIDHigh";
    inline static const std::string KEY_AdmobRewardedID = "AdmobRewardedID";
    inline static const std::string KEY_AdmobNativeRectID = "AdmobNativeRectID";
    inline static const std::string KEY_UnityAppID = "UnityAppID";
    inline static const std::string KEY_FBBannerID = "FBBannerID";
    inline static const std::string KEY_FBInterID = "FBInterID";
    inline static const std::string KEY_FBRewardedID = "FBRewardedID";
    inline static const std::string KEY_ISAPPID = "ISAPPID";
    inline static const std::string KEY_AppLovinSDKKey = "AppLovinSDKKey";
    inline static const std::string KEY_VungleAppID = "VungleAppID";
    inline static const std::string KEY_MopubBannerID = "MopubBannerID";
    inline static const std::string KEY_MopubInterstitialID = "MopubInterstitialID";
    inline static const std::string KEY_MopubRewardedID = "MopubRewardedID";

    // Placeholder names. The PH belongs to the constant and not to the key: KEY_PHMainMenuPlay is
    // "MainMenuPlay".
    inline static const std::string KEY_PHMainMenuPlay = "MainMenuPlay";
    inline static const std::string KEY_PHLvlSelectNext = "LvlSelectNext";
    inline static const std::string KEY_PHItemSelectNext = "ItemSelectNext";
    inline static const std::string KEY_PHGamePlayComplete = "GamePlayComplete";
    inline static const std::string KEY_PHGamePlayFail = "GamePlayFail";
    inline static const std::string KEY_PHSettingsBtn = "SettingsBtn";
    inline static const std::string KEY_PHHomeBtn = "HomeBtn";
    inline static const std::string KEY_PHRetryBtn = "RetryBtn";
    inline static const std::string KEY_PHPauseBtn = "PauseBtn";
    inline static const std::string KEY_PHLocation1 = "Location1";
    inline static const std::string KEY_PHLocation2 = "Location2";
    inline static const std::string KEY_PHLocation3 = "Location3";
    inline static const std::string KEY_PHLocation4 = "Location4";
    // From here on the placeholders are for rewarded videos. "RewardedLocation1" and "Location1"
    // are separate entries, so setting up one does nothing for the other.
    inline static const std::string KEY_PHMainMenuRewarded = "MainMenuRewarded";
    inline static const std::string KEY_PHLvlSelectionRewarded = "LvlSelectionRewarded";
    inline static const std::string KEY_PHItemSelectionRewarded = "ItemSelectionRewarded";
    inline static const std::string KEY_PHLvlRetryRewarded = "LvlRetryRewarded";
    inline static const std::string KEY_PHRewardedLocation1 = "RewardedLocation1";
    inline static const std::string KEY_PHRewardedLocation2 = "RewardedLocation2";
    inline static const std::string KEY_PHRewardedLocation3 = "RewardedLocation3";
};

} // namespace game
