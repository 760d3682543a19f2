#pragma once
// Read-only look-ups the pilots share: the buttons of the running scene by what they do (the
// operation their click calls, as the scene data binds it), so a pilot finds "the button that starts
// the level" however a screen is laid out.

#include <string_view>
#include <vector>

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace app::bot {

class SceneQuery {
public:
    // Buttons shown now (active in the hierarchy) whose click calls `method`; below `root` when given.
    static std::vector<engine::Button*> buttonsCalling(std::string_view method,
                                                       const engine::GameObject* root = nullptr);
    // The first of them that a click can reach now; null when none.
    static engine::Button* clickableCalling(std::string_view method,
                                            const engine::GameObject* root = nullptr);
    // Buttons shown now below `root`, in scene order.
    static std::vector<engine::Button*> buttonsUnder(const engine::GameObject& root);
    // Whether the click of `button` calls `method`.
    static bool calls(const engine::Button& button, std::string_view method);
};

} // namespace app::bot
