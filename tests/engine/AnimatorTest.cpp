/*
 * Animator behaviour is checked by stepping an engine frame by frame and reading back state info
 * and the local x of a child object that the clips move. The fixture constructors register clips,
 * parse a controller that looks them up by name, build a small object tree and attach an Animator.
 * The tests then call play, crossFadeInFixedTime or the parameter setters and step with frame or
 * run before checking the pose, because a state change is applied by the next evaluation. Two
 * table tests feed broken JSON to the controller and clip parsers and compare the error text, and
 * one test runs the controllers from the content folder.
 */
#include "AnimTestSupport.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <gmock/gmock.h>

using namespace engine;

namespace enginetest {
namespace {

// Idle slides "Part" along x by 1 m per second (looping); Once is a half-second clip that does not
// loop and ends at x = 5; Hold keeps x at 2. "go" moves Idle -> A and A -> B, so one trigger can only
// ever be spent once.
class AnimatorTest : public AnimTest {
public:
    // The clips have to be registered before controller() runs: its lookup resolves the
    // "animation" names through the engine's assets, and an unknown name is a LoadError.
    AnimatorTest() {
        clip(
            "Slide",
            R"({"length": 1, "loop": true, "tracks": {"Part": {"position": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}}})");
        // At half a second long, one second of play brings its normalized time to 2, which the
        // non-looping test relies on.
        clip("Once",
             R"({"length": 0.5, "tracks": {"Part": {"position": [[0, [4, 0, 0]], [0.5, [5, 0, 0]]]}}})");
        // A single key gives the same x at whatever time it is sampled, so the expected value does
        // not depend on how long B has run.
        clip("Hold", R"({"length": 1, "loop": true, "tracks": {"Part": {"position": [[0, [2, 0, 0]]]}}})");
        // The defaults of "count" and "on" differ from 0 and false, so a reset to declared
        // defaults can be told from a plain clearing. The only state of Upper has no animation, so
        // its weight of 0.5 leaves the base pose alone.
        ctrl = controller(R"({
          "parameters": {"speed": {"type": "float"}, "go": {"type": "trigger"},
                         "count": {"type": "int", "default": 2}, "on": {"type": "bool", "default": true}},
          "bones": {"Head": "Part"},
          "layers": [
            {"name": "Base", "defaultState": "Idle", "states": {
              "Idle": {"animation": "Slide", "transitions": [
                {"to": "A", "conditions": [{"parameter": "go", "mode": "if"}], "duration": 0}]},
              "A": {"animation": "Once", "transitions": [
                {"to": "B", "conditions": [{"parameter": "go", "mode": "if"}], "duration": 0}]},
              "B": {"animation": "Hold"},
              "Fast": {"animation": "Slide", "speed": 2}}},
            {"name": "Upper", "weight": 0.5, "defaultState": "None", "states": {"None": {}}}]})");
        GameObject& root = GameObject::create("Dog");
        // The object's name has to equal the track key "Part" in the clips; that is how a track
        // finds what it moves.
        part = &GameObject::create("Part");
        part->transform().setParent(&root.transform(), false);
        animator = &root.addComponent<Animator>();
        animator->setController(ctrl);
    }

    float partX() const { return part->transform().localPosition().x; }
    // Asks the animator again on each call, so a test that compares two moments must save the
    // number it needs first, as the "before" variables do.
    AnimatorStateInfo info() const { return animator->getCurrentAnimatorStateInfo(0); }

