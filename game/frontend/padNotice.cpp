/*
 * Watches the list of connected pads and shows a timed message when it changes. create builds a
 * canvas with a hidden panel and puts the component on the root; start records the pads already
 * there; update compares each frame's list with the recorded one, calls show for differences and
 * hides the panel once its time is up. The recorded list must be replaced after each change, or
 * the same message would return every frame.
 */
#include "game/frontend/padNotice.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace game {

namespace {

engine::InputSystem* input() {
    // Null when no engine is running, which callers treat as nothing to watch.
    engine::Engine* e = engine::Engine::currentOrNull();
    return e ? e->service<engine::InputSystem>() : nullptr;
}

} // namespace

padNotice& padNotice::create() {
    engine::GameObject& root = engine::GameObject::create("PadNotice");
    auto& canvas = root.addComponent<engine::Canvas>();
    root.addComponent<engine::RectTransform>();
    canvas.setScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
    canvas.setReferenceResolution({1280, 720});
    canvas.setMatchWidthOrHeight(0.5f);
    // Above the menus and the HUD, under nothing but the ads' own overlays.
    canvas.setSortOrder(900);

    engine::GameObject& panel = engine::GameObject::create("Panel");
    auto& prt = panel.addComponent<engine::RectTransform>();
    panel.transform().setParent(&root.transform(), false);
    prt.setAnchors({0.5f, 0}, {0.5f, 0});
    prt.setPivot({0.5f, 0});
    prt.setAnchoredPosition({0, 70});
    prt.setSizeDelta({620, 52});
    auto& back = panel.addComponent<engine::Image>();
    back.setColor(engine::Color(0x0F / 255.0f, 0x2A / 255.0f, 0x57 / 255.0f, 0.92f));
    back.setRaycastTarget(false);

    engine::GameObject& label = engine::GameObject::create("Text");
    auto& lrt = label.addComponent<engine::RectTransform>();
    label.transform().setParent(&panel.transform(), false);
    lrt.setAnchors({0, 0}, {1, 1});
    lrt.setSizeDelta({-20, 0});
    auto& text = label.addComponent<engine::Text>();
    text.setFont("DejaVuSans-Bold");
    text.setFontSize(22);
    text.setAlignment(engine::TextAnchor::MiddleCenter);
    text.setColor(engine::Color(1, 1, 1));
    text.setRaycastTarget(false);

    auto& notice = root.addComponent<padNotice>();
    notice.panel_ = engine::Ref<engine::GameObject>(&panel);
    notice.text_ = engine::Ref<engine::Text>(&text);
    // Only the panel is switched off. The component sits on the root, which stays active, so
    // update goes on running while nothing is shown.
    panel.setActive(false);
    engine::dontDestroyOnLoad(root);
    return notice;
}

std::string padNotice::shown() const {
    return panel_ && panel_->activeSelf() && text_ ? text_->text() : std::string();
}

void padNotice::start() {
    // Pads present at start are no news.
    if (auto* in = input()) {
        pads_ = in->padNames();
    }
    started_ = true;
}

void padNotice::show(const std::string& value) {
    if (text_) {
        text_->setText(value);
    }
    if (panel_) {
        panel_->setActive(true);
    }
    // A newer message replaces the text and restarts the time: with 3 seconds, one shown at 10 and
    // another at 12 hide at 15.
    hideAt_ = engine::Time::unscaledTime() + showSeconds;
}

void padNotice::update() {
    engine::InputSystem* in = input();
    if (!in || !started_) {
        return;
    }
    const std::vector<std::string> now = in->padNames();
    if (now != pads_) {
        for (const std::string& name : now) {
            // Counting copies, not just looking for the name, catches a second pad of the same
            // model: going from one "A" to two gives 2 > 1. If several names are new, the last one
            // shown stays.
            if (std::count(now.begin(), now.end(), name) > std::count(pads_.begin(), pads_.end(), name)) {
                show("Controller connected: " + name);
            }
        }
        // Runs after the connection loop, so when the list shrinks the disconnect text is the one
        // that remains.
        if (now.size() < pads_.size()) {
            show(now.empty() ? "Controller disconnected" : "Controller disconnected; another is still connected");
        }
        pads_ = now;
    }
    if (panel_ && panel_->activeSelf() && engine::Time::unscaledTime() >= hideAt_) {
        panel_->setActive(false);
    }
}

} // namespace game
