/*
 * Turns main-menu clicks into scene loads, store pages, panel switches and mixer levels. Once the
 * menu has started, update watches for the back key and sends it to the same handler as the exit
 * button. Handlers that open a panel or the settings pass false to adszManager::newGames, and
 * those that return to the main view pass true, as awake does. The music and sound toggles flip
 * flags held in statics_, and refreshSounds then rebuilds the icons and mixer levels from those
 * flags and the player's volumes. Null panels, images and mixers are skipped.
 */
#include "game/frontend/mainMenu.h"

#include "game/ads/AdsEnums.h"
#include "game/ads/RezidaDuvManager.h"
#include "game/ads/TarvixUtils.h"
#include "game/ads/adszManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"
#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/crosspromo/CrossPromoClientController.h"
#include "game/frontend/PlayerSettings.h"
#include "game/frontend/controlsMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Settings.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"

namespace game {

namespace {

// Drops the request when there is no ads manager, so the calling button still does the rest of its
// work.
void showInterstitial(PlaceholderName placeholder) {
    if (RezidaDuvManager* ads = RezidaDuvManager::Instance()) {
        ads->ShowInterstitial(placeholder);
    }
}

// The result points into the Settings service, which keeps ownership. It is null without an engine
// or that service, so each caller needs its own fallback.
const engine::ApplicationSettings* applicationSettings() {
    if (engine::Engine* e = engine::Engine::currentOrNull()) {
        if (const auto* settings = e->service<engine::Settings>()) {
            return &settings->application();
        }
    }
    return nullptr;
}

void setActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) {
        go->setActive(on);
    }
}

// The back key: Escape (a phone's back key arrives as it) or the pad's cancel button.
bool backReleased() {
    // Acting on the release makes a held key count once. Without an engine or input system the
    // answer is simply no.
    engine::Engine* e = engine::Engine::currentOrNull();
    engine::InputSystem* input = e ? e->service<engine::InputSystem>() : nullptr;
    if (!input) {
        return false;
    }
    return input->getKeyUp(engine::KeyCode::Escape) ||
           (input->hasButton("Cancel") && input->getButtonUp("Cancel"));
}

} // namespace

// The configured store address is used verbatim as a prefix, so it must already end where
// "details" can follow. Without settings the Android market scheme stands in.
std::string mainMenu::rateAddress() {
    const auto* app = applicationSettings();
    return (app ? app->storeAddress : std::string("market://")) + "details?id=" + TarvixUtils::packageIdentifier();
}

// With no settings the id is left empty, which is why ButtonYes_MoreGames checks the account
// before opening this address.
std::string mainMenu::developerAddress() {
    const auto* app = applicationSettings();
    return (app ? app->storeAddress : std::string("market://")) + "developer?id=" +
           (app ? app->developerAccount : std::string());
}

void mainMenu::awake() {
    adszManager::newGames(true);
}

void mainMenu::start() {
    startSequence(firstFrame());
}

// Nothing here waits: the closing co_return only makes the body a coroutine, so all the steps run
// in one go.
engine::Sequence mainMenu::firstFrame() {
    setActive(loadingPanel, false);
    playerPrefz::onceInADevice();
    if (CrossPromoClientController::Instance) {
        CrossPromoClientController::Instance->ShowIcons(ScreeName::MainMenu);
    }
    refreshSounds();
    co_return;
}

void mainMenu::update() {
    // A key being bound on the controls page is not the back key.
    if (const auto* controls = gameObject().getComponent<controlsMenu>(); controls && controls->holdsKeys()) {
        return;
    }
    if (backReleased()) {
        ButtonExit();
    }
}

// The loading panel is shown after loadScene is called, so this relies on the current scene
// outliving that call.
void mainMenu::playButton() {
    engine::SceneManager::loadScene(statics_::scene_number_levelSelection);
    setActive(loadingPanel, true);
    if (CrossPromoClientController::Instance) {
        CrossPromoClientController::Instance->HideIcons();
    }
    showInterstitial(PlaceholderName::MainMenuPlay);
    TarvixAnalyticsManager::Log("Play_Btn");
}

void mainMenu::ButtonRate() {
    statics_::rateUsS();
    engine::Application::openURL(rateAddress());
}

void mainMenu::ButtonSettings() {
    TarvixAnalyticsManager::Log("Settings_Btn");
    showInterstitial(PlaceholderName::SettingsBtn);
    adszManager::newGames(false);
}

void mainMenu::ButtonExit() {
    TarvixAnalyticsManager::Log("Exit_Btn");
    showInterstitial(PlaceholderName::Location1);
    setActive(PanelExit, true);
    adszManager::newGames(false);
}