    std::shared_ptr<const AnimatorController> ctrl;
    // Plain pointers to objects made through GameObject::create and addComponent; the fixture does
    // not delete them.
    GameObject* part = nullptr;
    Animator* animator = nullptr;
};

// Covers the three meanings of the time argument: left out, zero, and a position inside the clip.
TEST_F(AnimatorTest, PlayingTheCurrentStateWithoutATimeKeepsItGoingAndZeroRestartsIt) {
    frame(); // the first frame lasts 1/30 s
    run(10, 0.02);
    const float before = info().normalizedTime();
    // Ten steps of 0.02 s make 0.2 of the one-second clip, and what lies above that comes from the
    // first frame.
    EXPECT_GT(before, 0.2f);
    animator->play("Idle");
    frame(0.02);
    // Had the call restarted the state, this would read 0.02 instead of before + 0.02.
    EXPECT_NEAR(info().normalizedTime(), before + 0.02f, 1e-4f);
    animator->play("Idle", -1, 0.0f);
    frame(0.02);
    // The start time is set first and the frame's step is added to it, hence 0 + 0.02 here and 0.5
    // + 0.02 below.
    EXPECT_NEAR(info().normalizedTime(), 0.02f, 1e-4f);
    animator->play("Idle", 0, 0.5f);
    frame(0.02);
    EXPECT_NEAR(info().normalizedTime(), 0.52f, 1e-4f);
    // Slide goes from x = 0 to x = 1 over one second, so x equals the normalized time and the pose
    // can be checked with the same number.
    EXPECT_NEAR(partX(), 0.52f, 1e-3f);
}

TEST_F(AnimatorTest, ANonLoopingStateKeepsCountingPastOneAndHoldsItsLastPose) {
    frame();
    animator->play("A", -1, 0.0f);
    // 50 steps of 0.02 s are one second, twice the length of Once. The transition out of A needs
    // "go", which is not set, so the state stays.
    run(50, 0.02);
    EXPECT_TRUE(info().isName("A"));
    EXPECT_NEAR(info().normalizedTime(), 2.0f, 0.05f);
    EXPECT_FLOAT_EQ(info().length(), 0.5f);
    EXPECT_FALSE(info().loop());
    // The last key of Once has x = 5, and sampling past the end keeps it.
    EXPECT_FLOAT_EQ(partX(), 5.0f);
}

TEST_F(AnimatorTest, ATriggerIsConsumedByExactlyOneTransition) {
    frame();
    animator->setTrigger("go");
    EXPECT_TRUE(animator->getBool("go"));
    // Twenty frames leave ample time for a second hop. If the first transition did not clear "go",
    // A -> B would follow, since it waits for the same trigger.
    run(20, 0.02);
    EXPECT_TRUE(info().isName("A")) << info().name();
    EXPECT_FALSE(animator->getBool("go"));
    // A second trigger takes the next transition, once.
    animator->setTrigger("go");
    // A now sees a newly set trigger and moves on to B, which has no transitions of its own.
    run(5, 0.02);
    EXPECT_TRUE(info().isName("B"));
    // Triggers stay set while no transition can use them, and reset clears them.
    animator->setTrigger("go");
    run(5, 0.02);
    // In B there is nothing that could use the trigger, so five frames later it still reads as
    // set.
    EXPECT_TRUE(animator->getBool("go"));
    animator->resetTrigger("go");
    EXPECT_FALSE(animator->getBool("go"));
}

TEST_F(AnimatorTest, StateChangesShowOnlyAfterTheNextEvaluation) {
    frame();
    animator->play("B");
    // play() only records the request; until a frame has run, queries answer from the last
    // evaluation.
    EXPECT_TRUE(info().isName("Idle"));
    EXPECT_FALSE(animator->isInTransition(0));
    frame(0.02);
    EXPECT_TRUE(info().isName("B"));
    // A state answers to its bare name and to "Layer.State"; the next check shows that the layer
    // part is really compared.
    EXPECT_TRUE(info().isName("Base.B"));
    EXPECT_FALSE(info().isName("Upper.B"));
    EXPECT_FLOAT_EQ(partX(), 2.0f);
}

TEST_F(AnimatorTest, DeactivationResetsStatesAndParametersAndDropsWritesWhileInactive) {
    frame();
    // Both values differ from the declared defaults (0 and 2), so the checks after reactivation
    // cannot pass by accident.
    animator->setFloat("speed", 3);
    animator->setInteger("count", 7);
    animator->play("B");
    frame(0.02);
    // Without this the later check for Idle would prove nothing, because Idle is also the state
    // the animator starts in.
    ASSERT_TRUE(info().isName("B"));

    animator->gameObject().setActive(false);
    // This write is dropped with a warning. If it were kept, "speed" would read 9 after
    // reactivation instead of 0.
    animator->setFloat("speed", 9);
    EXPECT_EQ(log.count(LogLevel::Warning, "not playing a controller"), 1) << log.text();
    animator->gameObject().setActive(true);

    // No frame is run after the object is switched on again, so the reset must already be visible
    // to the first query.
    EXPECT_TRUE(info().isName("Idle"));
    EXPECT_FLOAT_EQ(info().normalizedTime(), 0);
    EXPECT_FLOAT_EQ(animator->getFloat("speed"), 0);
    EXPECT_EQ(animator->getInteger("count"), 2);
    // "on" was not written in this test; true shows that the reset takes the default from the
    // controller, not false.
    EXPECT_TRUE(animator->getBool("on"));
}

TEST_F(AnimatorTest, DisablingTheComponentOnlyPauses) {
    frame();
    animator->play("B");
    frame(0.02);
    // Unlike deactivating the object, disabling the component keeps the current state, so B is
    // still there after five skipped frames.
    animator->setEnabled(false);
    run(5, 0.02);
    animator->setEnabled(true);
    EXPECT_TRUE(info().isName("B"));
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnAndChangeNothing) {
    frame();
    animator->setFloat("nope", 1);
    animator->setBool("nope", true);
    animator->setInteger("nope", 1);
    animator->setTrigger("nope");
    EXPECT_FLOAT_EQ(animator->getFloat("nope"), 0);
    // Four writes and the one read above make five warnings. The read returns 0 for the unknown
    // name.
    EXPECT_EQ(log.count(LogLevel::Warning, "\"nope\" does not exist"), 5) << log.text();
    animator->setInteger("speed", 4); // a float parameter
    // The integer is not converted: the float parameter keeps its default of 0.
    EXPECT_FLOAT_EQ(animator->getFloat("speed"), 0);
    EXPECT_EQ(log.count(LogLevel::Warning, "not of the type"), 1);
    animator->play("Nowhere");
    // The request for an unknown state is followed by a full evaluation, to show that Idle
    // survives it and that one warning is all it produces.
    frame(0.02);
    EXPECT_TRUE(info().isName("Idle"));
    EXPECT_EQ(log.count(LogLevel::Warning, "no such state"), 1);
}

TEST_F(AnimatorTest, UpdateModesFollowTheirClocks) {
    struct Case {
        AnimatorUpdateMode mode;
        float scale;
        bool advances;
    };
    // Scale 0 separates the modes: Normal and AnimatePhysics stand still while UnscaledTime keeps
    // going. The nonzero scales show that the first two do move when game time does.
    const Case cases[] = {
        {AnimatorUpdateMode::Normal, 0, false},        {AnimatorUpdateMode::Normal, 0.5f, true},
        {AnimatorUpdateMode::UnscaledTime, 0, true},   {AnimatorUpdateMode::AnimatePhysics, 0, false},
        {AnimatorUpdateMode::AnimatePhysics, 1, true},
    };
    frame();
    for (const Case& c : cases) {
        animator->updateMode = c.mode;
        clock().setTimeScale(c.scale);
        frame(0.02); // the new scale applies from the next frame
        // Taken after the frame that brought in the new scale, so progress made under the previous
        // case's scale is not counted.
        const float before = info().normalizedTime();
        run(10, 0.02);
        const float moved = info().normalizedTime() - before;
        if (c.advances) {
            // Ten steps of 0.02 s give 0.2, times the scale unless the mode ignores it: Normal at
            // 0.5 should move 0.1. The tolerance is a little more than one step, so being one step
            // ahead or behind passes.
            EXPECT_NEAR(moved, c.mode == AnimatorUpdateMode::UnscaledTime ? 0.2f : 0.2f * c.scale, 0.021f)
                << static_cast<int>(c.mode) << " at scale " << c.scale;
        } else {
            // Compared with zero exactly, as a stopped clock must add nothing at all.
            EXPECT_FLOAT_EQ(moved, 0) << static_cast<int>(c.mode) << " at scale " << c.scale;
        }
    }
}

TEST_F(AnimatorTest, ACrossFadeBlendsThePosesOfBothStates) {
    frame();
    animator->play("Idle", 0, 0.0f);
    frame(0.02);
    animator->crossFadeInFixedTime("B", 0.2f);
    run(5, 0.02); // half-way: Idle is near x = 0.12, B holds x = 2
    // During a fade the state being faded in is already reported as the current one.
    EXPECT_TRUE(info().isName("B"));
    EXPECT_TRUE(animator->isInTransition(0));
    // Half-way between 0.12 and 2 is 1.06. The bounds keep clear of both ends, so a jump to either
    // state's own pose fails.
    EXPECT_GT(partX(), 0.7f);
    EXPECT_LT(partX(), 1.5f);
    // Another 0.2 s is more than the 0.1 s left of the fade, so only B's x = 2 remains.
    run(10, 0.02);
    EXPECT_FALSE(animator->isInTransition(0));
    EXPECT_FLOAT_EQ(partX(), 2.0f);
}

// Blending: "Arm" rests at x = -1 and "Part" at 0. Wave drives both (x = 2), Still only Part (x = 4);
// the half-weight upper layer's Lift drives Arm to 4. S1 and S2 last 0.1 s each and hand over at their
// ends; C1 -> C2 -> C3 and P <-> Q take "on" alone.
class AnimatorBlendTest : public AnimTest {
public:
    // The clips here hold constant positions, so the expected numbers follow from the blend
    // weights alone and not from the time that has passed.
    AnimatorBlendTest() {
        // Makes the JSON for one track with a single key: at("Arm", 2) gives "Arm": {"position":
        // [[0, [2.000000, 0, 0]]]}. Callers join the pieces with commas inside the "tracks"
        // object.
        auto at = [](const char* part, float x) {
            return std::string("\"") + part + "\": {\"position\": [[0, [" + std::to_string(x) + ", 0, 0]]]}";
        };
        clip("Wave",
             R"({"length": 1, "loop": true, "tracks": {)" + at("Arm", 2) + ", " + at("Part", 2) + "}}");
        clip("Still", R"({"length": 1, "loop": true, "tracks": {)" + at("Part", 4) + "}}");
        clip("Lift", R"({"length": 1, "loop": true, "tracks": {)" + at("Arm", 4) + "}}");
        // Ten and Twenty do not loop and last 0.1 s, so an exit time of 1 is reached 0.1 s after
        // the state is entered.
        clip("Ten", R"({"length": 0.1, "tracks": {)" + at("Part", 10) + "}}");
        clip("Twenty", R"({"length": 0.1, "tracks": {)" + at("Part", 20) + "}}");
        clip("Thirty", R"({"length": 1, "loop": true, "tracks": {)" + at("Part", 30) + "}}");
        // "on" is a bool, which a transition does not use up as it does a trigger. One change can
        // therefore carry a layer through C1 -> C2 -> C3, and lets P and Q pass control back and
        // forth.
        ctrl = controller(R"({
          "parameters": {"on": {"type": "bool"}},
          "layers": [
            {"name": "Base", "defaultState": "Wave", "states": {
              "Wave": {"animation": "Wave"}, "Still": {"animation": "Still"},
              "S1": {"animation": "Ten", "transitions": [{"to": "S2", "exitTime": 1, "duration": 0}]},
              "S2": {"animation": "Twenty", "transitions": [{"to": "S3", "exitTime": 1, "duration": 0}]},
              "S3": {"animation": "Thirty"},
              "C1": {"transitions": [{"to": "C2", "conditions": [{"parameter": "on", "mode": "if"}], "duration": 0}]},
              "C2": {"transitions": [{"to": "C3", "conditions": [{"parameter": "on", "mode": "if"}], "duration": 0}]},
              "C3": {},
              "P": {"transitions": [{"to": "Q", "conditions": [{"parameter": "on", "mode": "if"}], "duration": 0}]},
              "Q": {"transitions": [{"to": "P", "conditions": [{"parameter": "on", "mode": "if"}], "duration": 0}]}}},
            {"name": "Upper", "weight": 0.5, "defaultState": "None", "states": {
              "None": {}, "Lift": {"animation": "Lift"}}}]})");
        GameObject& root = GameObject::create("Dog");
        // Walks over the addresses of the two members, so one body both creates an object and
        // stores it; comparing p with &arm picks the matching name.
        for (GameObject** p : {&arm, &part}) {
            *p = &GameObject::create(p == &arm ? "Arm" : "Part");
            (*p)->transform().setParent(&root.transform(), false);
        }
        // Must come before the first evaluation: -1 then counts as Arm's rest pose, which differs
        // from 0 and from the x values in the clips.
        arm->transform().setLocalPosition({-1, 0, 0});
        animator = &root.addComponent<Animator>();
        animator->setController(ctrl);
        // Runs one evaluation here, so the tests begin with Wave's pose already applied.
        frame();
    }

