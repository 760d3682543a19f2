#pragma once
// Scene loading by number, as the game code calls it, on the current engine.

namespace engine {

class Scene;

class SceneManager {
public:
    // Returns at once; the switch happens at the start of the next frame. Loading the number of the
    // running scene reloads it.
    static void loadScene(int buildIndex);
    static Scene& activeScene();
    static int activeSceneIndex();
};

} // namespace engine
