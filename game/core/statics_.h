#pragma once
// In-memory globals that travel from one scene to the next. They live as long as the process and are
// never written to the preference store, so the mode and the sound settings start from their defaults
// at each launch. Scene loads do not reset them.

#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Component;
class GameObject;
class Transform;
} // namespace engine

namespace game {

class statics_ {
public:
    // The selected game mode: 1 level mode (objective panel, countdown restart on continue), 2 the mode
    // whose failed runs record the collected coins as high score, 10 the mode that reports "Level_Play".
    inline static int MODE = 1;
    // Highest level of slot 1; the next-level button stops there.
    inline static int totalLevels = 10;
    inline static int scene_number_mainMenu = 1;
    inline static int scene_number_levelSelection = 2;
    inline static int scene_number_gamePlay = 3;
    inline static bool music = true;
    inline static bool sound = true;
    inline static float UNI_VOLUME = 0.5f;
    inline static bool AUTO_FIRE = false;
    inline static std::string levelObjective;
    // The level's opening cutscene has been closed in this process.
    inline static bool startCutscene1 = false;
    // The player has confirmed the objective and play is live.
    inline static bool GAMEPLAY_STARTED = false;
    inline static bool bmx_continueFromCP = false;
    // Last checkpoint passed; -1 = none.
    inline static int bmx_checkpointNumber = -1;
    // The player's object, assigned by the level controller when a level starts.
    inline static engine::Ref<engine::GameObject> currentPlayer;

    // Logs "Rate_Us_Btn"; on Android also opens the game's store details page.
    static void rateUsS();
    // True on a desktop host (keyboard controls instead of touch).
    static bool platformPc();
    // Copies the world position, then the world rotation, of b's node to a's node.
    static void posRotSet(engine::Component& a, engine::Component& b);
    static void posRotSet(engine::Transform& a, engine::Transform& b);
    // Child i of `parent` (or element i) active exactly when i == index.
    static void oneTrueAmongAll(engine::Transform& parent, int index);
    static void oneTrueAmongAll(const std::vector<engine::Ref<engine::GameObject>>& objects, int index);

    // The store's details page for the application identifier.
    static std::string storeDetailsAddress(const std::string& identifier);

    static void resetToDefaults();
};

} // namespace game