    float armX() const { return arm->transform().localPosition().x; }
    float partX() const { return part->transform().localPosition().x; }
    std::string state(int layer = 0) const { return animator->getCurrentAnimatorStateInfo(layer).name(); }

    std::shared_ptr<const AnimatorController> ctrl;
    GameObject* arm = nullptr;
    GameObject* part = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorBlendTest, APartOnlyTheOutgoingStateDrivesBlendsBackToItsRestPose) {
    ASSERT_FLOAT_EQ(armX(), 2);
    animator->crossFadeInFixedTime("Still", 0.2f);
    run(5, 0.02); // half-way
    // Both states drive Part: half of 2 and half of 4 is 3.
    EXPECT_NEAR(partX(), 3, 1e-3f);
    // Still has no track for Arm, so its side of the blend is the rest pose: half of 2 and half of
    // -1 is 0.5.
    EXPECT_NEAR(armX(), 0.5f, 1e-3f);
    run(10, 0.02);
    EXPECT_FALSE(animator->isInTransition(0));
    EXPECT_FLOAT_EQ(partX(), 4);
    // With Wave gone nothing drives Arm, and it has to return to -1 instead of keeping the last
    // blended value.
    EXPECT_FLOAT_EQ(armX(), -1);
    // And back: the part the incoming state drives blends in from its rest pose.
    animator->crossFadeInFixedTime("Wave", 0.2f);
    run(5, 0.02);
    EXPECT_NEAR(armX(), 0.5f, 1e-3f);
}

