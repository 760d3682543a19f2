/*
 * Declares the component behind the main menu: scene references, the audio levels for its two
 * toggles, and the handlers its buttons call. The describe function registers the configurable
 * fields and the handlers by name, while the lifecycle overrides and the helpers stay out of it.
 * State that must outlast the scene, such as whether music is on, is not a member here; the
 * component holds only what it needs to show and apply that state. refreshSounds is where flags,
 * icons and mixers are brought back into agreement.
 */
#pragma once
// The main-menu scene: play (to the level selection), rate, settings, exit with its confirmation
// panel, more games, the music and sound toggles (mixer parameters in decibels) and the back key.
// Opening the menu runs the first-run seeding, so a new player's progress exists before play.

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

#include <string>
#include <vector>

namespace game {

class mainMenu : public engine::Component {
public:
    // -80 dB is silence; the other mixers are driven to +5 dB, not 0, while sound is on.
    static constexpr int Silent = -80;
    static constexpr int OtherMixersOn = 5;
    // These names must match the parameters of the mixer assets exactly, because levels are set by
    // name. MasterParameter is used on the main mixer and on the others alike.
    inline static const std::string MusicParameter = "vM";
    inline static const std::string EffectsParameter = "vFX";
    inline static const std::string MasterParameter = "Master";

    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> PanelExit;
    engine::Ref<engine::GameObject> PanelMoreGames;
    engine::Ref<engine::AudioSource> bgSound;
    engine::Ref<engine::AudioSource> buttonSound;
    // Each toggle image shows its override sprite while its channel is off; clearing the override
    // brings back the image's normal look.
    engine::Ref<engine::Image> I_Music;
    engine::Ref<engine::Image> I_Sound;
    engine::AssetRef<engine::Sprite> S_MusicOff;
    engine::AssetRef<engine::Sprite> S_SoundOff;
    // Decibels while on.
    int maxVolumeFx = 0;
    // A base level, not a ceiling: the player's own music volume in decibels is added to it, so 1
    // with a player volume of 0 plays at +1 dB.
    int maxVolumeMusic = 1;
    engine::AssetRef<engine::AudioMixer> MainAudioMixer;
    // Entries may be null; both the "on" and the "off" path skip them.
    std::vector<engine::AssetRef<engine::AudioMixer>> otherMasterAudioMixers;

    // The strings are the lookup names, so renaming a member is harmless to outside data only
    // while its string here stays the same.
    template <class D>
    static void describe(D& d) {
        using C = mainMenu;
        d.field("loadingPanel", &C::loadingPanel);
        d.field("PanelExit", &C::PanelExit);
        d.field("PanelMoreGames", &C::PanelMoreGames);
        d.field("bgSound", &C::bgSound);
        d.field("buttonSound", &C::buttonSound);
        d.field("I_Music", &C::I_Music);
        d.field("I_Sound", &C::I_Sound);
        d.field("S_MusicOff", &C::S_MusicOff);
        d.field("S_SoundOff", &C::S_SoundOff);
        d.field("maxVolumeFx", &C::maxVolumeFx);
        d.field("maxVolumeMusic", &C::maxVolumeMusic);
        d.field("MainAudioMixer", &C::MainAudioMixer);
        d.field("otherMasterAudioMixers", &C::otherMasterAudioMixers);
        d.method("playButton", &C::playButton);
        d.method("ButtonRate", &C::ButtonRate);
        d.method("ButtonSettings", &C::ButtonSettings);
        d.method("ButtonExit", &C::ButtonExit);
        d.method("ButtonYes_Exit", &C::ButtonYes_Exit);
        d.method("ButtonNo_Exit", &C::ButtonNo_Exit);
        d.method("ButtonMoreGames", &C::ButtonMoreGames);
        d.method("ButtonYes_MoreGames", &C::ButtonYes_MoreGames);
        d.method("settings1", &C::settings1);
        d.method("exit_and_ads1", &C::exit_and_ads1);
        d.method("music", &C::music);
        d.method("soundFX", &C::soundFX);
        d.method("refreshSounds", &C::refreshSounds);
        d.method("SetMusic", &C::SetMusic);
        d.method("SetFX", &C::SetFX);
        d.method("SetOtherMasterMixers", &C::SetOtherMasterMixers);
        d.method("playButtonSound", &C::playButtonSound);
        d.method("buttonDeleteALL", &C::buttonDeleteALL);
        d.method("SetMusicVolume", &C::SetMusicVolume);
        d.method("SetSFXVolume", &C::SetSFXVolume);
    }

    void playButton();
    void ButtonRate();
    void ButtonSettings();
    void ButtonExit();
    void ButtonYes_Exit();
    void ButtonNo_Exit();
    void ButtonMoreGames();
    void ButtonYes_MoreGames();
    void settings1();
    void exit_and_ads1();
    void music();
    void soundFX();
    // Safe to repeat: it works out every level afresh from the flags and volumes instead of
    // adjusting the current ones.
    void refreshSounds();
    // The three setters write a raw level without the player's attenuation, and the next
    // refreshSounds overwrites it.
    void SetMusic(int vol);
    void SetFX(int vol);
    void SetOtherMasterMixers(int vol);
    void playButtonSound();
    void buttonDeleteALL();
    void SetMusicVolume(float value);
    void SetSFXVolume(float value);

    // The store pages the rate and more-games buttons open (from data/settings.json).
    static std::string rateAddress();
    static std::string developerAddress();

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    engine::Sequence firstFrame();
    // Static because mixer, parameter and level all come from the caller; it serves the main mixer
    // and the others.
    static void setLevel(const engine::AssetRef<engine::AudioMixer>& mixer, const std::string& parameter,
                         float decibels);
};

} // namespace game
