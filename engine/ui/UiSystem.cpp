/*
 * Turns queued pointer input into calls on the components under the pointer, and live canvases
 * into the draw list that raycast searches. Input moves from pending_ to ready_ at frame start and
 * is delivered in the update phase, with a new layout before each event because the previous
 * handler may have changed the elements. Layout walks each root canvas depth first: visit records
 * an element's graphic, works out its children's boxes, has place store them, and recurses. Hit
 * testing reads the finished list backwards, so its answers are only as fresh as the last layout.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>
#include <cmath>

namespace engine {

// A element's own frame: pixel = origin + scale * local (+y up from the window's bottom edge); `rect` is
// the element's rectangle in that frame.
struct UiSystem::Frame {
    Vector2 origin;
    Vector2 scale{1, 1};
    Rect rect;
    // Screen pixels the element may show in; none outside every mask.
    std::optional<Rect> clip;
};

namespace {

// The first component of exactly the final class T. Layout asks every element for several kinds, and
// comparing types is much cheaper than the failed casts of getComponent on elements that lack them.
template <class T>
T* exact(const GameObject& go) {
    // The typeid test below would miss an object of a derived class, so T has to be final.
    static_assert(std::is_final_v<T>);
    for (int i = 0; i < go.componentCount(); ++i) {
        Component& c = go.componentAt(i);
        if (typeid(c) == typeid(T)) {
            return static_cast<T*>(&c);
        }
    }
    return nullptr;
}

// Handlers can disable or destroy components, so stored references go through this check again
// before they are called.
PointerTarget* targetOf(Component* c) {
    return c && c->isActiveAndEnabled() ? dynamic_cast<PointerTarget*>(c) : nullptr;
}

} // namespace

// A repeated call returns the service already installed and registers no system twice. The systems
// capture the service by reference, so it must outlive them.
UiSystem& UiSystem::install(Engine& engine) {
    if (UiSystem* existing = engine.service<UiSystem>()) {
        return *existing;
    }
    UiSystem& ui = engine.setService(std::make_unique<UiSystem>());
    engine.addSystem(SystemPhase::FrameStart, SystemRank::UiPointer, "ui.pointer",
                     [&ui] { ui.beginFrame(); });
    engine.addSystem(SystemPhase::Update, SystemRank::UiClicks, "ui.clicks",
                     [&ui] { ui.deliverPointerEvents(); });
    engine.addSystem(SystemPhase::Render, SystemRank::UiLayout, "ui.layout", [&ui] { ui.layout(); });
    const auto spriteDir = engine.config().contentDir / "sprites";
    const auto uiDir = engine.config().contentDir / "ui";
    // The directories are captured by value because the loader can run after install has returned.
    // A sprite found in sprites/ wins over an SVG of the same name in ui/.
    engine.assets().registerKind(std::string(Sprite::kind), [spriteDir, uiDir](const std::string& name) {
        auto sprite = Sprite::load(spriteDir, name);
        return sprite ? sprite : Sprite::loadSvg(uiDir, name);
    });
    return ui;
}

UiSystem* UiSystem::current() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->service<UiSystem>() : nullptr;
}

void UiSystem::setScreenSize(int width, int height) {
    // Both sides are checked before either is stored, so a refused call leaves the old size
    // intact. An accepted size reaches the elements at the next layout().
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide) {
        Log::error("UI: screen size {}x{} refused; each side must be 1..{} pixels", width, height, MaxSide);
        return;
    }
    width_ = width;
    height_ = height;
}

// Pointer queue -------------------------------------------------------------------------------------

void UiSystem::queue(PointerKind kind, int id, float x, float y) {
    // A NaN kept as the press or last position would spread into later deltas and distance tests.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        Log::error("UI: pointer {} position ({}, {}) is not finite; ignored", id, x, y);
        return;
    }
    pending_.push_back({kind, id, Vector2(x, y)});
}

void UiSystem::pointerDown(int pointerId, float x, float y) {
    queue(PointerKind::Down, pointerId, x, y);
}
void UiSystem::pointerMove(int pointerId, float x, float y) {
    queue(PointerKind::Move, pointerId, x, y);
}
void UiSystem::pointerUp(int pointerId, float x, float y) {
    queue(PointerKind::Up, pointerId, x, y);
}

void UiSystem::beginFrame() {
    // Events of a frame in which no canvas updated could hit nothing; a release still ends its press.
    for (const QueuedPointer& e : ready_) {
        if (e.kind == PointerKind::Up) {
            auto it = pointers_.find(e.id);
            if (it != pointers_.end() && it->second.down) {
                PointerEvent ev{e.id, e.position, it->second.pressPosition,
                                e.position - it->second.lastPosition};
                // The state is copied and erased first, so the handlers run with the pointer
                // already released. The press ends here without a click.
                PointerState lost = it->second;
                pointers_.erase(it);
                if (PointerTarget* t = targetOf(lost.press.get())) {
                    t->pointerUp(ev);
                }
                if (PointerTarget* t = targetOf(lost.drag.get()); t && lost.dragging) {
                    t->endDrag(ev);
                }
            }
        }
    }
    // Whatever was left undelivered lands in pending_ through the swap and is dropped by the
    // clear; both vectors keep their storage for reuse.
    ready_.swap(pending_);
    pending_.clear();
}

void UiSystem::deliverPointerEvents() {
    if (ready_.empty()) {
        return;
    }
    // Handlers may queue more input; that goes to pending_ and waits for the next frame.
    std::vector<QueuedPointer> events;
    events.swap(ready_);
    for (const QueuedPointer& e : events) {
        layout();
        process(e);
    }
}

void UiSystem::process(const QueuedPointer& e) {
    // An id not seen before gets a default state here. Id 0 is the mouse; the state of any other
    // id survives this call only while it is down.
    PointerState& st = pointers_[e.id];
    PointerEvent ev{e.id, e.position, st.pressPosition, e.position - st.lastPosition};
    switch (e.kind) {
    case PointerKind::Down:
        processDown(st, ev);
        break;
    case PointerKind::Move:
        processMove(st, ev);
        break;
    case PointerKind::Up:
        processUp(st, ev);
        break;
    }
    if (e.id != 0 && !pointers_[e.id].down) {
        // Touches exist only while down; the mouse keeps its hover.
        pointers_.erase(e.id);
    }
}

void UiSystem::processDown(PointerState& st, PointerEvent& ev) {
    if (st.down) {
        // A second press without a release: end the first one where it is.
        PointerEvent up = ev;
        processUp(st, up);
    }
    // Both searches start at the same graphic but may stop at different ancestors: a pressable
    // child inside a draggable parent gets the press and the parent the drag. processMove settles
    // which one keeps the pointer.
    Component* press = handlerAt(ev.position, true);
    Component* drag = handlerAt(ev.position, false);
    updateHover(st, press ? press : drag, ev);
    // The state is filled in before the handler is called. The event was built from the previous
    // press, so its press position and delta are reset as well.
    st.down = true;
    st.dragging = false;
    st.press = Ref<Component>(press);
    st.drag = Ref<Component>(drag);
    st.pressPosition = ev.position;
    st.lastPosition = ev.position;
    ev.pressPosition = ev.position;
    ev.delta = Vector2();
    if (PointerTarget* t = targetOf(press)) {
        t->pointerDown(ev);
    }
}

// With the pointer up, a move only updates hover. While it is down hover is left alone, and the
// move can start or continue a drag.
void UiSystem::processMove(PointerState& st, PointerEvent& ev) {
    if (!st.down) {
        Component* over = handlerAt(ev.position, true);
        updateHover(st, over ? over : handlerAt(ev.position, false), ev);
        st.lastPosition = ev.position;
        return;
    }
    PointerTarget* drag = targetOf(st.drag.get());
    if (!st.dragging && drag) {
        const bool sameHandler = st.drag.get() == st.press.get();
        // A component that takes both press and drag starts dragging at the first move. With
        // separate handlers the straight distance from the press decides: from (100, 100) to (106,
        // 108) is 10 pixels, just enough at the default threshold.
        if (sameHandler || Vector2::distance(ev.position, st.pressPosition) >= dragThreshold_) {
            st.dragging = true;
            drag->beginDrag(ev);
            if (!sameHandler) {
                // The drag takes the pointer over: the press ends without a click.
                if (PointerTarget* press = targetOf(st.press.get())) {
                    press->pointerUp(ev);
                }
                // With no press left, processUp sends this component neither a second pointerUp
                // nor a click.
                st.press.reset();
            }
        }
    }
    // The move that begins a drag is also delivered as its first drag step.
    if (st.dragging && drag) {
        drag->drag(ev);
    }
    st.lastPosition = ev.position;
}

void UiSystem::processUp(PointerState& st, PointerEvent& ev) {
    if (!st.down) {
        return;
    }
    Component* under = handlerAt(ev.position, true);
    // The handlers are kept in a copy and the state is cleared before they are called, so it
    // already reads as released while they run. The component under the pointer was looked up
    // earlier for the same reason: handlers may change what is there.
    PointerState was = st;
    st.down = false;
    st.dragging = false;
    st.press.reset();
    st.drag.reset();
    st.lastPosition = ev.position;
    if (PointerTarget* press = targetOf(was.press.get())) {
        press->pointerUp(ev);
        // A click needs the release to land on the component that took the press, and that
        // component must still be enabled after its own pointerUp.
        if (under == was.press.get() && targetOf(under)) {
            press->pointerClick(ev);
        }
    }
    if (PointerTarget* drag = targetOf(was.drag.get()); drag && was.dragging) {
        drag->endDrag(ev);
    }
    // A lifted touch hovers over nothing, so its hover ends with an exit. The mouse is still
    // somewhere and takes up whatever lies under it.
    if (ev.pointerId != 0) {
        updateHover(st, nullptr, ev);
    } else {
        updateHover(st, under ? under : handlerAt(ev.position, false), ev);
    }
}

// Calls are made only when the hovered component changes, the exit of the old one before the enter
// of the new one. Passing null just ends the hover.
void UiSystem::updateHover(PointerState& st, Component* now, const PointerEvent& ev) {
    if (st.hover.get() == now) {
        return;
    }
    if (PointerTarget* old = targetOf(st.hover.get())) {
        old->pointerExit(ev);
    }
    st.hover = Ref<Component>(now);
    if (PointerTarget* t = targetOf(now)) {
        t->pointerEnter(ev);
    }
}

// Only the top-most graphic counts. If neither it nor an ancestor handles the pointer the result
// is null, and elements drawn beneath it get no turn.
Component* UiSystem::handlerAt(const Vector2& screen, bool press) const {
    const Graphic* hit = raycast(screen);
    if (!hit) {
        return nullptr;
    }
    for (const Transform* t = &hit->transform(); t; t = t->parent()) {
        for (Component* c : t->gameObject().components()) {
            PointerTarget* target = targetOf(c);
            if (target && (press ? target->handlesPress() : target->handlesDrag())) {
                return c;
            }
        }
    }
    return nullptr;
}

Graphic* UiSystem::raycast(const Vector2& screen) const {
    for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it) {
        Graphic* g = it->graphic;
        // The enabled state is tested again because a graphic may have been switched off since the
        // layout that listed it.
        if (g->raycastTarget() && g->isActiveAndEnabled() && it->screenRect.contains(screen) &&
            (!it->clip || it->clip->contains(screen))) {
            return g;
        }
    }
    return nullptr;
}

// Virtual input -------------------------------------------------------------------------------------

void UiSystem::setVirtualInput(AxisSink axis, ButtonSink button) {
    axisSink_ = std::move(axis);
    buttonSink_ = std::move(button);
}

void UiSystem::setVirtualAxis(const std::string& name, float value) {
    if (axisSink_) {
        axisSink_(name, value);
    } else if (!warnedNoSink_) {
        warnedNoSink_ = true;
        Log::warning("UI: on-screen controls have no input to feed (setVirtualInput was not called)");
    }
}

void UiSystem::setVirtualButton(const std::string& name, bool down) {
    if (buttonSink_) {
        buttonSink_(name, down);
    } else if (!warnedNoSink_) {
        warnedNoSink_ = true;
        Log::warning("UI: on-screen controls have no input to feed (setVirtualInput was not called)");
    }
}

// Canvases and layout -------------------------------------------------------------------------------

std::uint64_t UiSystem::addCanvas(Canvas& canvas) {
    removeCanvas(canvas);
    canvases_.emplace_back(canvas);
    return canvas.serial() != 0 ? canvas.serial() : nextSerial_++;
}

void UiSystem::removeCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&canvas](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

void UiSystem::layout() {
    drawList_.clear();
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> roots;
    roots.reserve(canvases_.size());
    for (const Ref<Canvas>& c : canvases_) {
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        // A canvas below another is reached by the walk from the outer one, and making it a root
        // too would draw it twice. The outer canvas counts even when it is disabled.
        bool nested = false;
        for (const Transform* p = c->transform().parent(); p && !nested; p = p->parent()) {
            nested = p->gameObject().getComponent<Canvas>() != nullptr;
        }
        if (!nested) {
            roots.push_back(c.get());
        }
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder() != b->sortOrder() ? a->sortOrder() < b->sortOrder() : a->serial() < b->serial();
    });
    const auto w = static_cast<float>(width_);
    const auto h = static_cast<float>(height_);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        Canvas& canvas = *roots[i];
        const float sf = canvas.scaleFactorFor(w, h);
        // The root rectangle is the window measured in canvas units: 1280 x 720 pixels at scale
        // factor 2 give 640 x 360 units.
        Frame frame{Vector2(), Vector2(sf, sf), Rect(0, 0, w / sf, h / sf), std::nullopt};
        // The root canvas fills the window, so its own anchors and size are not consulted.
        if (auto* rt = canvas.getComponent<RectTransform>()) {
            rt->laidOut_ = true;
            rt->rect_ = frame.rect;
            rt->origin_ = frame.origin;
            rt->scale_ = frame.scale;
            rt->screenRect_ = Rect(0, 0, w, h);
            rt->screenHeight_ = h;
        }
        visit(canvas.gameObject(), frame, static_cast<int>(i), &canvas.gameObject());
    }
}

// Example with parent origin (0, 0), parent scale 2, local scale 1, pivot (0.5, 0.5) and box (100,
// 50, 200, 100): the pivot is at (200, 100), the origin at pixel (400, 200) and rect is (-100,
// -50, 200, 100). That covers (200, 100) to (600, 300) from the bottom edge, so in a 720 pixel
// high window screenRect_ is (200, 420, 400, 200).
void UiSystem::place(RectTransform& rt, const Frame& parent, const Rect& box, Frame& out) {
    // `box` is the element's rectangle in the parent's frame; the pivot is its origin.
    const Vector2 pivotPos = box.min() + Vector2::scale(rt.pivot_, box.size());
    const Vector3 s = rt.transform().localScale();
    out.origin = parent.origin + Vector2::scale(parent.scale, pivotPos);
    out.clip = parent.clip;
    // The frame's origin is the pivot, so the local scale grows or shrinks the element around its
    // pivot.
    out.scale = Vector2::scale(parent.scale, Vector2(s.x, s.y));
    out.rect = Rect(-rt.pivot_.x * box.width, -rt.pivot_.y * box.height, box.width, box.height);
    const Vector2 a = out.origin + Vector2::scale(out.scale, out.rect.min());
    const Vector2 b = out.origin + Vector2::scale(out.scale, out.rect.max());
    const Rect up = Rect::fromCorners(a, b);
    const auto h = static_cast<float>(height_);
    rt.laidOut_ = true;
    rt.rect_ = out.rect;
    rt.origin_ = out.origin;
    rt.scale_ = out.scale;
    rt.screenRect_ = Rect(up.x, h - (up.y + up.height), up.width, up.height);
    rt.screenHeight_ = h;
}

void UiSystem::visit(GameObject& go, const Frame& outer, int canvasIndex, GameObject* canvasRoot) {
    auto* own = exact<RectTransform>(go);
    // One graphic per element, as the renderer expects; none where its masks leave nothing.
    if (auto* g = go.getComponent<Graphic>(); g && g->isActiveAndEnabled() && own) {
        // With no mask around it the element gets a dummy rectangle that passes the test below.
        const Rect left = outer.clip ? Rect::overlap(*outer.clip, own->screenRect_) : Rect(0, 0, 1, 1);
        if (left.width > 0 && left.height > 0) {
            drawList_.push_back({g, own->screenRect_, g->drawColor(), canvasIndex, outer.clip});
        }
    }
    if (own) {
        // Taken after the element's own graphic is added, so this is the index where its
        // descendants' items begin.
        own->drawSlot_ = drawList_.size();
    }
    // The frame the children are laid out in: this element's, clipped by its own mask.
    Frame frame = outer;
    if (const auto* mask = exact<RectMask>(go); mask && mask->clips() && own) {
        // Nested masks intersect. The element's own graphic was added with the outer clip, so a
        // mask cuts only what is below it.
        frame.clip = outer.clip ? Rect::overlap(*outer.clip, own->screenRect_) : own->screenRect_;
    }
    const auto* grid = exact<GridLayoutGroup>(go);
    if (grid && !grid->isActiveAndEnabled()) {
        grid = nullptr;
    }
    if (grid) {
        layoutGrid(go, *grid, frame, canvasIndex, canvasRoot);
        return;
    }
    const Rect& pr = frame.rect;
    for (Transform* child : go.transform().children()) {
        GameObject& cgo = child->gameObject();
        // activeSelf is enough because the walk starts at an active canvas and skips inactive
        // children, so the ancestors are known to be active.
        if (!cgo.activeSelf()) {
            continue;
        }
        auto* rt = exact<RectTransform>(cgo);
        if (!rt) {
            // Plain objects pass their parent's rectangle through.
            visit(cgo, frame, canvasIndex, canvasRoot);
            continue;
        }
        // Anchors are fractions of the parent's rectangle, and sizeDelta_ is added to the area
        // they span. In a 640 x 360 parent, anchors (0, 0) to (1, 1) with sizeDelta_ (-20, -20), a
        // centred pivot and no offset give a 620 x 340 box at (10, 10).
        const Vector2 aMin = pr.min() + Vector2::scale(rt->anchorMin_, pr.size());
        const Vector2 aMax = pr.min() + Vector2::scale(rt->anchorMax_, pr.size());
        const Vector2 size = (aMax - aMin) + rt->sizeDelta_;
        const Vector2 pivotPos = aMin + Vector2::scale(aMax - aMin, rt->pivot_) + rt->anchoredPosition_;
        const Vector2 boxMin = pivotPos - Vector2::scale(rt->pivot_, size);
        Frame cf;
        place(*rt, frame, Rect(boxMin.x, boxMin.y, size.x, size.y), cf);
        visit(cgo, cf, canvasIndex, canvasRoot);
    }
}

void UiSystem::layoutGrid(GameObject& go, const GridLayoutGroup& grid, const Frame& frame, int canvasIndex,
                          GameObject* canvasRoot) {
    std::vector<std::pair<GameObject*, RectTransform*>> cells;
    for (Transform* child : go.transform().children()) {
        GameObject& cgo = child->gameObject();
        if (cgo.activeSelf()) {
            cells.emplace_back(&cgo, exact<RectTransform>(cgo));
        }
    }
    int cellCount = 0;
    for (const auto& [cgo, rt] : cells) {
        cellCount += rt ? 1 : 0;
    }
    const Rect& pr = frame.rect;
    const RectOffset& pad = grid.padding();
    const Vector2 cell = grid.cellSize();
    const Vector2 gap = grid.spacing();
    // Capping the columns at the number of cells lets alignment work with the width really used.
    // The lower bound of 1 keeps the divisions below valid in an empty grid.
    const int cols = std::max(1, std::min(grid.columnsFor(cellCount, pr.width), std::max(1, cellCount)));
    // Rounds up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = std::max(1, (cellCount + cols - 1) / cols);
    const float needW = static_cast<float>(cols) * cell.x + static_cast<float>(cols - 1) * gap.x;
    const float needH = static_cast<float>(rows) * cell.y + static_cast<float>(rows - 1) * gap.y;
    // The alignment factor shares out the space left after cells, gaps and padding. Width 400 with
    // three 100 wide cells, gaps of 10 and padding of 10 a side leaves 60, so a centred grid
    // starts at 10 + 30 = 40.
    const float startX =
        static_cast<float>(pad.left) + (pr.width - needW - static_cast<float>(pad.left + pad.right)) *
                                           horizontalFactor(grid.childAlignment());
    const float startY =
        static_cast<float>(pad.top) + (pr.height - needH - static_cast<float>(pad.top + pad.bottom)) *
                                          verticalFactor(grid.childAlignment());
    int index = 0;
    for (const auto& [cgo, rt] : cells) {
        // A child without a RectTransform takes no cell; its own children are laid out in the
        // grid's whole rectangle.
        if (!rt) {
            visit(*cgo, frame, canvasIndex, canvasRoot);
            continue;
        }
        const int col = index % cols;
        const int row = index / cols;
        ++index;
        const float x = pr.x + startX + static_cast<float>(col) * (cell.x + gap.x);
        // Rows go down from the top edge; the frame's +y is up.
        const float top = pr.y + pr.height - startY - static_cast<float>(row) * (cell.y + gap.y);
        Frame cf;
        // The cell alone decides position and size here; the child's anchors and sizeDelta_ are
        // not read.
        place(*rt, frame, Rect(x, top - cell.y, cell.x, cell.y), cf);
        visit(*cgo, cf, canvasIndex, canvasRoot);
    }
}

} // namespace engine