TEST_F(AnimatorBlendTest, LayerWeightsBlendExactlyAndHoldFrameAfterFrame) {
    struct Case {
        const char* base;
        const char* upper;
        float weight;
        float arm;
    };
    // The expected x is base + (4 - base) * weight. Over Wave at 0.5 that is 2 + 2 * 0.5 = 3; over
    // the rest pose at 0.25 it is -1 + 5 * 0.25 = 0.25.
    const Case cases[] = {
        {"Wave", "Lift", 0.5f, 3},     // over the base layer's pose
        {"Still", "Lift", 0.5f, 1.5f}, // over the rest pose where the base layer drives nothing
        {"Still", "Lift", 0.25f, 0.25f}, {"Wave", "None", 0.5f, 2}, // an empty state adds nothing
        {"Wave", "Lift", 0, 2},
    };
    // The cases share one animator, so a pose left over from the previous row must not show in the
    // next.
    for (const Case& c : cases) {
        animator->play(c.base);
        animator->play(c.upper, 1);
        animator->setLayerWeight(1, c.weight);
        frame();
        EXPECT_NEAR(armX(), c.arm, 1e-4f) << c.base << " + " << c.upper << " at " << c.weight;
        // Blending over the last written pose instead of the base would creep: 3, then 3.5, then
        // 3.75, on towards 4.
        run(20, 0.02); // no drift toward the layer's own pose
        EXPECT_NEAR(armX(), c.arm, 1e-4f) << c.base << " + " << c.upper << " at " << c.weight;
    }
}

