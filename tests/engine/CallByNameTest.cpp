/*
 * Exercises three ways of calling a component's method by its registered name: delayed and
 * repeating calls, messages sent to an object, and event lists. A test builds a few objects,
 * issues calls, and then reads counters, received texts or captured log errors. Delayed calls
 * advance only when frames are stepped, so those tests reason in frames times seconds. Messages
 * and event lists act before the call returns, so their results can be read straight away.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace enginetest {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::SendOption;
using engine::Time;

// Delayed calls by name --------------------------------------------------------------------------

class Invoke : public EngineTest {
public:
    // The log is cleared after the fixture's own frame, so a test compares only its own events.
    // One frame has already run by then, which makes the first frame a test steps number 2.
    Invoke() {
        frame(); // past the first frame, whose length is fixed
        Recorder::log().clear();
    }
    // Frames of `seconds` until the recorder has been pinged (at most `limit` frames).
    void runUntilPinged(Recorder& r, double seconds, int limit) {
        for (int frames = 0; r.pings == 0 && frames < limit; ++frames) {
            engine().step(seconds);
        }
    }
};

TEST_F(Invoke, FiresInTheResumePhaseAfterTheDelayInScaledSeconds) {
    Recorder& r = recorder("R");
    frame();
    Recorder::when("R:update@3", [](Recorder& self) { self.invoke("ping", 0.5f); });
    // 0.125 s frames: issued in frame 3, due four frames later.
    run(4, 0.125);
    // Frame 2 ran above, so the call was issued in the first of these four frames, and 3 x 0.125 =
    // 0.375 s have passed since. Frame 7 brings that to 0.5 s. Both numbers are exact in binary,
    // so no rounding can move the due frame.
    EXPECT_EQ(r.pings, 0);
    run(1, 0.125);
    EXPECT_EQ(r.pings, 1);
    EXPECT_EQ(r.pingFrame, 7);
    EXPECT_EQ(r.pingPhase, "after update");
    run(10, 0.125);
    EXPECT_EQ(r.pings, 1);
}

TEST_F(Invoke, AtAThousandthTakesAThousandRealSecondsPerScaledSecond) {
    Recorder& r = recorder("R");
    clock().setTimeScale(0.001f);
    frame(0.3);
    r.invoke("ping", 1.0f);
    const double issuedAt = clock().unscaledTime();
    // A 0.3 s frame adds 0.0003 scaled seconds, so one scaled second needs about 3334 frames,
    // below the limit of 4000. The call can fire only when a frame runs, and the tolerance of 0.31
    // allows for one frame of overshoot.
    runUntilPinged(r, 0.3, 4000);
    ASSERT_EQ(r.pings, 1);
    EXPECT_NEAR(clock().unscaledTime() - issuedAt, 1000.0, 0.31);
}

TEST_F(Invoke, NeverFiresAtScaleZero) {
    Recorder& r = recorder("R");
    clock().setTimeScale(0);
    r.invoke("ping", 0.1f);
    r.invokeRepeating("ping", 0.1f, 0.1f);
    run(500, 0.3);
    EXPECT_EQ(r.pings, 0);
    EXPECT_TRUE(r.isInvoking("ping"));
}

TEST_F(Invoke, ZeroDelayIsNeverSynchronous) {
    recorder("R");
    // A negative delay acts like zero: both calls wait for the phase after this update and fire in
    // the same frame, before lateUpdate. The note is written right after issuing them, so a ping
    // made inside invoke would show.
    Recorder::when("R:update@2", [](Recorder& self) {
        self.invoke("ping", 0);
        self.invoke("ping", -3);
        Recorder::note(self.pings == 0 ? "not-yet" : "synchronous");
    });
    frame();
    EXPECT_EQ(without(Recorder::log(), "fixedUpdate"),
              words("R:awake R:onEnable #2 R:start R:update not-yet R:ping R:ping R:lateUpdate"));
}

TEST_F(Invoke, RepeatingFiresFirstAfterTheDelayThenAtEachPeriod) {
    Recorder& r = recorder("R");
    frame();
    // The first call is due after 1.0 / 0.125 = 8 frames, the later ones every 0.5 / 0.125 = 4
    // frames, hence 8, 12, 16 and 20.
    r.invokeRepeating("ping", 1.0f, 0.5f);
    std::vector<int> pingFrames;
    for (int i = 1; i <= 21; ++i) {
        const int before = r.pings;
        engine().step(0.125);
        if (r.pings != before) {
            pingFrames.push_back(i);
        }
    }
    EXPECT_EQ(pingFrames, (std::vector<int>{8, 12, 16, 20}));
    EXPECT_TRUE(r.isInvoking("ping"));
}

TEST_F(Invoke, RepeatingRefusesANonPositiveRate) {
    Recorder& r = recorder("R");
    r.invokeRepeating("ping", 0.1f, 0);
    r.invokeRepeating("ping", 0.1f, -1);
    // Without a name, isInvoking asks about any pending call, so neither refused call was stored.
    EXPECT_FALSE(r.isInvoking());
    EXPECT_EQ(log.count(LogLevel::Error, "rate must be positive"), 2) << log.text();
}

TEST_F(Invoke, CancelByNameCancelsEveryCallOfThatNameOnlyOnThatComponent) {
    Recorder& r = recorder("R");
    Recorder& other = recorder("Other");
    r.invoke("ping", 0.1f);
    r.invokeRepeating("ping", 0.2f, 0.1f);
    other.invoke("ping", 0.1f);
    EXPECT_TRUE(r.isInvoking("ping"));
    EXPECT_FALSE(r.isInvoking("say"));

    r.cancelInvoke("ping");
    EXPECT_FALSE(r.isInvoking("ping"));
    EXPECT_FALSE(r.isInvoking());
    EXPECT_TRUE(other.isInvoking("ping"));
    run(10, 0.1);
    EXPECT_EQ(r.pings, 0);
    EXPECT_EQ(other.pings, 1);
    EXPECT_FALSE(other.isInvoking());
}

TEST_F(Invoke, CancelAllStopsEveryPendingAndRepeatingCall) {
    Recorder& r = recorder("R");
    r.invoke("ping", 0.1f);
    r.invoke("ping", 0.3f);
    r.invokeRepeating("ping", 0.1f, 0.1f);
    run(2, 0.1);
    const int before = r.pings;
    // The exact count is left open: 0.1f is slightly larger than the double 0.1 that each frame
    // adds, so a due time can fall just past the end of a frame. The call at 0.3 s is still
    // pending here.
    EXPECT_GT(before, 0);
    EXPECT_TRUE(r.isInvoking());
    r.cancelInvoke();
    EXPECT_FALSE(r.isInvoking());
    run(10, 0.1);
    EXPECT_EQ(r.pings, before);
}

TEST_F(Invoke, CallsWithTheSameNameAreIndependent) {
    Recorder& r = recorder("R");
    // Delays halfway between frame ends avoid rounding doubts: with 0.1 s frames, 0.15 s falls due
    // in the second frame and 0.45 s in the fifth.
    r.invoke("ping", 0.15f);
    r.invoke("ping", 0.45f);
    run(3, 0.1);
    EXPECT_EQ(r.pings, 1);
    EXPECT_TRUE(r.isInvoking("ping"));
    run(2, 0.1);
    EXPECT_EQ(r.pings, 2);
    EXPECT_FALSE(r.isInvoking("ping"));
}

TEST_F(Invoke, KeepsFiringWhileDisabledOrInactiveButNotAfterDestroy) {
    Recorder& disabled = recorder("Disabled");
    Recorder& inactive = recorder("Inactive");
    Recorder& doomed = recorder("Doomed");
    for (Recorder* r : {&disabled, &inactive, &doomed}) {
        r->invokeRepeating("ping", 0.125f, 0.125f);
    }
    disabled.setEnabled(false);
    inactive.gameObject().setActive(false);
    engine::destroy(doomed.gameObject());
    run(5, 0.125);
    EXPECT_EQ(disabled.pings, 5);
    EXPECT_EQ(inactive.pings, 5);
    // Looked up in the log by name, because the component behind the reference may be gone by now.
    EXPECT_EQ(std::count(Recorder::log().begin(), Recorder::log().end(), "Doomed:ping"), 0);
}

TEST_F(Invoke, OnlyCallsTheComponentItWasIssuedOn) {
    GameObject& go = GameObject::create("Two");
    Recorder& first = addRecorder(go);
    Recorder& second = addRecorder(go);
    second.invoke("ping", 0);
    frame();
    EXPECT_EQ(first.pings, 0);
    EXPECT_EQ(second.pings, 1);
}

TEST_F(Invoke, UnknownOperationOrOneWithAParameterIsAnError) {
    Recorder& r = recorder("R");
    // Names are checked when a call is issued, not when it falls due. A delayed call carries no
    // argument, so a method that needs one is refused like an unknown name.
    r.invoke("bark", 0);
    r.invokeRepeating("bark", 0, 1);
    r.invoke("say", 0);
    EXPECT_FALSE(r.isInvoking());
    EXPECT_EQ(log.count(LogLevel::Error, "\"bark\""), 2) << log.text();
    EXPECT_EQ(log.count(LogLevel::Error, "\"say\""), 1) << log.text();
    frame();
    EXPECT_EQ(r.pings, 0);
}

TEST_F(Invoke, CallThatIssuesMoreCallsLeavesTheOthersOnSchedule) {
    Recorder& r = recorder("R");
    int issued = 0;
    // The hook runs for the first ping only, so 40 calls are issued and not 120. They are added
    // while a due call is being fired, and their 10 s delay keeps them out of this 0.375 s run.
    Recorder::when("R:ping", [&issued](Recorder& self) {
        for (int i = 0; i < 40; ++i) {
            self.invoke("ping", 10);
            ++issued;
        }
    });
    r.invokeRepeating("ping", 0.125f, 0.125f);
    run(3, 0.125);
    EXPECT_EQ(issued, 40);
    EXPECT_EQ(r.pings, 3);
}

// Calls by name on an object ---------------------------------------------------------------------

// Receives calls by name with every kind of parameter.
class Receiver : public engine::Component {
public:
    std::vector<std::string> got;

    // Ties each name to a member function, whose parameter type decides which arguments fit. As a
    // member it may refer to the private methods, so the tests can reach them by name only.
    template <class D>
    static void describe(D& d) {
        d.method("hit", &Receiver::hit);
        d.method("damage", &Receiver::damage);
        d.method("rename", &Receiver::rename);
        d.method("follow", &Receiver::follow);
    }

private:
    void hit() { got.push_back("hit"); }
    void damage(int amount) { got.push_back("damage " + std::to_string(amount)); }
    void rename(const std::string& name) { got.push_back("rename " + name); }
    void follow(Recorder* target) {
        got.push_back(std::string("follow ") + (target ? target->who() : "nobody"));
    }
};

// Has a "damage" that takes no argument, and nothing else in common with Receiver.
class Bystander : public engine::Component {
public:
    int damaged = 0;

    template <class D>
    static void describe(D& d) {
        d.method("damage", &Bystander::damage);
    }

private:
    void damage() { ++damaged; }
};

class SendMessage : public EngineTest {
public:
    SendMessage() {
        engine().types().add<Receiver>("Receiver");
        engine().types().add<Bystander>("Bystander");
    }
};

TEST_F(SendMessage, ReachesEveryComponentOfTheObjectInOrderBeforeReturning) {
    GameObject& go = GameObject::create("Dog");
    Receiver& a = go.addComponent<Receiver>();
    Bystander& b = go.addComponent<Bystander>();
    Receiver& c = go.addComponent<Receiver>();
    c.setEnabled(false);
    Receiver& child = GameObject::create("Pup").addComponent<Receiver>();
    child.transform().setParent(&go.transform());

    // Bystander's method takes no argument, so the 3 is dropped for it without an error. The child
    // gets nothing because a plain send stays on the one object.
    go.sendMessage("damage", 3);
    EXPECT_EQ(a.got, std::vector<std::string>{"damage 3"});
    EXPECT_EQ(b.damaged, 1);
    EXPECT_EQ(c.got, std::vector<std::string>{"damage 3"});
    EXPECT_TRUE(child.got.empty());
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
}

TEST_F(SendMessage, EachParameterKindIsDelivered) {
    GameObject& go = GameObject::create("Dog");
    Receiver& r = go.addComponent<Receiver>();
    Recorder& rex = recorder("Rex");
    r.sendMessage("hit");
    go.sendMessage("rename", "Rex");
    go.sendMessage("follow", &rex);
    // A bare nullptr has no object type; the cast makes it an object argument that happens to be
    // null.
    go.sendMessage("follow", static_cast<engine::Object*>(nullptr));
    EXPECT_EQ(r.got, (std::vector<std::string>{"hit", "rename Rex", "follow Rex", "follow nobody"}));
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
}

TEST_F(SendMessage, IncompatibleArgumentIsAnErrorAndTheOtherReceiversStillRun) {
    GameObject& go = GameObject::create("Dog");
    Receiver& before = go.addComponent<Receiver>();
    Bystander& bystander = go.addComponent<Bystander>();
    // The text does not fit Receiver's int and costs one error. Bystander comes later on the same
    // object and takes no argument, so it still runs.
    go.sendMessage("damage", "a lot");
    go.sendMessage("follow", &go); // an object, but not a Recorder
    EXPECT_TRUE(before.got.empty());
    EXPECT_EQ(bystander.damaged, 1);
    EXPECT_EQ(log.count(LogLevel::Error, "\"damage\""), 1) << log.text();
    EXPECT_EQ(log.count(LogLevel::Error, "\"follow\""), 1) << log.text();
}

struct NoReceiverCase {
    const char* name;
    SendOption option;
    int errors;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const NoReceiverCase& c, std::ostream* os) {
    *os << c.name;
}

class SendWithoutReceiver : public SendMessage, public ::testing::WithParamInterface<NoReceiverCase> {};

TEST_P(SendWithoutReceiver, LogsOnlyWhenAReceiverIsRequired) {
    GameObject& go = GameObject::create("Dog");
    go.addComponent<Bystander>();
    go.sendMessage("fetch", {}, GetParam().option);
    go.sendMessageUpwards("fetch", {}, GetParam().option);
    go.broadcastMessage("fetch", {}, GetParam().option);
    EXPECT_EQ(log.count(LogLevel::Error, "no receiver"), GetParam().errors) << log.text();
}

// Three sends log one error each when a receiver is required, hence 3 and 0.
INSTANTIATE_TEST_SUITE_P(
    SendMessage, SendWithoutReceiver,
    ::testing::Values(NoReceiverCase{"RequireReceiver", SendOption::RequireReceiver, 3},
                      NoReceiverCase{"DontRequireReceiver", SendOption::DontRequireReceiver, 0}),
    [](const ::testing::TestParamInfo<NoReceiverCase>& info) { return info.param.name; });

TEST_F(SendMessage, RequireReceiverIsTheDefault) {
    GameObject::create("Dog").sendMessage("fetch");
    EXPECT_EQ(log.count(LogLevel::Error, "no receiver"), 1) << log.text();
}

TEST_F(SendMessage, InactiveObjectReceivesNothing) {
    GameObject& parent = GameObject::create("Pack");
    Receiver& r = GameObject::create("Dog").addComponent<Receiver>();
    r.transform().setParent(&parent.transform());
    parent.setActive(false);
    // The dog's own flag is still set and only its parent was switched off, so the inherited state
    // decides.
    r.gameObject().sendMessage("hit", {}, SendOption::DontRequireReceiver);
    parent.broadcastMessage("hit", {}, SendOption::DontRequireReceiver);
    EXPECT_TRUE(r.got.empty());
}

TEST_F(SendMessage, UpwardsAndBroadcastVariantsFollowTheHierarchy) {
    Receiver& root = GameObject::create("Root").addComponent<Receiver>();
    Receiver& mid = GameObject::create("Mid").addComponent<Receiver>();
    Receiver& leaf = GameObject::create("Leaf").addComponent<Receiver>();
    Receiver& sleeping = GameObject::create("Sleeping").addComponent<Receiver>();
    mid.transform().setParent(&root.transform());
    leaf.transform().setParent(&mid.transform());
    sleeping.transform().setParent(&mid.transform());
    sleeping.gameObject().setActive(false);

    leaf.gameObject().sendMessageUpwards("hit");
    EXPECT_EQ(root.got.size(), 1u);
    EXPECT_EQ(mid.got.size(), 1u);
    EXPECT_EQ(leaf.got.size(), 1u);

    // Goes down the whole tree but skips the inactive object. Each count of 2 is the earlier hit
    // plus this message.
    root.gameObject().broadcastMessage("damage", 1);
    EXPECT_EQ(root.got.size(), 2u);
    EXPECT_EQ(mid.got.size(), 2u);
    EXPECT_EQ(leaf.got.size(), 2u);
    EXPECT_TRUE(sleeping.got.empty());
}

// Event lists -----------------------------------------------------------------------------------

using EventLists = SendMessage;

TEST_F(EventLists, CallsPersistentCallsThenListenersInOrder) {
    Recorder& r = recorder("R");
    Receiver& receiver = GameObject::create("Dog").addComponent<Receiver>();
    GameObject& panel = GameObject::create("Panel");
    std::vector<std::string> order;

    engine::EventList list;
    // Added first but run last: the ping has already been counted, so the text reads "listener 1"
    // and not "listener 0".
    list.addListener([&] { order.push_back("listener " + std::to_string(r.pings)); });
    ASSERT_TRUE(list.addPersistentCall(r, "ping"));
    ASSERT_TRUE(list.addPersistentCall(receiver, "damage", 7));
    ASSERT_TRUE(list.addPersistentCall(panel, "setActive", false));
    list.invoke();

    EXPECT_EQ(r.pings, 1);
    EXPECT_EQ(receiver.got, std::vector<std::string>{"damage 7"});
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(order, std::vector<std::string>{"listener 1"});
}

TEST_F(EventLists, ReachesDisabledAndInactiveTargetsButSkipsDestroyedOnes) {
    Recorder& disabled = recorder("Disabled");
    Recorder& inactive = recorder("Inactive");
    Recorder& doomed = recorder("Doomed");
    engine::EventList list;
    for (Recorder* r : {&disabled, &inactive, &doomed}) {
        ASSERT_TRUE(list.addPersistentCall(*r, "ping"));
    }
    disabled.setEnabled(false);
    inactive.gameObject().setActive(false);
    engine::destroy(doomed.gameObject());
    frame();
    list.invoke();
    EXPECT_EQ(disabled.pings, 1);
    EXPECT_EQ(inactive.pings, 1);
    // The destroyed target's entry is skipped when invoking but stays in the list.
    EXPECT_EQ(list.persistentCalls().size(), 3u);
}

TEST_F(EventLists, RefusesCallsThatCannotBeMade) {
    Recorder& r = recorder("R");
    engine::EventList list;
    // Calls are checked when they are added: an unknown name, an argument for a method without
    // one, and two arguments of the wrong kind. This is stricter than sendMessage, which drops an
    // argument the method does not take.
    EXPECT_FALSE(list.addPersistentCall(r, "bark"));
    EXPECT_FALSE(list.addPersistentCall(r, "ping", 3));
    EXPECT_FALSE(list.addPersistentCall(r, "say", 3));
    EXPECT_FALSE(list.addPersistentCall(r.gameObject(), "setActive", "yes"));
    EXPECT_TRUE(list.persistentCalls().empty());
    EXPECT_EQ(log.count(LogLevel::Error, "event list"), 4) << log.text();
}

} // namespace
} // namespace enginetest
