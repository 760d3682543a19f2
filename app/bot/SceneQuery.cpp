/*
 * Finds buttons by scanning the Button objects that findObjectsOfType returns and filtering them
 * by place in the hierarchy, by the method their click calls, or both. The look-up for a clickable
 * button builds on the one by method and then asks BotInput. Nothing is kept between calls, so
 * each one scans again.
 */
#include "app/bot/SceneQuery.h"

#include "app/bot/BotInput.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"

namespace app::bot {

namespace {

// Climbs the parent chain from `go`, starting at `go` itself, so a button sitting on `root` counts
// as below it. A null `root` accepts everything.
bool below(const engine::GameObject& go, const engine::GameObject* root) {
    if (!root) {
        return true;
    }
    for (const engine::Transform* t = &go.transform(); t; t = t->parent()) {
        if (&t->gameObject() == root) {
            return true;
        }
    }
    return false;
}

} // namespace

bool SceneQuery::calls(const engine::Button& button, std::string_view method) {
    // onClick() is not const; reading its calls changes nothing.
    auto& self = const_cast<engine::Button&>(button);
    // Only the method name is compared, not the object called, so equal names on different targets
    // both match.
    for (const auto& call : self.onClick().persistentCalls()) {
        if (call.method == method) {
            return true;
        }
    }
    return false;
}

std::vector<engine::Button*> SceneQuery::buttonsCalling(std::string_view method,
                                                        const engine::GameObject* root) {
    std::vector<engine::Button*> out;
    for (engine::Button* b : engine::findObjectsOfType<engine::Button>()) {
        if (below(b->gameObject(), root) && calls(*b, method)) {
            out.push_back(b);
        }
    }
    return out;
}

engine::Button* SceneQuery::clickableCalling(std::string_view method, const engine::GameObject* root) {
    for (engine::Button* b : buttonsCalling(method, root)) {
        if (BotInput::clickable(*b)) {
            return b;
        }
    }
    return nullptr;
}

std::vector<engine::Button*> SceneQuery::buttonsUnder(const engine::GameObject& root) {
    std::vector<engine::Button*> out;
    for (engine::Button* b : engine::findObjectsOfType<engine::Button>()) {
        if (below(b->gameObject(), &root)) {
            out.push_back(b);
        }
    }
    return out;
}

} // namespace app::bot