TEST_F(AnimatorBlendTest, ACrossFadeInsideAWeightedLayerKeepsTheLayerWeight) {
    animator->play("Lift", 1);
    frame();
    ASSERT_NEAR(armX(), 3, 1e-4f);
    animator->crossFadeInFixedTime("None", 0.2f, 1);
    run(5, 0.02); // half-way out of Lift: a quarter of its pose remains
    // Lift counts for half of the fade times the layer's 0.5, which is 0.25, so Arm is at 2 + 2 *
    // 0.25 = 2.5.
    EXPECT_NEAR(armX(), 2.5f, 1e-3f);
    run(10, 0.02);
    // The empty state adds nothing, which leaves Wave's 2 even though the layer still has its
    // weight.
    EXPECT_NEAR(armX(), 2, 1e-4f);
}

TEST_F(AnimatorBlendTest, OneFrameCanPassSeveralTransitions) {
    // Exit times: a long frame runs S1 out, then S2, and S3 gets what is left of the step.
    animator->play("S1", 0, 0.0f);
    // Enters S1 and uses up 0.02 s of its 0.1 s, which leaves the 0.08 s counted below.
    frame(0.02);
    ASSERT_EQ(state(), "S1");
    frame(0.25); // S1 ends 0.08 s in, S2 0.1 s after that
    EXPECT_EQ(state(), "S3");
    // 0.25 - 0.08 - 0.1 leaves 0.07 s, and S3's clip is one second long, so that is also its
    // normalized time. Dropping the remainder at a hop would give a smaller number.
    EXPECT_NEAR(animator->getCurrentAnimatorStateInfo(0).normalizedTime(), 0.07f, 1e-3f);
    EXPECT_FLOAT_EQ(partX(), 30);

    // Conditions alone, with no blend between: both hops in the frame the parameter changes.
    animator->play("C1");
    // "on" is still false, so this frame enters C1 and stays there.
    frame();
    animator->setBool("on", true);
    frame();
    EXPECT_EQ(state(), "C3");

    // Transitions that always hold stop after a bounded number of hops instead of spinning.
    animator->setBool("on", false);
    // "on" was cleared first, so that P can be entered without being left in the same frame.
    animator->play("P");
    frame();
    animator->setBool("on", true);
    frame();
    // Which of the two it stops in depends on the limit of hops, so either is accepted; what
    // matters is that the frame returns.
    EXPECT_TRUE(state() == "P" || state() == "Q") << state();
    frame();
    EXPECT_TRUE(state() == "P" || state() == "Q") << state();
}

