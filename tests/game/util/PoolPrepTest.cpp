// Scene preparation: triggers without bodies, colliders for bare renderers, and the authoring aids that
// line children up.
#include "tests/game/economy/EconomyWorld.h"

#include "game/economy/placementCoinsEScript.h"
#include "game/util/placementEScript.h"
#include "game/util/traverseALL.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace economy_test {
namespace {

using engine::GameObject;
using engine::Vector3;

GameObject& child(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    return go;
}

using Preparation = EconomyWorld;

TEST_F(Preparation, DefaultMakesTriggersAndDropsBodies) {
    GameObject& root = GameObject::create("Root");
    // The root stays inactive until the child, its collider and its body are in place, so the
    // traversal finds the whole tree when it wakes.
    root.setActive(false);
    GameObject& a = child(root, "A");
    auto& box = a.addComponent<engine::BoxCollider>();
    a.addComponent<engine::Rigidbody>();
    root.addComponent<game::traverseALL>();
    root.setActive(true);
    frames(1);
    EXPECT_TRUE(box.isTrigger());
    EXPECT_EQ(a.getComponent<engine::Rigidbody>(), nullptr);
}

TEST_F(Preparation, SetCollidersGivesBareRenderersAMeshCollider) {
    GameObject& root = GameObject::create("Root");
    GameObject& bare = child(root, "Bare");
    bare.addComponent<engine::MeshRenderer>().setMesh(engine::Mesh::box());
    GameObject& covered = child(root, "Covered");
    covered.addComponent<engine::MeshRenderer>().setMesh(engine::Mesh::box());
    covered.addComponent<engine::BoxCollider>();
    auto& t = root.addComponent<game::traverseALL>();
    // The mode is set before the first frame runs, which is when the traversal is expected to act
    // on it.
    t.whatDoYouWantToDo = game::types_::setColliders;
    frames(1);
    ASSERT_NE(bare.getComponent<engine::MeshCollider>(), nullptr);
    // An empty problem text means that the collider accepted the renderer's mesh; its mere
    // presence would not show that.
    EXPECT_TRUE(bare.getComponent<engine::MeshCollider>()->problem().empty());
    EXPECT_EQ(covered.getComponent<engine::MeshCollider>(), nullptr);
    // The count covers the bare renderer alone, since the box collider on the other child already
    // counts as a collider.
    EXPECT_TRUE(log->contains("1 renderers had no collider"));
}

// The last child is the anchor and keeps its place at z = 7. Going back through the list, each
// child lands 2 further along z, at 9 and then 11, and takes its x from the anchor, so the
// original 0 and 1 both become 2.
TEST_F(Preparation, PlacementLinesChildrenUpBehindTheLast) {
    GameObject& root = GameObject::create("Row");
    for (int i = 0; i < 3; ++i) {
        child(root, "C" + std::to_string(i)).transform().setLocalPosition({static_cast<float>(i), 0, 7});
    }
    auto& p = root.addComponent<game::placementEScript>();
    p.difference = 2;
    p.BuildObject();
    EXPECT_EQ(root.transform().child(2)->localPosition(), (Vector3{2, 0, 7}));
    EXPECT_EQ(root.transform().child(1)->localPosition(), (Vector3{2, 0, 9}));
    EXPECT_EQ(root.transform().child(0)->localPosition(), (Vector3{2, 0, 11}));
}

TEST_F(Preparation, CoinPlacementGroupsCoinsAndFiltersAxes) {
    GameObject& coinTemplate = GameObject::create("CoinTemplate");
    GameObject& root = GameObject::create("Placer");
    auto& p = root.addComponent<game::placementCoinsEScript>();
    p.coins = {engine::Ref<GameObject>(&coinTemplate)};
    engine::RaycastHit hit;
    hit.point = {1, 2, 3};
    hit.normal = {0, 1, 0};
    GameObject* first = p.placeCoin(hit);
    ASSERT_NE(first, nullptr);
    // With the default axis settings x and y come from the hit point while z is dropped: {1, 2, 3}
    // becomes {1, 2, 0}.
    EXPECT_EQ(first->transform().position(), (Vector3{1, 2, 0}));
    EXPECT_EQ(first->transform().parent()->gameObject().name(), "coinsDir0");
    p.placeCoin(hit);
    // The second coin joins the group that is already open, so the placer still has one child.
    EXPECT_EQ(root.transform().childCount(), 1);
    // Closes the current group; the next coin is then placed under a new one with the next number.
    p.BuildObject();
    p.placeCoin(hit);
    EXPECT_EQ(root.transform().childCount(), 2);
    EXPECT_EQ(root.transform().child(1)->gameObject().name(), "coinsDir1");
    // The coins list has one entry, so index 4 is out of range and placeCoin() answers with null.
    p.pcIndex = 4;
    EXPECT_EQ(p.placeCoin(hit), nullptr);
}

} // namespace
} // namespace economy_test
