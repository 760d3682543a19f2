#pragma once
// The settings panel of the main menu: master, music and effects volume (a slider each, dragged with
// the pointer, and - / + buttons for keys and pads), fullscreen, vsync, a frame-rate cap, reset to
// defaults; the controls page is its own panel (controlsMenu). Every change applies at once, through
// the menu's mixer parameters and the window, and is kept in the player's options.json.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

class settingsMenu : public engine::Component {
public:
    engine::Ref<engine::Slider> masterSlider;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> effectsSlider;
    engine::Ref<engine::Text> masterValue;
    engine::Ref<engine::Text> musicValue;
    engine::Ref<engine::Text> effectsValue;
    engine::Ref<engine::Button> fullscreenButton;
    engine::Ref<engine::Text> fullscreenLabel;
    engine::Ref<engine::Text> vsyncLabel;
    engine::Ref<engine::Text> frameRateLabel;

    template <class D>
    static void describe(D& d) {
        using C = settingsMenu;
        d.field("masterSlider", &C::masterSlider);
        d.field("musicSlider", &C::musicSlider);
        d.field("effectsSlider", &C::effectsSlider);
        d.field("masterValue", &C::masterValue);
        d.field("musicValue", &C::musicValue);
        d.field("effectsValue", &C::effectsValue);
        d.field("fullscreenButton", &C::fullscreenButton);
        d.field("fullscreenLabel", &C::fullscreenLabel);
        d.field("vsyncLabel", &C::vsyncLabel);
        d.field("frameRateLabel", &C::frameRateLabel);
        d.method("masterDown", &C::masterDown);
        d.method("masterUp", &C::masterUp);
        d.method("musicDown", &C::musicDown);
        d.method("musicUp", &C::musicUp);
        d.method("effectsDown", &C::effectsDown);
        d.method("effectsUp", &C::effectsUp);
        d.method("slidersMoved", &C::slidersMoved);
        d.method("toggleFullscreen", &C::toggleFullscreen);
        d.method("toggleVsync", &C::toggleVsync);
        d.method("nextFrameRate", &C::nextFrameRate);
        d.method("resetDefaults", &C::resetDefaults);
        d.method("refresh", &C::refresh);
    }

    void masterDown();
    void masterUp();
    void musicDown();
    void musicUp();
    void effectsDown();
    void effectsUp();
    // A slider was dragged: its value (0..100) becomes the setting.
    void slidersMoved();
    void toggleFullscreen();
    void toggleVsync();
    void nextFrameRate();
    // Volumes, display and controls back to the shipped defaults.
    void resetDefaults();
    // Shows the settings as they are and applies the volumes to the mixers.
    void refresh();

protected:
    void start() override;

private:
    void applyVolumes();
    bool refreshing_ = false;
};

} // namespace game
