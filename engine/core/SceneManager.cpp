/*
 * Forwards static calls to the current engine and keeps no state of its own.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"

namespace engine {

void SceneManager::loadScene(int buildIndex) {
    Engine::current().requestSceneLoad(buildIndex);
}
Scene& SceneManager::activeScene() {
    return Engine::current().activeScene();
}
int SceneManager::activeSceneIndex() {
    return Engine::current().activeSceneIndex();
}

} // namespace engine
