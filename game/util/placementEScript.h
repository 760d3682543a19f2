#pragma once
// An authoring aid: BuildObject lines up the children of its object, `difference` apart along world
// forward, counted back from the last child.

#include "engine/core/Component.h"

namespace game {

class placementEScript : public engine::Component {
public:
    float difference = 1;

    template <class D>
    static void describe(D& d) {
        d.field("difference", &placementEScript::difference);
        d.method("BuildObject", &placementEScript::BuildObject);
        d.method("places1", &placementEScript::places1);
    }

    void BuildObject();
    void places1() { BuildObject(); }
};

} // namespace game
