/*
 * Checks what engine::instantiate copies, which references it redirects, and when the copy's hooks
 * run. The fixture builds a small template hierarchy, Dog with a child Tail, whose Linker
 * components point both at each other and at House, an object outside the hierarchy. Tests clone
 * that template or an object of their own, then compare the clone with its source. Hook timing is
 * read from values saved in awake and start, or from the shared Recorder log, which tests clear
 * once their setup is done.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// Holds every kind of reference a clone has to remap, and what it saw in awake and start.
class Linker : public engine::Component {
public:
    Ref<GameObject> self;
    Ref<GameObject> other;
    Ref<Linker> linked;
    Ref<engine::Transform> transformRef;
    std::vector<Ref<GameObject>> list;
    engine::EventList onBark;
    int value = 0;
    std::string text;
    // Both snapshots start at -1, which no test uses as a real value, so -1 proves that the hook
    // has not run.
    int valueInAwake = -1;
    int valueInStart = -1;
    int barks = 0;

    // The names given here are the ones that other code uses: addPersistentCall(t, "bark") in the
    // fixture depends on the method being listed as "bark".
    template <class D>
    static void describe(D& d) {
        d.field("self", &Linker::self);
        d.field("other", &Linker::other);
        d.field("linked", &Linker::linked);
        d.field("transformRef", &Linker::transformRef);
        d.field("list", &Linker::list);
        d.field("onBark", &Linker::onBark);
        d.field("value", &Linker::value);
        d.field("text", &Linker::text);
        d.method("bark", &Linker::bark);
    }

    void bark() { ++barks; }

protected:
    void awake() override { valueInAwake = value; }
    void start() override { valueInStart = value; }
};

class Instantiate : public EngineTest {
public:
    // Linker is registered before any object carries one. The links are set after both components
    // exist, so the template holds references in both directions, parent to child and child to
    // parent.
    Instantiate() {
        engine().types().add<Linker>("Linker");
        // House stays outside the Dog hierarchy, so a clone must keep pointing at this same
        // object.
        house = &recorder("House");
        // Dog (Linker) with a child Tail (Linker), kept in the template scene.
        dog = &engine().templateScene().createObject("Dog");
        GameObject& tail = engine().templateScene().createObject("Tail");
        tail.transform().setParent(&dog->transform());
        Linker& d = dog->addComponent<Linker>();
        Linker& t = tail.addComponent<Linker>();
        d.self = *dog;
        d.other = house->gameObject();
        d.linked = t;
        d.transformRef = dog->transform();
        // One element lies inside the hierarchy and one outside, so remapping has to be decided
        // per element and not for the list as a whole.
        d.list = {tail, house->gameObject()};
        d.value = 7;
        d.text = "rex";
        // The first call targets Tail inside the template and the second targets House outside it,
        // the same split as in the list.
        EXPECT_TRUE(d.onBark.addPersistentCall(t, "bark"));
        EXPECT_TRUE(d.onBark.addPersistentCall(*house, "ping"));
        t.other = *dog;
    }

    Recorder* house;
    GameObject* dog;
};

// A reference into the cloned hierarchy must land on the matching part of the copy, while one that
// leaves it must stay as it was. The same rule is checked for object, component, transform, list
// and event references.
TEST_F(Instantiate, CopyIsDeepAndPointsAtItselfInsideAndAtTheSameThingsOutside) {
    GameObject& copy = engine::instantiate(*dog);
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& tail = copy.transform().child(0)->gameObject();
    Linker& d = *copy.getComponent<Linker>();
    Linker& t = *tail.getComponent<Linker>();

    // The suffix goes on the root of the copy only; the child keeps its plain name.
    EXPECT_EQ(copy.name(), "Dog(Clone)");
    EXPECT_EQ(tail.name(), "Tail");
    EXPECT_EQ(d.self.get(), &copy);
    EXPECT_EQ(d.linked.get(), &t);
    EXPECT_EQ(d.transformRef.get(), &copy.transform());
    EXPECT_EQ(d.other.get(), &house->gameObject());
    ASSERT_EQ(d.list.size(), 2u);
    EXPECT_EQ(d.list[0].get(), &tail);
    EXPECT_EQ(d.list[1].get(), &house->gameObject());
    EXPECT_EQ(t.other.get(), &copy);
    EXPECT_EQ(d.value, 7);
    EXPECT_EQ(d.text, "rex");

    d.onBark.invoke();
    EXPECT_EQ(t.barks, 1);
    // The template's own Tail must not hear the bark, or the copied event list would still be
    // aimed at the original.
    EXPECT_EQ(dog->transform().child(0)->gameObject().getComponent<Linker>()->barks, 0);
    EXPECT_EQ(house->pings, 1);

    const Linker& original = *dog->getComponent<Linker>();
    // Cloning must not redirect the template's links to the copy either.
    EXPECT_EQ(original.self.get(), dog);
    EXPECT_EQ(original.linked->gameObject().transform().parent(), &dog->transform());
}

TEST_F(Instantiate, AwakeRunsInsideTheCallAndStartSeesLaterChanges) {
    GameObject& copy = engine::instantiate(*dog);
    Linker& d = *copy.getComponent<Linker>();
    // Already 7 before any frame has run, so the fields are copied before awake is called.
    EXPECT_EQ(d.valueInAwake, 7);
    EXPECT_TRUE(d.isActiveAndEnabled());
    EXPECT_EQ(d.valueInStart, -1);
    d.value = 9;
    // The first frame calls start, which therefore sees the 9 assigned after cloning and not the
    // copied 7.
    frame();
    EXPECT_EQ(d.valueInStart, 9);
    // The template lives in the template scene, where awake has not run, so its snapshot is still
    // -1.
    EXPECT_EQ(dog->getComponent<Linker>()->valueInAwake, -1);
}

TEST_F(Instantiate, InactiveTemplateGivesAnInactiveCopyThatWakesOnActivation) {
    dog->setActive(false);
    GameObject& copy = engine::instantiate(*dog);
    Linker& d = *copy.getComponent<Linker>();
    EXPECT_FALSE(copy.activeSelf());
    frame();
    // A whole frame passes without awake, because the copy took over the inactive flag;
    // setActive(true) then runs awake inside the call.
    EXPECT_EQ(d.valueInAwake, -1);
    copy.setActive(true);
    EXPECT_EQ(d.valueInAwake, 7);
}

TEST_F(Instantiate, DisabledComponentsStayDisabledInTheCopy) {
    GameObject& p = engine().templateScene().createObject("P");
    addRecorder(p).setEnabled(false);
    // Drops House's awake and onEnable from the fixture, so the expected log begins with the
    // clone.
    Recorder::log().clear();
    GameObject& copy = engine::instantiate(p);
    frame();
    EXPECT_FALSE(copy.getComponent<Recorder>()->enabled());
    // The clone gets awake although its component is disabled, but no onEnable, start or update.
    EXPECT_EQ(without(Recorder::log(), "fixedUpdate"),
              words("P(Clone):awake #1 House:start House:update House:lateUpdate"));
}

TEST_F(Instantiate, CloneOfALiveObjectIsFreshAndLeavesTheOriginalAlone) {
    Recorder& live = recorder("Live");
    frame();
    // House and Live have both started in frame 1. After the clear, the one start left to see is
    // the clone's, which shows that the copy does not inherit the started state.
    Recorder::log().clear();
    GameObject& copy = engine::instantiate(live.gameObject());
    frame();
    EXPECT_NE(copy.getComponent<Recorder>(), &live);
    EXPECT_EQ(without(Recorder::log(), "fixedUpdate"),
              words("Live(Clone):awake Live(Clone):onEnable #2 Live(Clone):start House:update Live:update "
                    "Live(Clone):update House:lateUpdate Live:lateUpdate Live(Clone):lateUpdate"));
}

TEST_F(Instantiate, CopyWithoutAParentKeepsTheWorldPose) {
    GameObject& base = GameObject::create("Base");
    base.transform().setPosition(Vector3(10, 0, 0));
    GameObject& arm = GameObject::create("Arm");
    arm.transform().setParent(&base.transform(), false);
    arm.transform().setLocalPosition(Vector3(0, 2, 0));

    // Without a parent argument the copy takes the world position: Base at (10, 0, 0) plus the
    // local (0, 2, 0) gives (10, 2, 0).
    const Vector3 world = engine::instantiate(arm).transform().position();
    EXPECT_FLOAT_EQ(world.x, 10);
    EXPECT_FLOAT_EQ(world.y, 2);

    GameObject& other = GameObject::create("Other");
    other.transform().setPosition(Vector3(0, 0, 5));
    // With a parent argument the local position is kept instead. It stays (0, 2, 0), and Other's z
    // of 5 does not leak into it.
    const Vector3 local = engine::instantiate(arm, &other.transform()).transform().localPosition();
    EXPECT_FLOAT_EQ(local.x, 0);
    EXPECT_FLOAT_EQ(local.y, 2);
    EXPECT_FLOAT_EQ(local.z, 0);
}

} // namespace
} // namespace enginetest
