#pragma once
// The UI module's engine service: the window size, the live canvases, layout, the draw list for the
// renderer, hit testing and the pointer queue.
//
// Pointer input (pointerDown/Move/Up) may arrive at any time; it is queued, taken at the start of the
// next frame ("frame start" system) and delivered at the start of that frame's update phase (an
// "update" system), so click handlers run where game code expects them and at any time scale.
// Events queued during a frame wait for the next one.

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/Rect.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Canvas;
class Component;
class Engine;
class GameObject;
class Graphic;
class GridLayoutGroup;
class RectTransform;

class UiSystem {
public:
    static constexpr int DefaultWidth = 1280;
    static constexpr int DefaultHeight = 720;
    static constexpr int MaxSide = 32768;

    // One thing to draw, in draw order (later on top).
    struct DrawItem {
        Graphic* graphic = nullptr;
        // Pixels, top-left origin, +y down.
        Rect screenRect;
        Color color;
        // Index of its canvas in draw order.
        int canvas = 0;
        // Pixels like screenRect: the part of the screen the masks around it leave (see RectMask).
        std::optional<Rect> clip;
    };

    // Installs the service, its frame-start and render systems, and the "sprite" asset kind (read from
    // the content folder's sprites/).
    static UiSystem& install(Engine& engine);
    // The current engine's UI service; null when there is no engine or the module is not installed.
    static UiSystem* current();

    // Pixels, 1..MaxSide each; anything else is refused with an error. Default 1280 x 720.
    void setScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // Pointer input in pixels (top-left origin, +y down); queued until the next frame's update.
    void pointerDown(int pointerId, float x, float y);
    void pointerMove(int pointerId, float x, float y);
    void pointerUp(int pointerId, float x, float y);
    // Pixels a pressed pointer must travel before a drag starts (default 10).
    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float pixels) { dragThreshold_ = pixels >= 0 ? pixels : 0; }

    // Lays every live canvas out and rebuilds the draw list. Runs in the render phase and before each
    // pointer event; call it after changing elements to read fresh rectangles.
    void layout();
    const std::vector<DrawItem>& drawList() const { return drawList_; }
    // The top-most live raycast target under the position as of the last layout, inside its masks;
    // null when none.
    Graphic* raycast(const Vector2& screen) const;

    // Named virtual input the on-screen controls drive (set by the app from the input module).
    using AxisSink = std::function<void(const std::string& name, float value)>;
    using ButtonSink = std::function<void(const std::string& name, bool down)>;
    void setVirtualInput(AxisSink axis, ButtonSink button);
    void setVirtualAxis(const std::string& name, float value);
    void setVirtualButton(const std::string& name, bool down);

    // Used by Canvas.
    std::uint64_t addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    // The update-phase system.
    void deliverPointerEvents();
    // The frame-start system.
    void beginFrame();

private:
    enum class PointerKind { Down, Move, Up };
    struct QueuedPointer {
        PointerKind kind;
        int id;
        Vector2 position;
    };
    struct PointerState {
        bool down = false;
        bool dragging = false;
        Ref<Component> press;
        Ref<Component> drag;
        Ref<Component> hover;
        Vector2 pressPosition;
        Vector2 lastPosition;
    };
    struct Frame;

    void queue(PointerKind kind, int id, float x, float y);
    void process(const QueuedPointer& e);
    void processDown(PointerState& st, PointerEvent& ev);
    void processMove(PointerState& st, PointerEvent& ev);
    void processUp(PointerState& st, PointerEvent& ev);
    void updateHover(PointerState& st, Component* now, const PointerEvent& ev);
    Component* handlerAt(const Vector2& screen, bool press) const;
    void visit(GameObject& go, const Frame& frame, int canvasIndex, GameObject* canvasRoot);
    void layoutGrid(GameObject& go, const GridLayoutGroup& grid, const Frame& frame, int canvasIndex,
                    GameObject* canvasRoot);
    void place(RectTransform& rt, const Frame& parent, const Rect& box, Frame& out);

    int width_ = DefaultWidth;
    int height_ = DefaultHeight;
    float dragThreshold_ = 10;
    std::uint64_t nextSerial_ = 1;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<DrawItem> drawList_;
    std::vector<QueuedPointer> pending_;
    std::vector<QueuedPointer> ready_;
    std::map<int, PointerState> pointers_;
    AxisSink axisSink_;
    ButtonSink buttonSink_;
    bool warnedNoSink_ = false;
};

} // namespace engine
