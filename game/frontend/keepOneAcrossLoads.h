#pragma once
// Keeps exactly one copy of a persistent object whatever scene is loaded or reloaded. Put it first on
// the root object that carries a persistent SDK component: the first copy to wake is kept across scene
// loads; a later copy (the loading scene opened again) is switched off before any of its other
// components wakes, and destroyed, so it never registers itself, fetches or logs.

#include "engine/core/Component.h"

#include <string>

namespace game {

class keepOneAcrossLoads : public engine::Component {
public:
    // What the object is; copies with the same key are one object. Empty: the object's name.
    std::string key;

    template <class D>
    static void describe(D& d) {
        d.field("key", &keepOneAcrossLoads::key);
    }

    // The kept object for `key`, null when there is none (yet, or any more).
    static engine::GameObject* kept(const std::string& key);

protected:
    void awake() override;
};

} // namespace game
