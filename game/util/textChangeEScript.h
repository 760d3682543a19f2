#pragma once
// An authoring aid: changeFonts gives every text under parentT (hidden ones too) the font useThisFont.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

namespace game {

class textChangeEScript : public engine::Component {
public:
    std::string useThisFont;
    engine::Ref<engine::GameObject> parentT;

    template <class D>
    static void describe(D& d) {
        d.field("useThisFont", &textChangeEScript::useThisFont);
        d.field("parentT", &textChangeEScript::parentT);
        d.method("BuildObject", &textChangeEScript::BuildObject);
        d.method("changeFonts", &textChangeEScript::changeFonts);
    }

    void BuildObject() { changeFonts(); }
    void changeFonts();
};

} // namespace game
