/*
 * Keeps one menu button focused and drives it from keys, pad or pointer. Each update gathers the
 * buttons that may take focus, repairs the focus if its button is gone or the scope changed, lets
 * a newly hovered button claim it, and only then reads the input. That order means a move or
 * submit acts on a button valid in this frame. lateUpdate then places the highlight frame over the
 * result. Buttons of an overlay replace those of the scopes entirely, and activeScope is treated
 * as null meanwhile.
 */
#include "game/frontend/menuNavigation.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

engine::InputSystem* inputSystem() {
    engine::Engine* e = engine::Engine::currentOrNull();
    return e ? e->service<engine::InputSystem>() : nullptr;
}

bool usable(const engine::Button* b) {
    return b && b->isActiveAndEnabled() && b->interactable();
}

// Screen centre with +y up (screen rectangles count y downward from the top).
engine::Vector2 centre(const engine::Button& b) {
    if (auto* rect = b.gameObject().getComponent<engine::RectTransform>()) {
        const engine::Vector2 c = rect->screenRect().center();
        return engine::Vector2(c.x, -c.y);
    }
    return {};
}

// The walk goes on to the root and keeps the last canvas found, so the outermost one decides the
// order. An object under no canvas counts as 0.
int canvasOrder(const engine::GameObject& go) {
    const engine::Canvas* best = nullptr;
    for (const engine::Transform* t = &go.transform(); t; t = t->parent()) {
        if (const auto* c = t->gameObject().getComponent<engine::Canvas>()) {
            best = c;
        }
    }
    return best ? best->sortOrder() : 0;
}

