#pragma once
// The developer overlay (F3), drawn with Dear ImGui over the frame: a frame time graph, fixed steps
// per frame, draw calls, the number of objects, and an inspector that shows the JSON dump of the
// picked object (the format of scene files). Objects are picked from the list, or by clicking them in
// the view while the overlay is open (the nearest mesh whose bounds the click's ray meets).

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

#include <array>
#include <string>

union SDL_Event;
typedef struct SDL_Window SDL_Window;

namespace engine {

class Engine;
class GameObject;

class DevOverlay {
public:
    static constexpr int HistoryLength = 240;

    DevOverlay(SDL_Window* window, void* glContext);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }
    // Feeds the event to the overlay while it is shown; true when the overlay uses the pointer or the
    // keyboard, so the game should not act on it.
    bool processEvent(const SDL_Event& event);
    // Real seconds of the frame just finished and its fixed steps.
    void recordFrame(float seconds, int fixedSteps);
    // Draws onto the window's frame buffer (drawable pixels).
    void draw(Engine& engine, const Renderer::Stats& stats);
    // The object under a screen position (pixels, top-left origin) of a width x height view, seen by the
    // main camera; null when none.
    static GameObject* pick(float x, float y, float width, float height);
    GameObject* picked() const { return picked_.get(); }

private:
    bool visible_ = false;
    bool started_ = false;
    std::array<float, HistoryLength> frameMs_{};
    int head_ = 0;
    int lastFixedSteps_ = 0;
    Ref<GameObject> picked_;
    bool pendingPick_ = false;
    float pickX_ = 0, pickY_ = 0;
    SDL_Window* window_ = nullptr;
    std::string filter_;
};

} // namespace engine
