#pragma once
// Static helpers through which the menus and the gameplay scene show or hide the new-games canvas.
// Both do nothing when no adsController exists.
namespace game {

struct adszManager {
    // Hides the new-games canvas (gameplay controller and level selection, when created).
    static void commonInEveryAwake();
    // Shows (true) or hides the new-games canvas (main menu).
    static void newGames(bool val);
};

} // namespace game
