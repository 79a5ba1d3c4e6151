/*
 * Checks how a Broadcaster and its Listeners stay linked, and what a running broadcast does when
 * that link changes under it. The tests register recorders, broadcast an int and compare the
 * shared log, so one vector shows who was called, with what and in which order. A recorder's
 * action runs in the middle of delivery, and there the tests add, remove, destroy, rebroadcast or
 * throw. Counts read from both sides afterwards show that neither keeps a pointer to something
 * that is gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vell/messaging/Broadcaster.h"
#include "vell/messaging/Listener.h"

namespace {

using vell::messaging::Broadcaster;
using vell::messaging::Listener;

// A listener that logs what it hears into a shared log and may run an action when called.
class Recorder : public Listener<int> {
public:
    // Within the parentheses the names mean the parameters, so the string moves into the member
    // and the reference binds to the caller's vector, which must outlive the recorder.
    Recorder(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void ListenToMessage(int message) override {
        // Logging comes before the action, so the entry is there even when the action throws or
        // deletes this recorder.
        log.push_back(name + ":" + std::to_string(message));
        // Calling an empty std::function would throw std::bad_function_call, and many recorders
        // have no action.
        if (onMessage) {
            // Keep this the last use of the object: the action may have deleted it by the time it
            // returns.
            onMessage(message);
        }
    }

    std::string name;
    std::vector<std::string>& log;
    std::function<void(int)> onMessage;
};

class BroadcasterTest : public ::testing::Test {
protected:
    // Recorders are locals of a test body, so they are destroyed before this log and the
    // broadcaster.
    std::vector<std::string> log;
    Broadcaster<int> broadcaster;
};

TEST_F(BroadcasterTest, DeliversInRegistrationOrderAndBothSidesKeepTheRegistration) {
    Recorder a("a", log), b("b", log);
    broadcaster.AddListener(&a);
    broadcaster.AddListener(&b);
    broadcaster.AddListener(&a);  // a repeat is ignored
    broadcaster.BroadcastMessage(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7"}));
    // The repeat must leave no second entry on either side: two listeners here, one broadcaster in
    // a.
    EXPECT_EQ(broadcaster.CountListeners(), 2u);
    EXPECT_TRUE(a.IsRegisteredWith(broadcaster));
    EXPECT_EQ(a.CountBroadcasters(), 1u);
}

TEST_F(BroadcasterTest, RemoveListenerDetachesBothSides) {
    Recorder a("a", log);
    broadcaster.AddListener(&a);
    broadcaster.RemoveListener(&a);
    broadcaster.BroadcastMessage(1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(a.IsRegisteredWith(broadcaster));
    EXPECT_FALSE(broadcaster.HasListener(&a));
    broadcaster.RemoveListener(&a);  // removing again is harmless
    broadcaster.RemoveListener(nullptr);
    broadcaster.AddListener(nullptr);
    EXPECT_EQ(broadcaster.CountListeners(), 0u);
}

TEST_F(BroadcasterTest, DestroyingAListenerDetachesIt) {
    {
        Recorder a("a", log);
        broadcaster.AddListener(&a);
    }
    // Read before any broadcast, so the listener's destructor itself must have removed the entry.
    EXPECT_EQ(broadcaster.CountListeners(), 0u);
    broadcaster.BroadcastMessage(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(BroadcasterTest, DestroyingABroadcasterDetachesItsListeners) {
    Recorder a("a", log);
    {
        // Dies at the closing brace while a lives on, which must take a from two broadcasters to
        // one and leave the fixture's link alone.
        Broadcaster<int> shortLived;
        shortLived.AddListener(&a);
        broadcaster.AddListener(&a);
        EXPECT_EQ(a.CountBroadcasters(), 2u);
    }
    EXPECT_EQ(a.CountBroadcasters(), 1u);
    EXPECT_TRUE(a.IsRegisteredWith(broadcaster));
}

TEST_F(BroadcasterTest, ListenerAddedDuringBroadcastHearsOnlyTheNextOne) {
    Recorder a("a", log), late("late", log);
    // Runs on both messages. On 1 it adds late, which must wait; on 2 the add is a repeat, so late
    // logs once.
    a.onMessage = [&](int) { broadcaster.AddListener(&late); };
    broadcaster.AddListener(&a);
    broadcaster.BroadcastMessage(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
    broadcaster.BroadcastMessage(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "late:2"}));
}

TEST_F(BroadcasterTest, ListenerRemovedBeforeItsTurnIsNotCalled) {
    Recorder a("a", log), b("b", log), c("c", log);
    // Runs while b is registered but not yet reached, so the broadcast must skip b and still go on
    // to c.
    a.onMessage = [&](int) { broadcaster.RemoveListener(&b); };
    for (auto* l : {&a, &b, &c}) broadcaster.AddListener(l);
    broadcaster.BroadcastMessage(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "c:1"}));
    EXPECT_EQ(broadcaster.CountListeners(), 2u);
    EXPECT_FALSE(b.IsRegisteredWith(broadcaster));
}

TEST_F(BroadcasterTest, ListenerRemovingItselfDuringItsTurnKeepsTheRestOfTheBroadcast) {
    Recorder a("a", log), b("b", log);
    // The entry being served disappears during its own call. Message 1 must still reach b, and
    // message 2 reaches b alone.
    a.onMessage = [&](int) { broadcaster.RemoveListener(&a); };
    broadcaster.AddListener(&a);
    broadcaster.AddListener(&b);
    broadcaster.BroadcastMessage(1);
    broadcaster.BroadcastMessage(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
}

TEST_F(BroadcasterTest, ListenerDestroyedDuringBroadcastIsNotCalledAndNothingDangles) {
    auto victim = std::make_unique<Recorder>("victim", log);
    Recorder killer("killer", log), after("after", log);
    // Runs the victim's destructor while the broadcast that would reach it next is still under
    // way.
    killer.onMessage = [&](int) { victim.reset(); };
    broadcaster.AddListener(&killer);
    broadcaster.AddListener(victim.get());
    broadcaster.AddListener(&after);
    broadcaster.BroadcastMessage(1);
    EXPECT_EQ(log, (std::vector<std::string>{"killer:1", "after:1"}));
    EXPECT_EQ(broadcaster.CountListeners(), 2u);
}

TEST_F(BroadcasterTest, ListenerDestroyingItselfDuringItsTurn) {
    // A plain pointer, because the recorder deletes itself and an owning one would delete it
    // again.
    auto* self = new Recorder("self", log);
    Recorder after("after", log);
    self->onMessage = [self](int) { delete self; };
    broadcaster.AddListener(self);
    broadcaster.AddListener(&after);
    broadcaster.BroadcastMessage(1);
    EXPECT_EQ(log, (std::vector<std::string>{"self:1", "after:1"}));
    EXPECT_EQ(broadcaster.CountListeners(), 1u);
}

TEST_F(BroadcasterTest, BroadcasterDestroyedByAListenerStopsDelivery) {
    auto owned = std::make_unique<Broadcaster<int>>();
    Recorder a("a", log), b("b", log);
    // Destroys the broadcaster while its BroadcastMessage is still on the stack. That call must
    // then return without touching its object, so b hears nothing.
    a.onMessage = [&](int) { owned.reset(); };
    owned->AddListener(&a);
    owned->AddListener(&b);
    owned->BroadcastMessage(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
    EXPECT_EQ(a.CountBroadcasters(), 0u);
    EXPECT_EQ(b.CountBroadcasters(), 0u);
}

TEST_F(BroadcasterTest, NestedBroadcastReachesEveryoneAndTheOuterOneContinues) {
    Recorder a("a", log), b("b", log);
    a.onMessage = [&](int m) {
        // The test on 1 ends the recursion, since the nested message 2 comes back to a as well.
        if (m == 1) broadcaster.BroadcastMessage(2);
    };
    broadcaster.AddListener(&a);
    broadcaster.AddListener(&b);
    broadcaster.BroadcastMessage(1);
    // The nested call finishes completely inside a's turn, giving a:2 and b:2, before the outer
    // one resumes with b:1.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "b:2", "b:1"}));
}

TEST_F(BroadcasterTest, RemovalInsideANestedBroadcastIsSeenByTheOuterOne) {
    Recorder a("a", log), b("b", log), c("c", log);
    a.onMessage = [&](int m) {
        if (m == 1) broadcaster.BroadcastMessage(2);
    };
    b.onMessage = [&](int m) {
        // Happens in the inner broadcast while the outer one still has c ahead of it, so c must
        // hear neither 2 nor 1.
        if (m == 2) broadcaster.RemoveListener(&c);
    };
    for (auto* l : {&a, &b, &c}) broadcaster.AddListener(l);
    broadcaster.BroadcastMessage(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "b:2", "b:1"}));
    EXPECT_EQ(broadcaster.CountListeners(), 2u);
}

TEST_F(BroadcasterTest, StopListeningMutesWithoutUnregistering) {
    Recorder a("a", log);
    broadcaster.AddListener(&a);
    a.StopListening();
    EXPECT_FALSE(a.IsListening());
    broadcaster.BroadcastMessage(1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(broadcaster.HasListener(&a));
    a.StartListening();
    // Message 1 was dropped and not held back: after listening resumes, the log gains only a:2.
    broadcaster.BroadcastMessage(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:2"}));
}

TEST_F(BroadcasterTest, ThrowingListenerLeavesTheBroadcasterUsable) {
    Recorder a("a", log), b("b", log);
    a.onMessage = [](int m) {
        if (m == 1) throw std::runtime_error("boom");
    };
    broadcaster.AddListener(&a);
    broadcaster.AddListener(&b);
    // The exception passes out through BroadcastMessage, so b never hears 1, while a:1 was logged
    // before the throw.
    EXPECT_THROW(broadcaster.BroadcastMessage(1), std::runtime_error);
    broadcaster.RemoveListener(&b);  // must erase, not merely null, once no broadcast runs
    EXPECT_EQ(broadcaster.CountListeners(), 1u);
    broadcaster.BroadcastMessage(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2"}));
}

}  // namespace
