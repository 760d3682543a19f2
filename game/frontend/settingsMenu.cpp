/*
 * Connects the settings widgets to PlayerSettings and the game window. Each handler changes the
 * stored values or the window, then calls refresh, which rewrites the sliders and labels from what
 * is now stored and ends by having the main menu update its sounds. Widgets therefore never hold
 * the truth themselves. Handlers do nothing to the settings when no PlayerSettings exists, and
 * widget references that are not set are skipped.
 */
#include "game/frontend/settingsMenu.h"

#include "game/frontend/PlayerSettings.h"
#include "game/frontend/mainMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

namespace {

engine::GameWindow* window() {
    engine::Engine* e = engine::Engine::currentOrNull();
    auto* render = e ? e->service<engine::RenderSystem>() : nullptr;
    return render ? &render->window() : nullptr;
}

void show(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) {
        text->setText(value);
    }
}

// Moves the handle without raising the slider's change event, since this is a display update and
// not a drag.
void place(const engine::Ref<engine::Slider>& slider, int percent) {
    if (slider) {
        slider->setRange(0, 100);
        slider->setValueWithoutNotify(static_cast<float>(percent));
    }
}

// Integer division drops to the grid line at or below the value. With a step of 10, 73 goes up to
// 80 or down to 70, while 70 goes down to 60; results are held within 0 to 100.
int stepped(int percent, int direction) {
    // From an odd value the first step lands on the grid.
    const int step = PlayerSettings::VolumeStep;
    const int down = (percent / step) * step;
    const int next = direction > 0 ? down + step : (down == percent ? down - step : down);
    return next < 0 ? 0 : (next > 100 ? 100 : next);
}

} // namespace

void settingsMenu::start() {
    refresh();
}

void settingsMenu::masterDown() {
    if (auto* s = PlayerSettings::current()) {
        s->setMaster(stepped(s->values().master, -1));
    }
    refresh();
}

void settingsMenu::masterUp() {
    if (auto* s = PlayerSettings::current()) {
        s->setMaster(stepped(s->values().master, +1));
    }
    refresh();
}

void settingsMenu::musicDown() {
    if (auto* s = PlayerSettings::current()) {
        s->setMusic(stepped(s->values().music, -1));
    }
    refresh();
}

void settingsMenu::musicUp() {
    if (auto* s = PlayerSettings::current()) {
        s->setMusic(stepped(s->values().music, +1));
    }
    refresh();
}

void settingsMenu::effectsDown() {
    if (auto* s = PlayerSettings::current()) {
        s->setEffects(stepped(s->values().effects, -1));
    }
    refresh();
}

void settingsMenu::effectsUp() {
    if (auto* s = PlayerSettings::current()) {
        s->setEffects(stepped(s->values().effects, +1));
    }
    refresh();
}

void settingsMenu::slidersMoved() {
    auto* s = PlayerSettings::current();
    // While refresh is placing the sliders, some still show old values; reading them back then
    // would overwrite the settings.
    if (!s || refreshing_) {
        return;
    }
    PlayerSettings::Values v = s->values();
    const auto read = [](const engine::Ref<engine::Slider>& slider, int fallback) {
        return slider ? static_cast<int>(std::lround(slider->value())) : fallback;
    };
    // The handler is not told which slider moved, so it reads all three. A slider that is not set
    // keeps its stored value.
    v.master = read(masterSlider, v.master);
    v.music = read(musicSlider, v.music);
    v.effects = read(effectsSlider, v.effects);
    s->setValues(v);
    refresh();
}

void settingsMenu::toggleFullscreen() {
    if (engine::GameWindow* w = window()) {
        w->toggleFullscreen();
    }
    refresh();
}

void settingsMenu::toggleVsync() {
    if (auto* s = PlayerSettings::current()) {
        s->setVsync(!s->values().vsync);
        if (engine::GameWindow* w = window()) {
            // The window gets the value read back from the settings, so both agree.
            w->setVsync(s->values().vsync);
        }
    }
    refresh();
}

void settingsMenu::nextFrameRate() {
    if (auto* s = PlayerSettings::current()) {
        s->setFrameRateCap(s->nextFrameRateCap());
    }
    refresh();
}

void settingsMenu::resetDefaults() {
    if (auto* s = PlayerSettings::current()) {
        s->resetToDefaults();
        if (engine::GameWindow* w = window()) {
            // Resetting the stored values does not touch the window from here, so vsync and
            // windowed mode are set on it directly.
            w->setVsync(s->values().vsync);
            w->setFullscreen(false);
        }
    }
    refresh();
}

void settingsMenu::refresh() {
    const PlayerSettings* s = PlayerSettings::current();
    if (!s) {
        return;
    }
    refreshing_ = true;
    const PlayerSettings::Values& v = s->values();
    place(masterSlider, v.master);
    place(musicSlider, v.music);
    place(effectsSlider, v.effects);
    refreshing_ = false;
    show(masterValue, fmt::format("{} %", v.master));
    show(musicValue, fmt::format("{} %", v.music));
    show(effectsValue, fmt::format("{} %", v.effects));
    const engine::GameWindow* w = window();
    // Fullscreen is read from the window itself; without one the label says so and the button is
    // disabled.
    show(fullscreenLabel, w ? (w->fullscreen() ? "ON" : "OFF") : "NO WINDOW");
    if (fullscreenButton) {
        fullscreenButton->setInteractable(w != nullptr);
    }
    show(vsyncLabel, v.vsync ? "ON" : "OFF");
    show(frameRateLabel, v.frameRateCap == 0 ? std::string("NO CAP") : fmt::format("{} FPS", v.frameRateCap));
    // Comes last and runs on every refresh, so opening the panel also applies the stored volumes.
    applyVolumes();
}

void settingsMenu::applyVolumes() {
    // The mainMenu has to be on this same object; otherwise no sounds are refreshed.
    if (auto* menu = gameObject().getComponent<mainMenu>()) {
        menu->refreshSounds();
    }
}

} // namespace game