TEST_F(AnimatorTest, StateSpeedScalesTimeAndLayersAndBonesAreFoundByName) {
    frame();
    animator->play("Fast", -1, 0.0f);
    run(10, 0.02);
    // 10 * 0.02 s at speed 2 is 0.4 of the one-second Slide.
    EXPECT_NEAR(info().normalizedTime(), 0.4f, 1e-3f);
    EXPECT_EQ(animator->getLayerIndex("Upper"), 1);
    EXPECT_EQ(animator->getLayerIndex("Missing"), -1);
    EXPECT_FLOAT_EQ(animator->getLayerWeight(1), 0.5f);
    animator->setLayerWeight(1, 3);
    // Weights are limited to 1, so the 3 written above is cut down and not refused.
    EXPECT_FLOAT_EQ(animator->getLayerWeight(1), 1);
    animator->setLayerWeight(0, 0.2f);
    // The base layer keeps full weight whatever is written to it.
    EXPECT_FLOAT_EQ(animator->getLayerWeight(0), 1);
    EXPECT_TRUE(animator->getCurrentAnimatorStateInfo(1).isName("Upper.None"));
    // A state without an animation reports a length of 1, not 0.
    EXPECT_FLOAT_EQ(animator->getCurrentAnimatorStateInfo(1).length(), 1);
    // "Head" is mapped to "Part" in the controller's "bones"; a bone without an entry, such as
    // Jaw, gives null.
    EXPECT_EQ(animator->getBoneTransform(HumanBone::Head), &part->transform());
    EXPECT_EQ(animator->getBoneTransform(HumanBone::Jaw), nullptr);
}