// Under a panel that spans its whole canvas: a full-screen ad or alert, not a banner or an icon that
// shares the screen with the menu.
bool onFullScreenPanel(const engine::Button& b, const engine::Canvas& canvas) {
    const engine::Transform* top = &canvas.transform();
    // Starts at the parent, so a button that is itself stretched does not qualify by its own
    // rectangle.
    for (const engine::Transform* t = b.transform().parent(); t && t != top; t = t->parent()) {
        const auto* rect = t->gameObject().getComponent<engine::RectTransform>();
        const bool stretched =
            rect && rect->anchorMin() == engine::Vector2(0, 0) && rect->anchorMax() == engine::Vector2(1, 1);
        // With stretched anchors sizeDelta is the difference from the parent's size: -40 in x
        // means 40 units narrower, so the panel does not count.
        if (stretched && rect->sizeDelta().x >= 0 && rect->sizeDelta().y >= 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// Searches from the back because later scopes open over earlier ones. The pointer refers into
// `scopes`, so it holds only until that vector changes.
const menuNavigation::scope* menuNavigation::activeScope() const {
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
        if (it->root && it->root->activeInHierarchy()) {
            return &*it;
        }
    }
    return nullptr;
}

std::vector<engine::Button*> menuNavigation::overlayButtons() const {
    std::vector<engine::Button*> out;
    const int own = canvasOrder(gameObject());
    for (engine::Canvas* canvas : engine::findObjectsOfType<engine::Canvas>()) {
        // The strict comparison also leaves out the menu's own canvas. Nested canvases are skipped
        // because the child search from their root already reaches their buttons.
        if (canvas->sortOrder() <= own || canvas->transform().parent()) {
            continue;
        }
        for (engine::Button* b : canvas->gameObject().getComponentsInChildren<engine::Button>()) {
            if (usable(b) && onFullScreenPanel(*b, *canvas)) {
                out.push_back(b);
            }
        }
    }
    return out;
}

std::vector<engine::Button*> menuNavigation::candidates() const {
    std::vector<engine::Button*> overlay = overlayButtons();
    if (!overlay.empty()) {
        return overlay;
    }
    std::vector<engine::Button*> out;
    if (const scope* s = activeScope()) {
        for (engine::Button* b : s->root->getComponentsInChildren<engine::Button>()) {
            if (usable(b)) {
                out.push_back(b);
            }
        }
    }
    return out;
}

// Null is allowed and clears the focus.
void menuNavigation::focus(engine::Button* button) {
    focused_ = engine::Ref<engine::Button>(button);
}

void menuNavigation::focusObject(engine::GameObject* button) {
    focus(button ? button->getComponent<engine::Button>() : nullptr);
}

// Scores each button by distance along the direction plus 2.5 times the sideways offset, and the
// lowest wins. Moving right, a button at offset (100, 10) scores 125 and beats a nearer one at
// (60, 40), which scores 160. If the focus is missing or no longer a candidate, the first
// candidate takes it instead.
bool menuNavigation::move(engine::Vector2 direction) {
    const std::vector<engine::Button*> all = candidates();
    engine::Button* from = focused_.get();
    if (!from || std::find(all.begin(), all.end(), from) == all.end()) {
        if (all.empty()) {
            return false;
        }
        focus(all.front());
        return true;
    }
    const engine::Vector2 here = centre(*from);
    engine::Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (engine::Button* b : all) {
        if (b == from) {
            continue;
        }
        const engine::Vector2 d = centre(*b) - here;
        const float along = d.x * direction.x + d.y * direction.y;
        // Leaves out buttons behind, or level with, the current one; the one-pixel margin absorbs
        // small layout differences.
        if (along <= 1) {
            continue;
        }
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Straight ahead beats nearer but off to the side.
        const float score = along + across * 2.5f;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (!best) {
        return false;
    }
    focus(best);
    return true;
}

bool menuNavigation::submit() {
    engine::Button* b = focused_.get();
    // Checked again here because the button may have been hidden or disabled since it took the
    // focus.
    if (!usable(b)) {
        return false;
    }
    b->onClick().invoke();
    return true;
}

// Turns the axes into one of four unit directions, with a dead zone below 0.5. The larger axis
// wins and a tie goes to vertical, so (0.6, 0.7) means up.
void menuNavigation::readDirection(float h, float v) {
    engine::Vector2 dir;
    if (std::fabs(h) >= 0.5f || std::fabs(v) >= 0.5f) {
        if (std::fabs(h) > std::fabs(v)) {
            dir = engine::Vector2(h > 0 ? 1.0f : -1.0f, 0);
        } else {
            dir = engine::Vector2(0, v > 0 ? 1.0f : -1.0f);
        }
    }
    const float dt = engine::Time::unscaledDeltaTime();
    if (dir.x == 0 && dir.y == 0) {
        // Forgetting the direction on release lets the next press move at once, even the same way.
        heldDirection_ = dir;
        return;
    }
    if (dir.x != heldDirection_.x || dir.y != heldDirection_.y) {
        heldDirection_ = dir;
        heldFor_ = 0;
        nextRepeat_ = repeatDelay;
        move(dir);
        return;
    }
    heldFor_ += dt;
    if (heldFor_ >= nextRepeat_) {
        // Adding to the threshold keeps the rhythm steady: with the defaults, moves come at 0,
        // 0.4, 0.52 and 0.64 seconds. Each call makes at most one move.
        nextRepeat_ += repeatInterval;
        move(dir);
    }
}

void menuNavigation::update() {
    const std::vector<engine::Button*> all = candidates();
    // The scope changed (a panel opened or closed): start from its first button.
    const scope* now = overlayButtons().empty() ? activeScope() : nullptr;
    engine::Button* current = focused_.get();
    const bool lost = !current || std::find(all.begin(), all.end(), current) == all.end();
    // An overlay sets `now` to null, so closing it counts as a scope change and focus returns to
    // the scope's first button. If that button is unusable, a focus that is still valid stays.
    if (now != lastScope_ || lost) {
        lastScope_ = now;
        if (now && usable(now->first.get())) {
            focus(now->first.get());
        } else if (lost) {
            focus(all.empty() ? nullptr : all.front());
        }
    }
    // The pointer moving onto a button gives it the focus (keys may move it away again).
    engine::Button* hovered = nullptr;
    for (engine::Button* b : all) {
        if (b->state() == engine::SelectionState::Highlighted) {
            hovered = b;
            break;
        }
    }
    // Only a change of hover moves the focus; a pointer resting on a button would otherwise take
    // it back from the keys every frame.
    if (hovered != hovered_.get()) {
        hovered_ = engine::Ref<engine::Button>(hovered);
        if (hovered) {
            focus(hovered);
        }
    }
    engine::InputSystem* input = inputSystem();
    if (!input) {
        return;
    }
    const float h = input->hasAxis(horizontalAxis) ? input->getAxis(horizontalAxis) : 0.0f;
    const float v = input->hasAxis(verticalAxis) ? input->getAxis(verticalAxis) : 0.0f;
    readDirection(h, v);
    // Submit wins when both are pressed in one frame. Cancel does nothing under an overlay, where
    // `now` is null.
    if (input->hasButton(submitButton) && input->getButtonDown(submitButton)) {
        submit();
    } else if (input->hasButton(cancelButton) && input->getButtonDown(cancelButton) && now &&
               usable(now->cancel.get())) {
        now->cancel->onClick().invoke();
    }
}

void menuNavigation::lateUpdate() {
    engine::RectTransform* frame = highlight.get();
    if (!frame) {
        return;
    }
    engine::Button* b = focused_.get();
    auto* rect = b ? b->gameObject().getComponent<engine::RectTransform>() : nullptr;
    auto* parent = frame->transform().parent()
                       ? frame->transform().parent()->gameObject().getComponent<engine::RectTransform>()
                       : nullptr;
    // A rectangle not yet laid out has no usable screen position, so the frame stays hidden until
    // it does.
    const bool show = rect && parent && rect->laidOut() && usable(b);
    if (frame->gameObject().activeSelf() != show) {
        frame->gameObject().setActive(show);
    }
    if (!show) {
        return;
    }
    // Screen pixels (y down from the top) to the parent's canvas units, from its lower-left corner.
    const engine::Vector2 ppu = parent->pixelsPerUnit();
    if (ppu.x <= 0 || ppu.y <= 0) {
        return;
    }
    const engine::Rect& target = rect->screenRect();
    const engine::Rect& base = parent->screenRect();
    // With both anchors at the lower-left corner, the position is measured from there and
    // sizeDelta is the frame's full size.
    frame->setAnchorMin(engine::Vector2(0, 0));
    frame->setAnchorMax(engine::Vector2(0, 0));
    frame->setPivot(engine::Vector2(0.5f, 0.5f));
    // The vertical term flips the axis: with a parent at (0, 0), height 720 and 2 pixels per unit,
    // a target centre of (400, 200) becomes (200, 260).
    frame->setAnchoredPosition(engine::Vector2((target.center().x - base.x) / ppu.x,
                                               (base.y + base.height - target.center().y) / ppu.y));
    // The margin is added on both sides, so a 200-pixel-wide button at 2 pixels per unit gets a
    // frame 112 units wide with the default 6.
    frame->setSizeDelta(engine::Vector2(target.width / ppu.x + 2 * highlightMargin,
                                        target.height / ppu.y + 2 * highlightMargin));
}

} // namespace game
