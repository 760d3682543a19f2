#pragma once
// Scene preparation over everything under an object, chosen by whatDoYouWantToDo: make every collider a
// trigger without bodies (def), give mesh colliders to renderers without one (setColliders), report the
// heaviest meshes (testTraverser), or remove colliders (deleteColliders, deleteColliders_meshCols).
// Failures of single objects are logged and skipped.

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

enum class types_ { def = 0, setColliders = 1, testTraverser = 2, deleteColliders = 3, deleteColliders_meshCols = 4 };

} // namespace game

template <>
struct engine::EnumNames<game::types_> {
    static constexpr std::pair<game::types_, std::string_view> values[] = {
        {game::types_::def, "def"},
        {game::types_::setColliders, "setColliders"},
        {game::types_::testTraverser, "testTraverser"},
        {game::types_::deleteColliders, "deleteColliders"},
        {game::types_::deleteColliders_meshCols, "deleteColliders_meshCols"}};
};

namespace game {

class traverseALL : public engine::Component {
public:
    inline static const std::string HoldName = "ziddi";

    types_ whatDoYouWantToDo = types_::def;
    engine::Ref<engine::GameObject> GO_EFCT;

    template <class D>
    static void describe(D& d) {
        d.field("whatDoYouWantToDo", &traverseALL::whatDoYouWantToDo);
        d.field("GO_EFCT", &traverseALL::GO_EFCT);
        d.method("buttonG", &traverseALL::buttonG);
        d.method("deleteMeshColliders", &traverseALL::deleteMeshColliders);
    }

    // Runs the chosen set-up again.
    void buttonG();
    void funcTraverse(engine::Transform& tr);
    void deleteMeshColliders();

protected:
    void awake() override;
    void start() override;

private:
    void makeTriggers();
    void setColliders();
    void testTraverser();
    void deleteColliders();
    engine::Transform& hold();
};

} // namespace game