void mainMenu::ButtonYes_Exit() {
    engine::Application::quit();
}

// Closes both panels, so one handler can answer "no" for either, whichever is open.
void mainMenu::ButtonNo_Exit() {
    setActive(PanelMoreGames, false);
    setActive(PanelExit, false);
    adszManager::newGames(true);
}

void mainMenu::ButtonMoreGames() {
    setActive(PanelMoreGames, true);
    adszManager::newGames(false);
}

void mainMenu::ButtonYes_MoreGames() {
    const auto* app = applicationSettings();
    if (app && !app->developerAccount.empty()) {
        engine::Application::openURL(developerAddress());
    } else {
        engine::Log::warning("more games: data/settings.json names no application.developerAccount");
    }
    setActive(PanelMoreGames, false);
    adszManager::newGames(true);
}

void mainMenu::settings1() {
    adszManager::newGames(false);
}

void mainMenu::exit_and_ads1() {
    adszManager::newGames(true);
}

// The flag lives outside this component and outlasts the menu scene; refreshSounds must follow
// each flip or the icon and mixer keep the old state.
void mainMenu::music() {
    statics_::music = !statics_::music;
    refreshSounds();
}

void mainMenu::soundFX() {
    statics_::sound = !statics_::sound;
    refreshSounds();
}

void mainMenu::refreshSounds() {
    // The player's volumes (settings screen) attenuate the levels the toggles switch between.
    const PlayerSettings* player = PlayerSettings::current();
    // Without player settings the attenuation is 0 dB, leaving the built-in levels as they are.
    const float master = player ? player->masterDecibels() : 0.0f;
    const float music = player ? player->musicDecibels() : 0.0f;
    const float effects = player ? player->effectsDecibels() : 0.0f;
    // The master level is set whatever the toggles say; they silence only their own parameters and
    // the other mixers.
    setLevel(MainAudioMixer, MasterParameter, master);
    if (statics_::music) {
        if (I_Music) {
            I_Music->setOverrideSprite({});
        }
        // Decibels add: a base of 1 with the player's music at -6 gives -5 dB.
        setLevel(MainAudioMixer, MusicParameter, static_cast<float>(maxVolumeMusic) + music);
    } else {
        if (I_Music) {
            I_Music->setOverrideSprite(S_MusicOff);
        }
        SetMusic(Silent);
    }
    if (statics_::sound) {
        if (I_Sound) {
            I_Sound->setOverrideSprite({});
        }
        setLevel(MainAudioMixer, EffectsParameter, static_cast<float>(maxVolumeFx) + effects);
        // The other mixers carry effects (engines, horns) and are not under the main mixer's master.
        for (const auto& mixer : otherMasterAudioMixers) {
            // For example, 5 with master at -6 and effects at -4 gives -5 dB. Master is added here
            // by hand because these mixers do not inherit it.
            setLevel(mixer, MasterParameter, static_cast<float>(OtherMixersOn) + master + effects);
        }
    } else {
        if (I_Sound) {
            I_Sound->setOverrideSprite(S_SoundOff);
        }
        // Switching sound off takes both calls, since the effects parameter of the main mixer does
        // not reach the other mixers.
        SetFX(Silent);
        SetOtherMasterMixers(Silent);
    }
}

// Raises anything below -80 dB to -80, as the sums in refreshSounds can fall lower: 1 plus -90 is
// -89, which is sent as -80. There is no upper limit.
void mainMenu::setLevel(const engine::AssetRef<engine::AudioMixer>& mixer, const std::string& parameter,
                        float decibels) {
    if (mixer) {
        mixer->setFloat(parameter, decibels < Silent ? static_cast<float>(Silent) : decibels);
    }
}

void mainMenu::SetMusic(int vol) {
    if (MainAudioMixer) {
        MainAudioMixer->setFloat(MusicParameter, static_cast<float>(vol));
    }
}

void mainMenu::SetFX(int vol) {
    if (MainAudioMixer) {
        MainAudioMixer->setFloat(EffectsParameter, static_cast<float>(vol));
    }
}

void mainMenu::SetOtherMasterMixers(int vol) {
    for (const auto& mixer : otherMasterAudioMixers) {
        if (mixer) {
            mixer->setFloat(MasterParameter, static_cast<float>(vol));
        }
    }
}

// Checks the flag as well as the source, so with sound off the click is not even started on a
// muted mixer.
void mainMenu::playButtonSound() {
    if (statics_::sound && buttonSound) {
        buttonSound->play();
    }
}

void mainMenu::buttonDeleteALL() {}

void mainMenu::SetMusicVolume(float value) {
    (void)value;
}

void mainMenu::SetSFXVolume(float value) {
    (void)value;
}

} // namespace game