TEST_F(AnimatorTest, ControllerErrorsNameTheFileAndTheKey) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The messages carry the path of the faulty key, with list positions counted from 0. 1e39 is
    // valid JSON but more than a float can hold, and 3000000000 more than a 32-bit int. The 65
    // layers are plain zeros, so the count has to be checked before the elements are read as
    // objects.
    const Case cases[] = {
        {R"({"layers": [{"name": "L", "states": {"S": {"speedy": 1}}}]})",
         "Test.json: layers[0].states.S: unknown key \"speedy\""},
        {R"({"layers": [{"name": "L", "states": {"S": {"transitions": [{"to": "T", "exitTime": 1}]}}}]})",
         "layers[0].states.S.transitions[0].to: no state named \"T\""},
        {R"({"parameters": {"f": {"type": "float"}}, "layers": [{"name": "L", "states": {"S": {"transitions":
            [{"to": "S", "conditions": [{"parameter": "f", "mode": "equals", "threshold": 1}]}]}}}]})",
         "conditions[0].mode: mode \"equals\" does not apply to parameter \"f\""},
        {R"({"layers": [{"name": "L", "states": {"S": {"animation": "Missing"}}}]})",
         "layers[0].states.S.animation: no animation named \"Missing\""},
        {R"({"layers": [{"name": "L", "states": {"S": {"transitions": [{"to": "S"}]}}}]})",
         "needs conditions or an exit time"},
        {R"({"parameters": {"t": {"type": "trigger", "default": true}}, "layers": []})",
         "parameters.t.default: a trigger has no default"},
        {R"({"layers": [{"name": "L", "defaultState": "X", "states": {"S": {}}}]})",
         "layers[0].defaultState: no state named \"X\""},
        {R"({"layers": [{"name": "L", "weight": 0.5, "states": {"S": {}}}]})", "layers[0].weight"},
        {R"({"parameters": {"f": {"type": "float", "default": 1e39}}, "layers": []})",
         "parameters.f.default: 1e+39 is out of range"},
        {R"({"parameters": {"i": {"type": "int", "default": 2.5}}, "layers": []})",
         "parameters.i.default: expected a whole number, got the number 2.5"},
        {R"({"parameters": {"i": {"type": "int", "default": 3000000000}}, "layers": []})",
         "parameters.i.default: 3000000000 is out of range"},
        {R"({"layers": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, )"
         R"(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, )"
         R"(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]})", // 65 layers
         "layers: expected at most 64 elements, got 65"},
    };
    for (const Case& c : cases) {
        try {
            controller(c.json);
            // Reached only if the parser accepted the text; an exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const LoadError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message));
        }
    }
}

