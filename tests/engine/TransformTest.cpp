// World and local transforms through a hierarchy, reparenting, and search by path and type.

#include "engine/core/Transform.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Compares axis by axis, so a failure names the axis that is off. It is reported at these lines
// and not at the caller's.
void expectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
protected:
    // parent at (10,0,0), turned 90° about y, scaled 2; child 1 ahead of it in local space.
    TransformTest()
        : parent(GameObject::create("Parent").transform()), child(GameObject::create("Child").transform()) {
        parent.setLocalPosition({10, 0, 0});
        parent.setLocalRotation(Quaternion::euler(0, 90, 0));
        parent.setLocalScale({2, 2, 2});
        // Without keeping world values, the child's local scale stays 1 and it takes on the
        // parent's scale of 2.
        child.setParent(&parent, false);
        child.setLocalPosition({0, 0, 1});
    }
    // Declared before the two references because members are initialised in this order, and the
    // constructor's initialiser list already creates objects in the engine.
    engine::Engine engine;
    Transform& parent;
    Transform& child;
};

TEST_F(TransformTest, WorldValuesComposeParentScaleRotationAndPosition) {
    // Scale first, then rotation, then position: (0,0,1) becomes (0,0,2), turns to (2,0,0) and
    // moves to (12,0,0).
    expectNear(child.position(), {12, 0, 0});
    expectNear(child.forward(), {1, 0, 0});
    expectNear(child.lossyScale(), {2, 2, 2});
    expectNear(parent.transformPoint({0, 1, 0}), {10, 2, 0});
    expectNear(parent.inverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // Directions are rotated but neither scaled nor moved, so the length stays 1 under a parent
    // scaled by 2.
    expectNear(parent.transformDirection({0, 0, 1}), {1, 0, 0});
    expectNear(parent.inverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, SettingWorldValuesWritesTheMatchingLocalOnes) {
    child.setPosition({10, 4, 0});
    // The same steps undone: (10,4,0) less the parent's position is (0,4,0), the turn about y
    // leaves that as it is, and dividing by 2 gives (0,2,0).
    expectNear(child.localPosition(), {0, 2, 0});
    expectNear(child.position(), {10, 4, 0});
    child.setRotation(Quaternion::identity());
    // To face along the world axes under a parent turned by 90, the child must turn back by 90.
    EXPECT_TRUE(child.localRotation() == Quaternion::euler(0, -90, 0));
    expectNear(child.forward(), {0, 0, 1});
}

TEST_F(TransformTest, ReparentingKeepsWorldValuesOrLocalOnesAsAsked) {
    Transform& other = GameObject::create("Other").transform();
    other.setLocalPosition({0, 5, 0});

    child.setParent(&other, true);
    expectNear(child.position(), {12, 0, 0});
    expectNear(child.forward(), {1, 0, 0});
    // The new parent has scale 1, so the factor of 2 has to move into the child's own local scale.
    expectNear(child.lossyScale(), {2, 2, 2});
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_EQ(other.child(0), &child);

    child.setParent(&parent, false);
    // The local values written under the other parent are carried over unchanged: (12,0,0) less
    // (0,5,0) is (12,-5,0).
    expectNear(child.localPosition(), {12, -5, 0});
    child.setParent(nullptr, true);
    EXPECT_EQ(child.parent(), nullptr);
}

TEST_F(TransformTest, MovingAndTurning) {
    child.setParent(nullptr, true);
    child.setRotation(Quaternion::euler(0, 90, 0));
    child.setPosition({0, 0, 0});
    // Moves along the object's own axes by default, and +z points to world +x at this yaw. The
    // child kept a world scale of 2 when detached, yet it moves by 1: the scale does not stretch
    // the step.
    child.translate({0, 0, 1});
    expectNear(child.position(), {1, 0, 0});
    child.translate({0, 0, 1}, engine::Space::World);
    expectNear(child.position(), {1, 0, 1});
    child.lookAt(Vector3{1, 0, 5});
    expectNear(child.forward(), {0, 0, 1});
    child.rotate({0, 90, 0});
    expectNear(child.forward(), {1, 0, 0});
    // The offset from the pivot, (1,0,0), turns into (-1,0,0), which puts the child at (-1,0,1).
    // The object itself turns by the same 180 degrees.
    child.rotateAround({0, 0, 1}, Vector3::up(), 180);
    expectNear(child.position(), {-1, 0, 1});
    expectNear(child.forward(), {-1, 0, 0});
}

TEST_F(TransformTest, ChildrenByIndexPathAndSiblingOrder) {
    Transform& second = GameObject::create("Second").transform();
    Transform& leaf = GameObject::create("Leaf").transform();
    second.setParent(&parent, false);
    leaf.setParent(&second, false);
    EXPECT_EQ(parent.find("Second/Leaf"), &leaf);
    EXPECT_EQ(parent.find("Second/Nope"), nullptr);
    // A search from the transform starts below it, while the one through GameObject begins with
    // the name of the root.
    EXPECT_EQ(GameObject::find("Parent/Second/Leaf"), &leaf.gameObject());
    EXPECT_EQ(second.siblingIndex(), 1);
    second.setAsFirstSibling();
    EXPECT_EQ(parent.child(0), &second);
    EXPECT_TRUE(leaf.isChildOf(parent));
    EXPECT_EQ(&leaf.root(), &parent);

    engine::CaptureSink log;
    EXPECT_EQ(parent.child(5), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "has no child 5"), 1);
    // Hanging the parent below its own grandchild would close a loop that root() and world
    // positions could not climb out of. The call logs an error and changes nothing.
    parent.setParent(&leaf);
    EXPECT_EQ(parent.parent(), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "its own descendant"), 1);
}

class Marker : public engine::Component {};
class Other : public engine::Component {};

TEST(FindByType, SeesComponentsOfActiveObjectsOnly) {
    engine::Engine engine;
    // Component types are registered with the engine before an object is given one.
    engine.types().add<Marker>("Marker");
    engine.types().add<Other>("Other");
    GameObject& hidden = GameObject::create("Hidden");
    Marker& inHidden = hidden.addComponent<Marker>();
    hidden.setActive(false);
    EXPECT_EQ(engine::findObjectOfType<Marker>(), nullptr);

    Marker& shown = GameObject::create("Shown").addComponent<Marker>();
    GameObject::create("Unrelated").addComponent<Other>();
    EXPECT_EQ(engine::findObjectOfType<Marker>(), &shown);
    hidden.setActive(true);
    // The result is in creation order: the first marker leads although its object was activated
    // last.
    EXPECT_EQ(engine::findObjectsOfType<Marker>(), (std::vector<Marker*>{&inHidden, &shown}));
    // Objects get the tag "Untagged" by default, so the three created here are found.
    EXPECT_EQ(GameObject::findGameObjectsWithTag("Untagged").size(), 3u);
}

} // namespace