TEST_F(AnimatorTest, ClipErrorsNameTheFileAndTheKey) {
    struct Case {
        const char* json;
        const char* message;
    };
    // A key is a pair of time and value, so position[1][0] is the time of the second key. A
    // rotation value has three numbers for Euler degrees or four for a quaternion, which is why
    // two are refused. A lone key at time 0 without a "length" leaves a clip that lasts no time.
    const Case cases[] = {
        {R"({"tracks": {"A": {"position": [[0.5, [0, 0, 0]], [0.2, [1, 1, 1]]]}}})",
         "Bad.json: tracks.A.position[1][0]: key times must be ascending"},
        {R"({"tracks": {"A": {"rotation": [[0, [0, 0]]]}}})",
         "tracks.A.rotation[0][1]: expected Euler degrees"},
        {R"({"tracks": {"A": {"rotation": [[0, [0, 0, 0, 0]]]}}})",
         "tracks.A.rotation[0][1]: a zero quaternion"},
        {R"({"tracks": {"A": {"position": [[0, [0, 0, 0]]]}}})", "the clip has no length"},
        {R"({"length": 1, "tracks": {"A": {}}})", "tracks.A: a track needs"},
        {R"({"tracks": {"A": {"scale": [[0]]}}})", "tracks.A.scale[0]: expected 2 elements, got 1"},
        {R"({"tracks": {"A": {"scale": []}}})", "tracks.A.scale: expected at least 1 elements, got 0"},
        {R"({"length": "1", "tracks": {}})", "length: expected a number, got the string \"1\""},
    };
    for (const Case& c : cases) {
        try {
            // Parsed directly and not through clip(), which would also add the result to the
            // engine's assets.
            AnimationClip::parse(Json::parse(c.json), "Bad", "Bad.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const LoadError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message));
        }
    }
}

TEST_F(AnimatorTest, QuaternionKeysAreSlerped) {
    auto c = clip(
        "Turn",
        R"({"length": 1, "tracks": {"": {"rotation": [[0, [0, 0, 0, 1]], [1, [0, 0.7071068, 0, 0.7071068]]]}}})");
    // The second key is a turn of 90 degrees about y (0.7071068 is the sine and cosine of 45
    // degrees), so half-way it must be 45.
    const Quaternion half = AnimationClip::sample(c->tracks()[0].rotation, 0.5f);
    EXPECT_NEAR(Quaternion::angle(half, Quaternion::euler(0, 45, 0)), 0, 0.05f);
}

// The shipped characters: a dog built from named parts runs when its speed is high and jumps on
// its trigger; a person falls.
TEST_F(AnimTest, ShippedControllersDriveTheirCharacters) {
    auto dogController = engine().assets().get<AnimatorController>("Dog");
    ASSERT_TRUE(dogController);
    GameObject& dog = GameObject::create("Dog");
    // Parents are listed before their children, because the loop finds the parent among the
    // objects it has already attached.
    for (const char* path : {"Body", "Body/Head", "Body/Head/Jaw", "Body/LegFL", "Body/LegFR", "Body/LegBL",
                             "Body/LegBR", "Body/Tail"}) {
        const std::string p(path);
        const auto slash = p.rfind('/');
        // For "Body/Head/Jaw" the object is named "Jaw" and its parent is looked up as
        // "Body/Head". A path without a slash is used whole and goes directly under the dog.
        GameObject& part = GameObject::create(p.substr(slash == std::string::npos ? 0 : slash + 1));
        Transform* parent =
            slash == std::string::npos ? &dog.transform() : dog.transform().find(p.substr(0, slash));
        ASSERT_TRUE(parent) << path;
        part.transform().setParent(parent, false);
    }
    auto& animator = dog.addComponent<Animator>();
    animator.setController(dogController);
    frame();
    animator.setFloat("speed", 5);
    // 0.6 s gives the controller time to get from its first state into Run.
    run(30, 0.02);
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("Run"));
    // Two samples 0.12 s apart show that the clip really moves the leg, which the state's name
    // alone would not prove.
    const Quaternion leg = dog.transform().find("Body/LegFL")->localRotation();
    run(6, 0.02);
    EXPECT_GT(Quaternion::angle(leg, dog.transform().find("Body/LegFL")->localRotation()), 5);
    animator.setTrigger("jump");
    // One frame is enough for the trigger to be taken.
    frame(0.02);
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("Jump"));
    run(10, 0.02);
    EXPECT_GT(dog.transform().find("Body")->localPosition().y, 0.8f);
    EXPECT_EQ(animator.getBoneTransform(HumanBone::Head)->gameObject().name(), "Head");

    auto person = engine().assets().get<AnimatorController>("Person");
    ASSERT_TRUE(person);
    EXPECT_EQ(person->layerIndex("Upper"), 1);
    // Checked last so that it covers loading both controllers as well as playing the dog's.
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
}

} // namespace
} // namespace enginetest
